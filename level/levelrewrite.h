// SPDX-License-Identifier: MIT
// levelrewrite.h: the game's rewrite of a completed level: under the file's lock, the file is read again
// and merged with the run, so that a newer board or a better record on disk is never written over.
#pragma once

#include "bestrun.h"
#include "board.h"
#include "filelock.h"
#include "levelfile.h"
#include "recordrun.h"
#include "safefile.h"

#include <functional>

namespace brumlo {

enum class RewriteOutcome {
    Written,
    Changed,     // the grid or the title on disk is no longer what was loaded: the file is left as it is
    Unreadable,  // the file no longer reads whole (its grid), or cannot be opened: left as it is
    Missing,     // the file is gone
    FolderGone,  // the folder itself is gone
    Busy,        // another program held the lock all the wait long, or something no program releases stands in
                 // the lock's place (obstacle): left as it is
    WriteFailed, // the write itself failed
};

struct RewriteResult
{
    RewriteOutcome outcome = RewriteOutcome::Written;
    FileError error;                   // Unreadable and WriteFailed
    WriteWay way = WriteWay::Replaced; // WriteFailed: whether the file was being written in place
    QString obstacle;                  // Busy: what stands where the lock file belongs, if anything
    // Whether the run was kept with the record it set. A run that cannot be kept costs the record nothing:
    // runError says why, and the level is written all the same.
    bool runKept = false;
    FileError runError;
    // The run as the player's own best (bestrun.h), kept when it is faster than the player's kept best,
    // whether or not it is a record.
    BestKeeping best;
    // Written: the record the file held when it was read again for the write, and the one written, so that
    // a finish tells of a record only once it is on disk.
    LevelRecord held;
    LevelRecord chosen;
};

// Re-reads the level file under its lock. When it still holds the loaded grid and title, writes cells, the
// title and choose(the record now in the file): the better of that record and the run. The title is the
// one the file holds: a file without a title line gets an empty one, never the title of another level.
// Nothing else writes to the file.
//
// decided, when given, is told the record the file held at the re-read, once the choice is made and
// before anything is written (the game tells the player there whether the run is a record). The lock is
// not held while it runs, since it may wait for the person; the file is read again under the lock for the
// write, and the record chosen again from what it then holds.
//
// run, when given, is the finished run: its record the finish's time and the player's name, its steps from
// the clock's start (its grid digest is taken from cells). When the chosen record is the run's and beats the
// one the file held, the run is kept beside the level (recordrun.h), under the same lock, after the level
// file: a kill between the two writes leaves the new record with the old run, which names the old record
// and is therefore ignored; a run is never on disk before its record. A run too long to keep removes the
// old one. The run is also kept as its player's best in bestRunFolder (bestrun.h) when it is that player's
// fastest, under the same lock.
RewriteResult rewriteLevel(const QString &path, const LoadedLevel &loaded, const Grid &cells,
                           const QString &title, const std::function<LevelRecord(const LevelRecord &)> &choose,
                           int lockWaitMs = DefaultLockWaitMs,
                           const std::function<void(const LevelRecord &)> &decided = {},
                           const RecordRun *run = nullptr, const QString &bestRunFolder = {});

// The text of the box that tells the player why the run was not kept in the level file levelName;
// empty when it was.
QString rewriteFailureText(const RewriteResult &result, const QString &levelName);

} // namespace brumlo
