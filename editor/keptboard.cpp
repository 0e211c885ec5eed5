// SPDX-License-Identifier: MIT
#include "keptboard.h"

#include "fieldreader.h"
#include "levelfolder.h"
#include "safefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

namespace {

constexpr char Header[] = "\"Brumlo kept board\",1";
constexpr char LineBreak[] = "\r\n";
// Header, two grids, three texts, the check line.
constexpr qsizetype KeptLines = 1 + 2 * BoardCellCount + 3 + 1;
// Far above any board the editor can hold (a title of 32767 characters is about 200 KB encoded); a
// larger file is not one of ours and is not read into memory.
constexpr qint64 MaxKeptBytes = 4 * 1024 * 1024;

QByteArray textLine(const QString &text)
{
    return '"' + text.toUtf8().toPercentEncoding() + '"';
}

std::optional<QString> textOf(const QByteArray &line)
{
    if (line.size() < 2 || !line.startsWith('"') || !line.endsWith('"'))
        return std::nullopt;
    const QByteArray inner = line.mid(1, line.size() - 2);
    if (inner.contains('"'))
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(inner));
}

QByteArray checkOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

void appendGrid(QByteArray &bytes, const Grid &grid)
{
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y)
            bytes += numberField(grid.at(x, y)) + LineBreak;
    }
}

bool readGrid(const QList<QByteArrayView> &lines, qsizetype from, Grid &grid)
{
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            bool ok = false;
            const QByteArrayView line = lines[from + x * BoardSize + y];
            const short value = line.toShort(&ok);
            if (!ok || line.isEmpty() || line.front() == ' ' || line.back() == ' ')
                return false;
            grid.set(x, y, value);
        }
    }
    return true;
}

QString newKeptName()
{
    return QLatin1String(KeptPrefix)
           + QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
}

} // namespace

QByteArray keptBoardBytes(const KeptBoard &board)
{
    QByteArray bytes;
    bytes.reserve(2 * BoardCellCount * 6 + 256);
    bytes += QByteArray(Header) + LineBreak;
    appendGrid(bytes, board.cells);
    appendGrid(bytes, board.wave);
    for (const QString *text : {&board.texts.title, &board.texts.path, &board.texts.caption})
        bytes += textLine(*text) + LineBreak;
    bytes += '"' + checkOf(bytes) + '"' + LineBreak;
    return bytes;
}

std::optional<KeptBoard> keptBoardFromBytes(const QByteArray &bytes)
{
    // The board ends with its check line, the last of KeptLines; whatever follows is no part of it (an
    // in-place write cut before the file was shortened leaves the old file's tail there).
    qsizetype end = 0;
    for (qsizetype line = 0; line < KeptLines; ++line) {
        const qsizetype lineBreak = bytes.indexOf(LineBreak, end);
        if (lineBreak < 0)
            return std::nullopt;
        end = lineBreak + 2;
    }
    const QByteArrayView body(bytes.constData(), end - 2);
    const qsizetype lastBreak = body.lastIndexOf(QByteArrayView(LineBreak));
    if (lastBreak < 0)
        return std::nullopt;
    const QByteArrayView checked = body.first(lastBreak + 2);
    if (body.sliced(lastBreak + 2) != QByteArray('"' + checkOf(checked) + '"'))
        return std::nullopt;

    QList<QByteArrayView> lines;
    lines.reserve(KeptLines);
    for (qsizetype from = 0; from < body.size();) {
        qsizetype end = body.indexOf(QByteArrayView(LineBreak), from);
        if (end < 0)
            end = body.size();
        lines.append(body.sliced(from, end - from));
        from = end + 2;
    }
    if (lines.size() != KeptLines || lines[0] != QByteArrayView(Header))
        return std::nullopt;
    KeptBoard board;
    if (!readGrid(lines, 1, board.cells) || !readGrid(lines, 1 + BoardCellCount, board.wave))
        return std::nullopt;
    const qsizetype textsFrom = 1 + 2 * BoardCellCount;
    QString *texts[] = {&board.texts.title, &board.texts.path, &board.texts.caption};
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString> text = textOf(lines[textsFrom + i].toByteArray());
        if (!text)
            return std::nullopt;
        *texts[i] = *text;
    }
    return board;
}

