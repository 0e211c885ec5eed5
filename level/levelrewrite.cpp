// SPDX-License-Identifier: MIT
#include "levelrewrite.h"

#include <QFile>
#include <QFileInfo>

namespace brumlo {

namespace {

// Reads the file under the lock the caller holds; false (with the outcome set) when it is not the level
// that was loaded any more.
bool readSameLevel(const QString &path, const LoadedLevel &loaded, LevelContent &now, RewriteResult &result)
{
    QFile file(path);
    const FileError openError = openForReading(file);
    if (openError.number == FileErrorNumber::FileNotFound) {
        result.outcome = QFileInfo(QFileInfo(path).absolutePath()).isDir() ? RewriteOutcome::Missing
                                                                           : RewriteOutcome::FolderGone;
        return false;
    }
    if (openError.isError()) {
        result.outcome = RewriteOutcome::Unreadable;
        result.error = openError;
        return false;
    }
    // As the load does: a missing title or record line is no damage, a short grid is.
    const LevelReadResult read = readLevel(file, now, LevelParts::All);
    if (!read.gridComplete()) {
        result.outcome = RewriteOutcome::Unreadable;
        result.error = read.error;
        return false;
    }
    if (now.cells != loaded.cells || read.titleRead != loaded.titleRead
        || (read.titleRead && now.title != loaded.title)) {
        result.outcome = RewriteOutcome::Changed;
        return false;
    }
    return true;
}

bool lockOrBusy(const TargetLock &lock, RewriteResult &result)
{
    if (lock.state() != TargetLock::State::Busy)
        return true;
    result.outcome = RewriteOutcome::Busy;
    result.obstacle = lock.obstacle();
    return false;
}

} // namespace

RewriteResult rewriteLevel(const QString &path, const LoadedLevel &loaded, const Grid &cells,
                           const QString &title, const std::function<LevelRecord(const LevelRecord &)> &choose,
                           int lockWaitMs, const std::function<void(const LevelRecord &)> &decided)
{
    RewriteResult result;
    if (decided) {
        LevelContent first;
        {
            const TargetLock lock(path, lockWaitMs);
            if (!lockOrBusy(lock, result) || !readSameLevel(path, loaded, first, result))
                return result;
        }
        decided(first.record);
    }

    const TargetLock lock(path, lockWaitMs);
    LevelContent now;
    if (!lockOrBusy(lock, result) || !readSameLevel(path, loaded, now, result))
        return result;
    const LevelRecord chosen = choose(now.record);
    // The file's own title, which the check above found equal to the loaded one.
    const QString written = loaded.titleRead ? title : QString();
    result.error = writeFileWhole(path, levelFileBytes(cells, written, &chosen), &result.way);
    if (result.error.isError()) {
        result.outcome = result.error.number == FileErrorNumber::FileNotFound
                             ? (QFileInfo(QFileInfo(path).absolutePath()).isDir() ? RewriteOutcome::Missing
                                                                                  : RewriteOutcome::FolderGone)
                             : RewriteOutcome::WriteFailed;
    }
    return result;
}

} // namespace brumlo
