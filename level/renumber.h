// SPDX-License-Identifier: MIT
// renumber.h: the author's renumbering of a folder's levels: a level moved to another number (the others
// close up), or a new level put in at a number. Each level keeps its record (inside its file) and its run
// files (beside it), and a kill at any moment leaves every level under exactly one number: a journal beside
// the levels names the steps, and the next start of either program finishes them.
#pragma once

#include "filelock.h"
#include "levelfolder.h"
#include "safefile.h"

#include <QByteArray>
#include <QDir>
#include <QString>

namespace brumlo {

// The journal of a renumbering under way, and the hidden place a new level waits in before it takes its
// number: neither matches Level*, and both are only ever there while a renumbering runs or was cut short.
inline constexpr char RenumberJournalName[] = ".brumlo-renumber";
inline constexpr char RenumberNewLevelName[] = ".brumlo-renumber-new";

enum class RenumberOutcome {
    Done,
    Unchanged,   // a move of a level to its own number: nothing to do
    OutOfRange,  // a number that is no level of the folder (or no place for a new one: 999 levels already)
    NotPossible, // the folder takes no change of names (no write permission) or cannot swap two names in one
                 // step; name tells which file, when one is to blame
    Busy,        // another program holds a level (name) or another renumbering runs
    Refused,     // a file of the range that this user may not move (another user's in a shared folder), two
                 // numbers that are one file, or something that is not a level file: name tells which
    Failed,      // a file operation failed (error); everything was put back as it was
    Unfinished,  // cut short and could not be put back: the journal stays, the next start finishes it
};

struct RenumberResult
{
    RenumberOutcome outcome = RenumberOutcome::Done;
    QString name;    // the file concerned, for the message
    FileError error; // Failed and Unfinished
    int count = 0;   // the folder's level count the operation worked on
};

// Moves level `from` to number `to`; the levels between close up: moving 15 to 3 makes 3..14 into 4..15.
// Both numbers must be among the folder's counted levels (Level1 up to the first missing one).
RenumberResult moveLevel(const QDir &folder, int from, int to, int lockWaitMs = DefaultLockWaitMs);

// Puts a new level with these bytes in at number `at` (1 to count + 1): the levels from there on move up
// by one.
RenumberResult insertLevel(const QDir &folder, int at, const QByteArray &levelBytes,
                           int lockWaitMs = DefaultLockWaitMs);

// Where level `number` stands after a move of `from` to `to`, or, with from 0, after a new level was put in
// at `to`.
int numberAfterRenumbering(int number, int from, int to);

// Finishes a renumbering that a killed program left behind (and drops a new level that never took its
// number). Nothing when there is none, or when a live program is still at it. Cheap when there is no
// journal: one look at its name. Done is also the answer when there was nothing to do.
RenumberResult finishRenumbering(const QDir &folder, int lockWaitMs = 0);

// Whether a renumbering left unfinished may still move the level file at levelPath: a writer that holds
// the level's lock and finds this true leaves the file alone, since the renumbering would take its number
// back from it. The level's own folder is looked at.
bool renumberingPending(const QString &levelPath);

// For tests: the renumbering stops after this many steps as if killed there, leaving its journal and
// every file as they are; -1 runs it to its end.
struct RenumberTrial
{
    int stopAfterSteps = -1;
};
RenumberResult moveLevel(const QDir &folder, int from, int to, int lockWaitMs, const RenumberTrial &trial);
RenumberResult insertLevel(const QDir &folder, int at, const QByteArray &levelBytes, int lockWaitMs,
                           const RenumberTrial &trial);

} // namespace brumlo