KeptRead readKeptBoard(const QString &path)
{
    QFile file(path);
    // Never through a link, never another user's file: neither is any editor's board.
    const FileError error = openOwnForReading(file);
    if (error.number == FileErrorNumber::FileNotFound || error.number == FileErrorNumber::PathAccess)
        return {};
    if (error.isError() || file.size() > MaxKeptBytes)
        return {KeptReadState::Damaged, {}};
    const QByteArray bytes = file.read(MaxKeptBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {KeptReadState::Damaged, {}};
    const std::optional<KeptBoard> board = keptBoardFromBytes(bytes);
    if (!board)
        return {KeptReadState::Damaged, {}};
    return {KeptReadState::Whole, *board};
}

QStringList findKeptBoards(const QDir &folder)
{
    // One pass over the folder that keeps only the names of the kept files' exact shape; only those are
    // looked at, and only regular files of this user's count.
    struct Found
    {
        QString path;
        qint64 modified;
    };
    QList<Found> found;
    const uid_t me = ::geteuid();
    for (const QString &name : namesWithPrefix(folder, KeptPrefix)) {
        if (!isKeptBoardName(name))
            continue;
        const QString path = folder.filePath(name);
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != me)
            continue;
        found.append({path, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.modified > b.modified; });
    QStringList paths;
    for (const Found &entry : std::as_const(found))
        paths.append(entry.path);
    return paths;
}

QString moveDamagedAside(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!isKeptBoardName(name))
        return {};
    const QString aside = info.absolutePath() + QLatin1Char('/') + QLatin1String(DamagedKeptPrefix)
                          + name.mid(qstrlen(KeptPrefix));
    // Never over a file that is there already.
    if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, QFile::encodeName(aside).constData(),
                    RENAME_NOREPLACE)
        != 0)
        return {};
    return aside;
}

std::unique_ptr<TargetLock> claimKeptBoard(const QString &path)
{
    auto lock = std::make_unique<TargetLock>(path, 0, LockedFile::Own);
    if (lock->state() == TargetLock::State::Busy)
        return nullptr;
    return lock;
}

KeptBoardFile::KeptBoardFile(const QDir &folder)
    : m_folder(folder)
{
}

KeptBoardFile::~KeptBoardFile() = default;

