// SPDX-License-Identifier: MIT
#include "runconfirm.h"

#include "playcore.h"
#include "recordrun.h"

namespace brumlo {

// Judges whether a recorded run bears out the level's record: judgeRun first matches the run to
// the level, then has replaySteps walk it through a fresh PlayCore, and last compares the end
// time.
bool recordInRange(const LevelRecord &record)
{
    const RunTime &time = record.time;
    return time.tenths >= 0 && time.tenths <= 9 && time.seconds >= 0 && time.seconds <= 59 && time.minutes >= 0;
}

Replay replaySteps(const LevelContent &level, const QList<RunStep> &steps)
{
    Replay replay;
    // The clock's time plays no part in where the steps lead.
    PlayCore core([] { return qint64(0); });
    core.load(level);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // Taken before the step, since a blocked step reports the cell it started from, the others
        // the cell entered.
        const QPoint from = core.avatar();
        const PlayCore::StepResult result = core.step(steps.at(i).facing);
        switch (result.outcome) {
        case PlayCore::Outcome::Blocked: return Replay{ReplayEnd::OffBoard, i, from};
        case PlayCore::Outcome::WallHit: return Replay{ReplayEnd::WallHit, i, result.entered};
        case PlayCore::Outcome::Finished:
            // Of 5 steps, a finish at i = 3 is early; only i = 4 counts.
            if (i + 1 < steps.size())
                return Replay{ReplayEnd::EarlyFinish, i, result.entered};
            return Replay{ReplayEnd::Finished, i, result.entered};
        case PlayCore::Outcome::Moved: break;
        }
    }
    // An empty list ends here too, with index 0.
    return Replay{ReplayEnd::ShortOfFinish, steps.size(), core.avatar()};
}

RunJudgement judgeRun(const LevelContent &level, const RecordRun &run, Replay *replay)
{
    if (level.record.isEmpty() || run.record != level.record || run.gridDigest != gridDigest(level.cells))
        return RunJudgement::Stale;
    if (!recordInRange(level.record))
        return RunJudgement::OutOfRange;
    const Replay played = replaySteps(level, run.steps);
    // Filled in for failed replays as well, but left untouched on Stale and OutOfRange.
    if (replay)
        *replay = played;
    if (played.end != ReplayEnd::Finished)
        return RunJudgement::NotReplayed;
    // Finished implies at least one step, which constLast needs. The division drops the rest:
    // 12345 ms gives 123 tenths, matching 0:12:3.
    if (run.steps.constLast().ms / 100 != level.record.time.inTenths())
        return RunJudgement::WrongTime;
    return RunJudgement::Confirmed;
}

} // namespace brumlo
