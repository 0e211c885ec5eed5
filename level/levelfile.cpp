// SPDX-License-Identifier: MIT
#include "levelfile.h"

#include "fieldreader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

QString levelFileName(int number)
{
    return QStringLiteral("Level") + QString::number(number);
}

QString timeText(qint16 minutes, qint16 seconds, qint16 tenths)
{
    return QString::number(minutes) + QLatin1Char(':') + QString::number(seconds) + QLatin1Char(':')
           + QString::number(tenths);
}

std::optional<LevelContent> readLevelWhole(QIODevice &device, LevelParts parts, LevelReadResult *result)
{
    LevelContent content;
    const LevelReadResult read = readLevel(device, content, parts);
    if (result)
        *result = read;
    if (!read.gridComplete() || (parts == LevelParts::GridAndTitle && !read.titleRead))
        return std::nullopt;
    return content;
}

LevelReadResult readLevel(QIODevice &device, LevelContent &content, LevelParts parts)
{
    LevelReadResult result;
    FieldReader reader(device);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            qint16 value = 0;
            if (!reader.readNumber(value)) {
                result.error = reader.error();
                result.error.description += QCoreApplication::translate("brumlo::FileError", ", клетка %1, %2").arg(x).arg(y);
                return result;
            }
            content.cells.set(x, y, value);
            ++result.cellsRead;
        }
    }
    if (parts == LevelParts::Grid)
        return result;

    if (!reader.readText(content.title)) {
        result.error = reader.error();
        return result;
    }
    result.titleRead = true;
    if (parts == LevelParts::GridAndTitle)
        return result;

    LevelRecord &record = content.record;
    for (qint16 *field : {&record.tenths, &record.seconds, &record.minutes}) {
        if (!reader.readNumber(*field)) {
            result.error = reader.error();
            return result;
        }
        ++result.recordFieldsRead;
    }
    if (!reader.readText(record.holder)) {
        result.error = reader.error();
        return result;
    }
    ++result.recordFieldsRead;
    return result;
}

QByteArray levelFileBytes(const Grid &cells, const QString &title, const LevelRecord *record)
{
    QByteArray bytes;
    bytes.reserve(BoardCellCount * 6 + title.size() + 64);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y)
            bytes += numberField(cells.at(x, y)) + LineEnd;
    }
    bytes += textField(title) + LineEnd;
    if (record) {
        bytes += numberField(record->tenths) + ',' + numberField(record->seconds) + ','
                 + numberField(record->minutes) + ',' + textField(record->holder) + LineEnd;
    }
    return bytes;
}

namespace {

FileError errorFromErrno(int code, const QString &path)
{
    switch (code) {
    case ENOENT: return FileError::make(FileErrorNumber::FileNotFound, path);
    case EACCES:
    case EPERM:
    case EROFS: return FileError::make(FileErrorNumber::PermissionDenied, path);
    case ENOSPC:
    case EDQUOT: return FileError::make(FileErrorNumber::DiskFull, path);
    case ENAMETOOLONG: return FileError::make(FileErrorNumber::BadFileName, path);
    case EISDIR:
    case ENOTDIR:
    case ELOOP: return FileError::make(FileErrorNumber::PathAccess, path);
    case EFBIG:
        return FileError::make(FileErrorNumber::DeviceIo,
                               path + QStringLiteral(": ")
                                   + QCoreApplication::translate("brumlo::FileError",
                                                                 "файл больше разрешённого размера"));
    default: return FileError::make(FileErrorNumber::DeviceIo, path);
    }
}

// The mode bits only: a folder whose owner took every write bit away takes no new file, even from root.
constexpr QFileDevice::Permissions AnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// The longest name most file systems take, in bytes.
constexpr int NameMax = 255;
// Room for the key in ".brumlo-tmp.KEY.XXXXXX" and in ".brumlo-lock.KEY.rmlock.rmlock": QLockFile breaks a
// stale lock under the lock "NAME.rmlock", and a stale one of those under its own.
constexpr int KeyMax = std::min(NameMax - int(sizeof(TemporaryPrefix) - 1) - 1 - TemporarySuffixLength,
                                NameMax - int(sizeof(".brumlo-lock.") - 1) - 2 * int(sizeof(".rmlock") - 1));

bool isSuffixCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

FileError openForReading(QFile &file)
{
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return FileError::make(FileErrorNumber::FileNotFound, file.fileName());
    if (!info.isFile())
        return FileError::make(FileErrorNumber::PathAccess, file.fileName());
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = errno;
        return errorFromErrno(code ? code : EACCES, file.fileName());
    }
    return {};
}

