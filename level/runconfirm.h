// SPDX-License-Identifier: MIT
// runconfirm.h: whether a kept run really makes the record it names, played again from the level's start
// on the game's rules. The one judgement: the game shows as ghost and replay only the runs the level
// checker confirms.
#pragma once

#include "levelfile.h"
#include "runstep.h"

#include <QList>
#include <QPoint>

namespace brumlo {

struct RecordRun;

// Whether each field of the record lies in the range the game's clock gives it: tenths 0 to 9, seconds 0
// to 59, minutes 0 upwards. A record outside them is none the game ever writes.
bool recordInRange(const LevelRecord &record);

enum class ReplayEnd {
    Finished,     // the last step reaches the finish
    OffBoard,     // a step would leave the avatar's area
    WallHit,      // a step runs into a wall
    EarlyFinish,  // a step before the last reaches the finish
    ShortOfFinish, // the steps end elsewhere (or there are none)
};

struct Replay
{
    ReplayEnd end = ReplayEnd::ShortOfFinish;
    qsizetype step = 0; // the step that ended it, counted from 0 (OffBoard, WallHit, EarlyFinish)
    QPoint cell;        // OffBoard: where the avatar stood; WallHit: the wall; ShortOfFinish: where it ended
};

// The steps played from the level's start, the clock's time left aside.
Replay replaySteps(const LevelContent &level, const QList<RunStep> &steps);

enum class RunJudgement {
    Confirmed,
    Stale,        // the run of another record or of another board
    OutOfRange,   // the level's record is none the game writes
    NotReplayed,  // the replay does not end on the finish at its last step
    WrongTime,    // it does, but its last step is not at the record's time
};

// The run judged against the level as it is now.
RunJudgement judgeRun(const LevelContent &level, const RecordRun &run, Replay *replay = nullptr);

} // namespace brumlo
