#include "levelfile.h"

#include "fieldreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace brumlo {

QString levelFileName(int number)
{
    return QStringLiteral("Level") + QString::number(number);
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
                result.error.description += QStringLiteral(", клетка %1, %2").arg(x).arg(y);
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

FileError writeFileWhole(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return FileError::make(FileErrorNumber::PathAccess, path);
    // The rename behind an all-or-nothing save would replace a read-only file, and root passes every
    // access check; the permission bits say what the owner meant.
    if (info.exists() && !(info.permissions() & AnyWrite))
        return FileError::make(FileErrorNumber::PermissionDenied, path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return FileError::make(FileErrorNumber::FileNotFound, info.absolutePath());
    if (!(folder.permissions() & AnyWrite))
        return FileError::make(FileErrorNumber::PermissionDenied, info.absolutePath());

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return errorFromErrno(errno ? errno : EACCES, path);
    errno = 0;
    // The bytes are pushed out here: commit() renames over the old file even when its own final flush
    // failed (a full disk, the file-size limit), leaving an empty level behind.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int code = errno;
        file.cancelWriting();
        return errorFromErrno(code ? code : EIO, path);
    }
    errno = 0;
    if (!file.commit())
        return errorFromErrno(errno ? errno : EIO, path);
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