QString fileKey(const QString &fileName)
{
    const QByteArray encoded = QFile::encodeName(fileName);
    if (encoded.size() <= KeyMax)
        return fileName;
    const QByteArray digest = QCryptographicHash::hash(encoded, QCryptographicHash::Sha1).toHex().left(8);
    const int room = KeyMax - 1 - int(digest.size());
    QString head;
    for (qsizetype i = 0; i < fileName.size();) {
        // Whole characters only, a surrogate pair with its partner.
        const qsizetype length = fileName.at(i).isHighSurrogate() && i + 1 < fileName.size() ? 2 : 1;
        const QString next = fileName.mid(i, length);
        if (QFile::encodeName(head + next).size() > room)
            break;
        head += next;
        i += length;
    }
    return head + QLatin1Char('~') + QString::fromLatin1(digest);
}

QString temporaryFileTemplate(const QString &targetName)
{
    return QLatin1String(TemporaryPrefix) + fileKey(targetName) + QLatin1Char('.')
           + QString(TemporarySuffixLength, QLatin1Char('X'));
}

QString temporaryFileKey(const QString &temporaryName)
{
    const qsizetype prefix = qsizetype(qstrlen(TemporaryPrefix));
    const qsizetype dot = temporaryName.size() - TemporarySuffixLength - 1;
    if (!temporaryName.startsWith(QLatin1String(TemporaryPrefix)) || dot <= prefix
        || temporaryName.at(dot) != QLatin1Char('.'))
        return {};
    for (qsizetype i = dot + 1; i < temporaryName.size(); ++i) {
        if (!isSuffixCharacter(temporaryName.at(i)))
            return {};
    }
    return temporaryName.mid(prefix, dot - prefix);
}

QString resolvedTarget(const QString &path)
{
    QFileInfo existing(path);
    int depth = 128;
    while (--depth && existing.isSymLink())
        existing.setFile(existing.symLinkTarget());
    return depth > 0 ? existing.filePath() : path;
}

