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
#include <QStringList>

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
// A run name of this user's own beside the level: ".brumlo-run.KEY.", the user's number, a dot and 16
// random hex digits, new each time. It is where the run goes when another user's file stands in the first
// name's place, which this user may neither write nor remove in a shared folder; no other user can know
// the name before it is made, so none can take it first.
QString newOwnRunPathFor(const QString &levelPath);
// This user's own runs of the level under such names (and the older ".brumlo-run.KEY." and the number
// alone): regular files of this user's, newest first, from one pass over the folder that looks at no
// name of another shape. strangers, when given, gets the names of that shape that are anything else
// (another user's files, links, folders), which are never this user's run.
QStringList ownRunPathsOf(const QString &levelPath, QStringList *strangers = nullptr);
// Where this user's next run of the level goes: the first name when nothing or anything of this user's
// stands there; otherwise a new name of its own, or, in a folder that takes no new file, the newest
// one of its own that is there already.
QString runPathToWrite(const QString &levelPath);
// After a run of the level was kept at kept (or none could be, kept empty): this user's other runs of the
// level go, the first name's too when it is this user's file, so that none of them is ever taken for the
// run of a later record that happens to equal its own.
void removeOtherRuns(const QString &levelPath, const QString &kept);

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
// run name or one of this user's own (looked for only when the first gives none): a damaged, foreign or
// stale run file gives nothing.
std::optional<RecordRun> readKeptRun(const QString &levelPath, const Grid &cells, const LevelRecord &record);
// The kept run, only when its replay also confirms it as the level checker does (runconfirm.h): what the
// game shows as its ghost and plays again. A false run gives nothing, and the level plays as before.
std::optional<RecordRun> readConfirmedRun(const QString &levelPath, const Grid &cells, const LevelRecord &record);

} // namespace brumlo