namespace {

// Whether what stands at path is something this editor may write over: nothing, or its own regular file.
bool placeIsOurs(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

} // namespace

FileError KeptBoardFile::write(const KeptBoard &board, quint64 state)
{
    // A drawing taken back stays as it was while undo and redo move on from it: it goes aside again, and
    // the new board begins a file of its own. Drawn on from its own state, it is the drawing under way.
    if (m_cameBack && m_written && !(*m_written == board)) {
        if (state != 0 && state == m_writtenState)
            m_cameBack = false;
        else
            setAside();
    }
    // A board set aside that is drawn again is kept in its own file, not in a second one.
    for (auto aside = m_aside.begin(); aside != m_aside.end(); ++aside) {
        if (aside->board == board) {
            Aside current{m_path, std::move(m_lock), m_written.value_or(KeptBoard{}), m_writtenState};
            const bool keepCurrent = !current.path.isEmpty() && m_written;
            m_path = aside->path;
            m_lock = std::move(aside->lock);
            m_written = aside->board;
            m_writtenState = state;
            m_cameBack = true;
            m_aside.erase(aside);
            if (keepCurrent)
                addAside(std::move(current));
            else if (!current.path.isEmpty())
                QFile::remove(current.path);
            return {};
        }
    }
    FileError error;
    for (int round = 0; round < 4; ++round) {
        // A folder that took no file when the lock was first asked for may take one now: the lock is taken
        // before anything is written there, or, held by another editor meanwhile, the board moves to a new
        // name.
        if (m_lock && m_lock->state() == TargetLock::State::NotPossible) {
            auto lock = std::make_unique<TargetLock>(m_path, 0, LockedFile::Own);
            if (lock->state() == TargetLock::State::Busy) {
                lock.reset();
                m_path.clear();
            }
            m_lock = std::move(lock);
        }
        // A name no running editor holds; the lock comes before the file, so the file is never unowned.
        for (int attempt = 0; !m_lock && attempt < 8; ++attempt) {
            const QString path = m_folder.filePath(newKeptName());
            struct stat info {};
            if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
                continue;
            auto lock = std::make_unique<TargetLock>(path, 0, LockedFile::Own);
            if (lock->state() == TargetLock::State::Busy)
                continue;
            m_path = path;
            m_lock = std::move(lock);
        }
        if (!m_lock)
            return FileError::make(FileErrorNumber::PermissionDenied, m_folder.path());
        const bool newFile = !m_written;
        error = writeOwnFile(m_path, keptBoardBytes(board));
        if (!error.isError()) {
            m_written = board;
            m_writtenState = state;
            if (newFile)
                m_cameBack = false;
            return error;
        }
        // Something another user put in the file's place (a link, a file of theirs): never written
        // through or over; the board goes to a new name.
        if (placeIsOurs(m_path))
            return error;
        m_lock.reset();
        m_path.clear();
        m_written.reset();
        m_writtenState = 0;
    }
    return error;
}

void KeptBoardFile::discard()
{
    if (!m_path.isEmpty() && placeIsOurs(m_path))
        QFile::remove(m_path);
    m_lock.reset();
    m_path.clear();
    m_written.reset();
    m_writtenState = 0;
    m_cameBack = false;
}

bool KeptBoardFile::setAside()
{
    if (m_path.isEmpty() || !m_written)
        return false;
    Aside aside{m_path, std::move(m_lock), *m_written, m_writtenState};
    m_path.clear();
    m_written.reset();
    m_writtenState = 0;
    m_cameBack = false;
    addAside(std::move(aside));
    return true;
}

void KeptBoardFile::addAside(Aside aside)
{
    // One file for one drawing: an older file of the same board set aside before goes, as its question
    // would be the same.
    for (auto older = m_aside.begin(); older != m_aside.end();) {
        if (older->board == aside.board) {
            if (placeIsOurs(older->path))
                QFile::remove(older->path);
            older = m_aside.erase(older);
        } else {
            ++older;
        }
    }
    m_aside.push_back(std::move(aside));
    dropUnreachable();
}

void KeptBoardFile::goingOnFrom(quint64 state)
{
    if (m_cameBack && state != 0 && state == m_writtenState)
        m_cameBack = false;
}

void KeptBoardFile::nameState(const KeptBoard &board, quint64 state)
{
    if (m_written && *m_written == board)
        m_writtenState = state;
}

bool KeptBoardFile::reachable(const Aside &aside) const
{
    return aside.state != 0 && reaches && reaches(aside.state);
}

void KeptBoardFile::dropUnreachable()
{
    // Counted from the newest back; the oldest beyond the cap go.
    size_t unreachable = 0;
    for (auto aside = m_aside.end(); aside != m_aside.begin();) {
        --aside;
        if (reachable(*aside) || ++unreachable <= MostAside)
            continue;
        if (placeIsOurs(aside->path))
            QFile::remove(aside->path);
        aside = m_aside.erase(aside);
    }
}

void KeptBoardFile::discardAside(const Grid &cells, const LevelTexts &texts)
{
    for (auto aside = m_aside.begin(); aside != m_aside.end();) {
        if (aside->board.cells == cells && aside->board.texts == texts) {
            if (placeIsOurs(aside->path))
                QFile::remove(aside->path);
            aside = m_aside.erase(aside);
        } else {
            ++aside;
        }
    }
}

QStringList KeptBoardFile::asidePaths() const
{
    QStringList paths;
    for (const Aside &aside : m_aside)
        paths.append(aside.path);
    return paths;
}

void KeptBoardFile::adopt(const QString &path, std::unique_ptr<TargetLock> lock, const std::optional<KeptBoard> &board)
{
    discard();
    m_path = path;
    m_lock = std::move(lock);
    m_written = board;
    m_writtenState = 0;
    // Writes of the kept file that a kill cut short: under its lock, nobody else writes it.
    if (m_lock->state() != TargetLock::State::Held)
        return;
    const QString key = fileKey(QFileInfo(path).fileName());
    for (const QString &name : namesWithPrefix(m_folder, TemporaryPrefix)) {
        const QString temporary = m_folder.filePath(name);
        if (temporaryFileKey(name) == key && placeIsOurs(temporary))
            QFile::remove(temporary);
    }
}

} // namespace brumlo
