// SPDX-License-Identifier: MIT
#include "levelrewrite.h"

#include <QFile>
#include <QFileInfo>

namespace brumlo {

RewriteResult rewriteLevel(const QString &path, const LoadedLevel &loaded, const Grid &cells,
                           const QString &title, const std::function<LevelRecord(const LevelRecord &)> &choose,
                           int lockWaitMs)
{
    RewriteResult result;
    const auto gone = [&path] {
        return QFileInfo(QFileInfo(path).absolutePath()).isDir() ? RewriteOutcome::Missing
                                                                 : RewriteOutcome::FolderGone;
    };

    const TargetLock lock(path, lockWaitMs);
    if (lock.state() == TargetLock::State::Busy) {
        result.outcome = RewriteOutcome::Busy;
        return result;
    }

    LevelContent now;
    {
        QFile file(path);
        const FileError openError = openForReading(file);
        if (openError.number == FileErrorNumber::FileNotFound) {
            result.outcome = gone();
            return result;
        }
        if (openError.isError()) {
            result.outcome = RewriteOutcome::Unreadable;
            result.error = openError;
            return result;
        }
        // As the load does: a missing title or record line is no damage, a short grid is.
        const LevelReadResult read = readLevel(file, now, LevelParts::All);
        if (!read.gridComplete()) {
            result.outcome = RewriteOutcome::Unreadable;
            result.error = read.error;
            return result;
        }
        if (now.cells != loaded.cells || read.titleRead != loaded.titleRead
            || (read.titleRead && now.title != loaded.title)) {
            result.outcome = RewriteOutcome::Changed;
            return result;
        }
    }

    const LevelRecord chosen = choose(now.record);
    result.error = writeFileWhole(path, levelFileBytes(cells, title, &chosen), &result.way);
    if (result.error.isError())
        result.outcome = result.error.number == FileErrorNumber::FileNotFound ? gone() : RewriteOutcome::WriteFailed;
    return result;
}

} // namespace brumlo
