// SPDX-License-Identifier: MIT
// recordrun.h: the record run kept beside a level: the steps of the run that set the level's record, in a
// hidden file of its own that names the record and the grid it belongs to.
#pragma once

#include "board.h"
#include "levelfile.h"
#include "runstep.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace brumlo {

struct RecordRun
{
    LevelRecord record;    // the record the run set, as the level file holds it
    QByteArray gridDigest; // gridDigest() of the board it was run on
    QList<RunStep> steps;  // from the clock's start to the finish

    bool operator==(const RecordRun &) const = default;
};

// ".brumlo-run.KEY" beside the level file NAME, KEY being the key of its temporary files (safefile.h):
// hidden, never matching Level*, nor the temporary, lock or kept-board patterns, so that neither the
// level count, nor the file dialogs, nor the start-up clean-up see it.
inline constexpr char RunPrefix[] = ".brumlo-run.";
// A symbolic link is followed first, as a write is: the run lies beside the file that holds its record.
QString runPathFor(const QString &levelPath);
// The run's name of this user's own beside the level, ".brumlo-run.KEY." and the user's number: where the
// run goes when another user's file stands in the first name's place, which this user may neither write
// nor remove in a shared folder.
QString ownRunPathFor(const QString &levelPath);
// Where this user's next run of the level goes: the first name when nothing or anything of this user's
// stands there, the name of its own when another user's does.
QString runPathToWrite(const QString &levelPath);

// Far more steps than a person makes in an hour of play; a longer run is not kept (its record is).
inline constexpr int MaxRunSteps = 200000;
// No run file of ours is larger (every step at its longest); a larger file is not read into memory.
inline constexpr qint64 MaxRunBytes = 4 * 1024 * 1024;

// The SHA-1, in hex, of the grid block as the level file writes it.
QByteArray gridDigest(const Grid &cells);

// The file: a header line, the record line, the grid digest, the step count, the steps (each a letter
// U, D, R or L and the milliseconds since the step before it, 32 to a line) and the SHA-1 of all that.
// Empty when the run cannot be kept: too many steps, a facing outside 0..3, a time that goes back.
QByteArray recordRunBytes(const RecordRun &run);
// Nothing unless the bytes are a whole run file.
std::optional<RecordRun> recordRunFromBytes(const QByteArray &bytes);

enum class RunFileState {
    None,    // no run file
    Damaged, // not a whole run file (or not a regular file, or too large)
    Foreign, // a regular file of another user's, not the folder's owner: never read
    Whole,
};
struct RunFileRead
{
    RunFileState state = RunFileState::None;
    RecordRun run;
};
// Only a regular file of this user's or of the folder's owner is read, never through a link, and the open
// never waits on a pipe; owner, when given, is set to the file's owner (None and Damaged aside).
RunFileRead readRunFile(const QString &runPath, uid_t *owner = nullptr);

// The kept run of the level at levelPath, only when it names exactly this record and grid, from the first
// run name or this user's own: a damaged, foreign or stale run file gives nothing.
std::optional<RecordRun> readKeptRun(const QString &levelPath, const Grid &cells, const LevelRecord &record);
// The kept run, only when its replay also confirms it as the level checker does (runconfirm.h): what the
// game shows as its ghost and plays again. A false run gives nothing, and the level plays as before.
std::optional<RecordRun> readConfirmedRun(const QString &levelPath, const Grid &cells, const LevelRecord &record);

} // namespace brumlo
