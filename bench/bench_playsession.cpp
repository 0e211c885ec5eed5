// SPDX-License-Identifier: MIT
// The play session without a window: a step (key in, events out) while the ghost races and the gap
// changes, beside the play core's bare step; a clock tick with the ghost's due steps; R back to the armed
// start. Each iteration is timed alone, so that the summary gives median and 99th percentile.
#include "benchsummary.h"

#include "board.h"
#include "levelfile.h"
#include "playsession.h"
#include "recordrun.h"

#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

using namespace brumlo;
using Clock = std::chrono::steady_clock;

double elapsedNs(Clock::time_point from)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - from).count());
}

// Open floor, the start (1, 1), the finish (17, 17); the kept run walks row 1 to its end and then down.
Grid openGrid()
{
    Board board;
    initialiseBoard(board);
    return board.Cells;
}

QList<RunStep> keptSteps()
{
    QList<RunStep> steps;
    qint32 ms = 0;
    for (int i = 0; i < 16; ++i, ms += 150)
        steps.append(RunStep{quint8(FacingRight), ms});
    for (int i = 0; i < 16; ++i, ms += 150)
        steps.append(RunStep{quint8(FacingDown), ms});
    return steps;
}

struct SessionBench
{
    QTemporaryDir dir;
    qint64 now = 0;
    qint64 events = 0;
    std::unique_ptr<PlaySession> session;

    SessionBench()
    {
        const QList<RunStep> steps = keptSteps();
        const LevelRecord record{RunTime{0, 4, 6}, QStringLiteral("Ann")};
        const QString level = dir.filePath(QStringLiteral("Level1"));
        QFile file(level);
        if (!file.open(QIODevice::WriteOnly) || file.write(levelFileBytes(openGrid(), QStringLiteral("Поле"), &record)) < 0)
            qFatal("no level written");
        file.close();
        QFile run(runPathFor(level));
        if (!run.open(QIODevice::WriteOnly) || run.write(recordRunBytes({record, gridDigest(openGrid()), steps})) < 0)
            qFatal("no run written");
        run.close();
        session = std::make_unique<PlaySession>(LevelSource::folder(QDir(dir.path())), [this] { return now; });
        session->setSink([this](const PlayEvent &) { ++events; });
        session->start(QStringLiteral("Поле"));
        session->PlayerName = QStringLiteral("Вася");
        session->countLevels();
        if (!session->hasKeptRun())
            qFatal("the run was not taken");
    }
};

// Right and left along row 1, which the ghost's run shares: every step gives a new gap, and time passes
// so that the ghost steps too.
void BM_sessionStep(benchmark::State &state)
{
    SessionBench bench;
    int facing = FacingRight;
    int x = 1;
    for (auto _ : state) {
        bench.now += 37;
        if (x == 16)
            facing = FacingLeft;
        else if (x == 1)
            facing = FacingRight;
        const Clock::time_point start = Clock::now();
        bench.session->key(facing);
        bench::addFrameSample("session step, ghost racing", elapsedNs(start));
        x += facing == FacingRight ? 1 : -1;
        benchmark::DoNotOptimize(bench.events);
    }
}
BENCHMARK(BM_sessionStep)->Iterations(20000);

// The floor: the play core's own step over the same row, with nothing told.
void BM_coreStep(benchmark::State &state)
{
    PlayCore core([] { return qint64(0); });
    core.load(LevelContent{openGrid(), QStringLiteral("Поле"), {}});
    int facing = FacingRight;
    int x = 1;
    for (auto _ : state) {
        if (x == 16)
            facing = FacingLeft;
        else if (x == 1)
            facing = FacingRight;
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(core.step(facing));
        bench::addFrameSample("play core step", elapsedNs(start));
        x += facing == FacingRight ? 1 : -1;
    }
}
BENCHMARK(BM_coreStep)->Iterations(20000);

// A tick of the run clock and the ghost's steps that fell due with it.
void BM_sessionTick(benchmark::State &state)
{
    SessionBench bench;
    bench.session->key(FacingRight);
    for (auto _ : state) {
        bench.now += 100;
        const Clock::time_point start = Clock::now();
        bench.session->tick();
        bench.session->advanceGhost();
        bench::addFrameSample("session tick with the ghost", elapsedNs(start));
    }
}
BENCHMARK(BM_sessionTick)->Iterations(20000);

// R halfway through a race, back to the start with the ghost armed.
void BM_retry(benchmark::State &state)
{
    SessionBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.session->key(FacingRight);
        bench.now += 500;
        bench.session->key(FacingRight);
        bench.session->advanceGhost();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        bench.session->retry();
        bench::addFrameSample("R to the armed start", elapsedNs(start));
    }
}
BENCHMARK(BM_retry)->Iterations(5000);

// Each takes under 1 % of a frame at the 99th percentile.
const bool pairings = bench::addPairing("BM_sessionStep/iterations:20000", "BM_coreStep/iterations:20000")
                      && bench::addFrameAim("session step, ghost racing", 0.01)
                      && bench::addFrameAim("play core step", 0.01)
                      && bench::addFrameAim("session tick with the ghost", 0.01)
                      && bench::addFrameAim("R to the armed start", 0.01);

} // namespace