bool mayWrite(const QString &path)
{
    // For the effective user, as the open of a plain write checks it.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

namespace {

// The error of a failed step; a missing file is "not found" only when the folder itself is gone, so that
// a caller never takes a vanished temporary file for a vanished folder.
FileError failure(int code, const QString &path, const QString &folder)
{
    if (code == ENOENT && QFileInfo(folder).isDir())
        return FileError::make(FileErrorNumber::PathAccess, path);
    return errorFromErrno(code, path);
}

// New files get what the umask allows of rw-rw-rw-; a replaced file keeps its mode, and its owner and group
// as far as this user may give them (root always; another user keeps at least a group of its own).
void takeOverMode(int fd, const struct stat *old)
{
    if (old) {
        if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            && ::fchown(fd, old->st_uid, old->st_gid) != 0 && ::fchown(fd, uid_t(-1), old->st_gid) != 0) {
            // Neither may be given: the file is this user's, in this user's group, as a new file would be.
        }
        // After the owner: changing it may drop the set-id bits.
        ::fchmod(fd, old->st_mode & 07777);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

bool writeAllAt(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

// The old bytes up to the length of the new ones, or empty when the file cannot be read.
QByteArray readHead(int fd, qint64 size)
{
    QByteArray old(size, Qt::Uninitialized);
    qint64 have = 0;
    while (have < size) {
        const ssize_t got = ::pread(fd, old.data() + have, size_t(size - have), off_t(have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += got;
    }
    old.truncate(have);
    return old;
}

// Never emptied first: the bytes that differ from the old ones are written over them, and only then is the
// file cut to the new length. A level rewritten by the game keeps its grid and title, so a kill halfway can
// touch only its record line.
FileError writeInPlace(const QString &target, const QString &folder, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(target);
    // Non-blocking, so that a pipe put in the file's place cannot hang the open; checked before any write.
    int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failure(errno, target, folder);
    const auto fail = [&](int code) {
        ::close(fd);
        return failure(code, target, folder);
    };
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return fail(errno);
    if (!S_ISREG(now.st_mode))
        return fail(EISDIR);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    const QByteArray old = readHead(fd, bytes.size());
    qint64 same = 0;
    while (same < old.size() && old.at(same) == bytes.at(same))
        ++same;
    if (!writeAllAt(fd, bytes.constData() + same, bytes.size() - same, same))
        return fail(errno ? errno : EIO);
    if (now.st_size > bytes.size() && ::ftruncate(fd, off_t(bytes.size())) != 0)
        return fail(errno);
    ::fdatasync(fd);
    if (::close(fd) != 0)
        return failure(errno, target, folder);
    return {};
}

} // namespace

FileError writeFileWhole(const QString &path, const QByteArray &bytes, WriteWay *way)
{
    if (way)
        *way = WriteWay::Replaced;
    const QString target = resolvedTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return FileError::make(FileErrorNumber::PathAccess, path);
    if (!QFileInfo(folder).isDir())
        return FileError::make(FileErrorNumber::FileNotFound, folder);
    if (QFile::encodeName(targetInfo.fileName()).size() > NameMax)
        return FileError::make(FileErrorNumber::BadFileName, path);
    // Only what a plain write of the file would be allowed: the rename behind the all-or-nothing save
    // would otherwise replace a file the user may not write.
    if (exists && !mayWrite(target))
        return FileError::make(FileErrorNumber::PermissionDenied, path);

    const bool folderTakesFiles = (QFileInfo(folder).permissions() & AnyWrite)
                                  && ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK,
                                                 AT_EACCESS) == 0;
    if (!folderTakesFiles) {
        // No temporary file can be made beside it, yet the file itself may be written: the plain write
        // keeps the result, where refusing would lose it.
        if (exists) {
            if (way)
                *way = WriteWay::InPlace;
            return writeInPlace(target, folder, bytes);
        }
        return FileError::make(FileErrorNumber::PermissionDenied, folder);
    }

    // QSaveFile cannot be given a name for its temporary file, and its own names (Level1.rIMBIq) match
    // Level*; so the temporary file is made here and renamed over the target with rename(2).
    QTemporaryFile temporary(folder + QLatin1Char('/') + temporaryFileTemplate(targetInfo.fileName()));
    errno = 0;
    if (!temporary.open())
        return failure(errno ? errno : EACCES, path, folder);
    takeOverMode(temporary.handle(), exists ? &old : nullptr);
    errno = 0;
    if (temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        const int code = errno;
        return failure(code ? code : EIO, path, folder);
    }
    // On the disk before it takes the target's name, so that no crash leaves a short level behind.
    ::fdatasync(temporary.handle());
    const QString temporaryName = temporary.fileName();
    temporary.close();
    errno = 0;
    if (::rename(QFile::encodeName(temporaryName).constData(), targetName.constData()) != 0)
        return failure(errno ? errno : EIO, path, folder);
    temporary.setAutoRemove(false);
    return {};
}

ProbeResult probeLevels(const QDir &dir, ProbeRule rule, int previousCount)
{
    ProbeResult result{previousCount, {}};
    for (int n = 1; n <= MaxLevelNumber; ++n) {
        QFile file(dir.filePath(levelFileName(n)));
        const FileError error = openForReading(file);
        if (error.isError()) {
            if (rule == ProbeRule::FailAtUnopenable && error.number != FileErrorNumber::FileNotFound)
                result.error = error;
            break;
        }
        file.close();
        result.count = n;
    }
    return result;
}

} // namespace brumlo
