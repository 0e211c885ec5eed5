// SPDX-License-Identifier: MIT
#include "keptboard.h"

#include "fieldreader.h"
#include "levelfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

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
    if (!bytes.endsWith(LineBreak))
        return std::nullopt;
    const QByteArrayView body(bytes.constData(), bytes.size() - 2);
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
    const FileError error = openForReading(file);
    if (error.number == FileErrorNumber::FileNotFound)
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
    QStringList found;
    // One listing, sorted by time, newest first; picked by prefix, as the start-up clean-up picks its files.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Time);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().startsWith(QLatin1String(KeptPrefix)) && entry.isFile() && !entry.isSymLink())
            found.append(entry.filePath());
    }
    return found;
}

std::unique_ptr<TargetLock> claimKeptBoard(const QString &path)
{
    auto lock = std::make_unique<TargetLock>(path, 0);
    if (lock->state() == TargetLock::State::Busy)
        return nullptr;
    return lock;
}

KeptBoardFile::KeptBoardFile(const QDir &folder)
    : m_folder(folder)
{
}

KeptBoardFile::~KeptBoardFile() = default;

FileError KeptBoardFile::write(const KeptBoard &board)
{
    // A folder that took no file when the lock was first asked for may take one now: the lock is taken
    // before anything is written there, or, held by another editor meanwhile, the board moves to a new name.
    if (m_lock && m_lock->state() == TargetLock::State::NotPossible) {
        auto lock = std::make_unique<TargetLock>(m_path, 0);
        if (lock->state() == TargetLock::State::Busy) {
            lock.reset();
            m_path.clear();
        }
        m_lock = std::move(lock);
    }
    // A name no running editor holds; the lock comes before the file, so the file is never unowned.
    for (int attempt = 0; !m_lock && attempt < 8; ++attempt) {
        const QString path = m_folder.filePath(newKeptName());
        if (QFileInfo::exists(path))
            continue;
        auto lock = std::make_unique<TargetLock>(path, 0);
        if (lock->state() == TargetLock::State::Busy)
            continue;
        m_path = path;
        m_lock = std::move(lock);
    }
    if (!m_lock)
        return FileError::make(FileErrorNumber::PermissionDenied, m_folder.path());
    return writeFileWhole(m_path, keptBoardBytes(board));
}

void KeptBoardFile::discard()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_lock.reset();
    m_path.clear();
}

void KeptBoardFile::adopt(const QString &path, std::unique_ptr<TargetLock> lock)
{
    discard();
    m_path = path;
    m_lock = std::move(lock);
    // Writes of the kept file that a kill cut short: under its lock, nobody else writes it.
    if (m_lock->state() != TargetLock::State::Held)
        return;
    const QString key = fileKey(QFileInfo(path).fileName());
    for (const QString &name : m_folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (name.startsWith(QLatin1String(TemporaryPrefix)) && temporaryFileKey(name) == key)
            QFile::remove(m_folder.filePath(name));
    }
}

} // namespace brumlo
