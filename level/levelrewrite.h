// SPDX-License-Identifier: MIT
// levelrewrite.h: the game's rewrite of a completed level: under the file's lock, the file is read again
// and merged with the run, so that a newer board or a better record on disk is never written over.
#pragma once

#include "board.h"
#include "filelock.h"
#include "levelfile.h"

#include <functional>

namespace brumlo {

// What a load took from a level file, to tell later whether the file still holds the same level.
struct LoadedLevel
{
    Grid cells;
    bool titleRead = false;
    QString title;
};

enum class RewriteOutcome {
    Written,
    Changed,     // the grid or the title on disk is no longer what was loaded: the file is left as it is
    Unreadable,  // the file no longer reads whole (its grid), or cannot be opened: left as it is
    Missing,     // the file is gone
    FolderGone,  // the folder itself is gone
    Busy,        // another program held the lock all the wait long: left as it is
    WriteFailed, // the write itself failed
};

struct RewriteResult
{
    RewriteOutcome outcome = RewriteOutcome::Written;
    FileError error;                   // Unreadable and WriteFailed
    WriteWay way = WriteWay::Replaced; // WriteFailed: whether the file was being written in place
};

// Re-reads the level file under its lock. When it still holds the loaded grid and title, writes cells,
// title and choose(the record now in the file): the better of that record and the run. Nothing else
// writes to the file.
RewriteResult rewriteLevel(const QString &path, const LoadedLevel &loaded, const Grid &cells,
                           const QString &title, const std::function<LevelRecord(const LevelRecord &)> &choose,
                           int lockWaitMs = DefaultLockWaitMs);

} // namespace brumlo
