// SPDX-License-Identifier: MIT
#include "levelfile.h"

#include "fieldreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

QString levelFileName(int number)
{
    return QStringLiteral("Level") + QString::number(number);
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
    case EISDIR:
    case ENOTDIR: return FileError::make(FileErrorNumber::PathAccess, path);
    default: return FileError::make(FileErrorNumber::DeviceIo, path);
    }
}

// The mode bits only: Qt's WriteUser asks access(), which says yes to root whatever the bits are.
constexpr QFileDevice::Permissions AnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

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

QString temporaryFileTemplate(const QString &targetName)
{
    return QLatin1String(TemporaryPrefix) + targetName + QStringLiteral(".XXXXXX");
}

namespace {

// The file a write lands in: a chain of symbolic links is followed to its end, as QSaveFile does, so
// that a link keeps pointing at the file it named.
QString finalTarget(const QString &path)
{
    QFileInfo existing(path);
    int depth = 128;
    while (--depth && existing.isSymLink())
        existing.setFile(existing.symLinkTarget());
    return depth > 0 ? existing.filePath() : path;
}

// New files get what the umask allows of rw-rw-rw-, a replaced file keeps its mode: as QSaveFile did.
void takeOverMode(int fd, const QString &target, bool targetExists)
{
    struct stat old {};
    if (targetExists && ::stat(QFile::encodeName(target).constData(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

FileError writeInPlace(const QString &target, const QByteArray &bytes)
{
    QFile file(target);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return errorFromErrno(errno ? errno : EACCES, target);
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int code = errno;
        return errorFromErrno(code ? code : EIO, target);
    }
    ::fdatasync(file.handle());
    return {};
}

} // namespace

FileError writeFileWhole(const QString &path, const QByteArray &bytes, WriteWay *way)
{
    if (way)
        *way = WriteWay::Replaced;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return FileError::make(FileErrorNumber::PathAccess, path);
    // The rename behind an all-or-nothing save would replace a read-only file, and root passes every
    // access check; the permission bits say what the owner meant.
    if (info.exists() && !(info.permissions() & AnyWrite))
        return FileError::make(FileErrorNumber::PermissionDenied, path);
    if (!QFileInfo(info.absolutePath()).isDir())
        return FileError::make(FileErrorNumber::FileNotFound, info.absolutePath());

    const QString target = finalTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    const bool folderTakesFiles =
        (QFileInfo(folder).permissions() & AnyWrite) && ::access(folderName.constData(), W_OK | X_OK) == 0;
    if (!folderTakesFiles) {
        if (!QFileInfo(folder).isDir())
            return FileError::make(FileErrorNumber::FileNotFound, folder);
        // No temporary file can be made beside it, yet the file itself may be written: the plain write
        // keeps the result, where refusing would lose it.
        if (targetInfo.exists() && (targetInfo.permissions() & AnyWrite)
            && ::access(QFile::encodeName(target).constData(), W_OK) == 0) {
            if (way)
                *way = WriteWay::InPlace;
            return writeInPlace(target, bytes);
        }
        return FileError::make(FileErrorNumber::PermissionDenied, folder);
    }

    // QSaveFile cannot be given a name for its temporary file, and its own names (Level1.rIMBIq) match
    // Level*; so the temporary file is made here and renamed over the target with rename(2).
    QTemporaryFile temporary(folder + QLatin1Char('/') + temporaryFileTemplate(targetInfo.fileName()));
    errno = 0;
    if (!temporary.open())
        return errorFromErrno(errno ? errno : EACCES, path);
    takeOverMode(temporary.handle(), target, targetInfo.exists());
    errno = 0;
    if (temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        const int code = errno;
        return errorFromErrno(code ? code : EIO, path);
    }
    // On the disk before it takes the target's name, so that no crash leaves a short level behind.
    ::fdatasync(temporary.handle());
    const QString temporaryName = temporary.fileName();
    temporary.close();
    errno = 0;
    if (::rename(QFile::encodeName(temporaryName).constData(), QFile::encodeName(target).constData()) != 0)
        return errorFromErrno(errno ? errno : EIO, path);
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
