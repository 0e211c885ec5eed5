// SPDX-License-Identifier: MIT
#include "packinstall.h"

#include "filelock.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "safefile.h"
#include "recordrun.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace brumlo {

namespace {

// Whether anything at all stands at the path: a dangling link or a pipe counts.
bool somethingAt(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

FolderWrite failed(FolderWrite::Outcome outcome, const QString &name = {}, qint64 number = 0)
{
    FolderWrite result;
    result.outcome = outcome;
    result.name = name;
    result.number = number;
    return result;
}

// Where the folder is not there, it is made; anything else in its place is refused.
FolderWrite ensureFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return {};
    if (somethingAt(folder) || !QDir().mkpath(folder)) {
        FolderWrite result = failed(FolderWrite::NoFolder, folder);
        result.error = FileError::make(somethingAt(folder) ? FileErrorNumber::PathAccess : FileErrorNumber::PermissionDenied,
                                       folder);
        return result;
    }
    return {};
}

FolderWrite placeAll(const Pack &pack, const QString &folder, int first)
{
    for (qsizetype i = 0; i < pack.levels.size(); ++i) {
        const PlaceResult place = placeLevel(folder, first + int(i), pack.levels.at(i));
        if (place.outcome != PlaceResult::Placed) {
            FolderWrite result = failed(FolderWrite::PlaceFailed, place.name);
            result.place = place;
            result.firstNumber = first;
            return result;
        }
    }
    FolderWrite result;
    result.firstNumber = first;
    return result;
}

} // namespace

PlaceResult placeLevel(const QString &folder, int number, const PackLevel &level)
{
    PlaceResult result;
    result.name = levelFileName(number);
    const QString path = QDir(folder).filePath(result.name);
    const TargetLock lock(path, DefaultLockWaitMs);
    if (lock.state() == TargetLock::State::Busy) {
        result.outcome = PlaceResult::Busy;
        return result;
    }
    // Looked at under the lock that the editor's save takes too.
    if (somethingAt(path)) {
        result.outcome = PlaceResult::Exists;
        return result;
    }
    if (const FileError error = writeFileWhole(path, level.bytes); error.isError()) {
        result.outcome = PlaceResult::WriteFailed;
        result.error = error;
        return result;
    }
    // The run after its level, as the game keeps them: a run is never on disk before its record.
    if (!level.runBytes.isEmpty()) {
        if (const FileError error = writeOwnFile(runPathFor(path), level.runBytes); error.isError()) {
            result.outcome = PlaceResult::WriteFailed;
            result.error = error;
        }
    }
    return result;
}

FolderWrite unpackInto(const Pack &pack, const QString &folder)
{
    if (FolderWrite made = ensureFolder(folder); made.outcome != FolderWrite::Written)
        return made;
    const QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                       QDir::Name);
    if (!present.isEmpty())
        return failed(FolderWrite::NotEmpty, present.first());
    return placeAll(pack, folder, 1);
}

FolderWrite importInto(const Pack &pack, const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        FolderWrite result = failed(FolderWrite::NoFolder, folder);
        result.error = FileError::make(somethingAt(folder) ? FileErrorNumber::PathAccess : FileErrorNumber::FileNotFound,
                                       folder);
        return result;
    }
    const QDir dir(folder);
    const int count = probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count;
    const int room = MaxLevelNumber - count;
    if (pack.levels.size() > room)
        return failed(FolderWrite::NoRoom, {}, room);
    for (int number = count + 1; number <= count + pack.levels.size(); ++number) {
        const QString name = levelFileName(number);
        if (somethingAt(dir.filePath(name)) || somethingAt(runPathFor(dir.filePath(name))))
            return failed(FolderWrite::Taken, somethingAt(dir.filePath(name)) ? name : dir.relativeFilePath(runPathFor(dir.filePath(name))));
    }
    return placeAll(pack, folder, count + 1);
}

} // namespace brumlo
