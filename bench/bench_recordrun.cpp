// SPDX-License-Identifier: MIT
// The kept record run: its file's size per step for runs of a person's pace and of a held key, its reading
// against a plain read of the same bytes, what keeping it adds to the rewrite of a finished level, and what
// a folder of 20,000 other files costs a run under a name of the player's own.
#include "benchsummary.h"

#include "board.h"
#include "levelfile.h"
#include "levelrewrite.h"
#include "recordrun.h"
#include "safefile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <dirent.h>

namespace {

using namespace brumlo;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

Grid sampleGrid()
{
    Board board;
    initialiseBoard(board);
    return board.Cells;
}

// count steps, gapMin to gapMax ms apart: 120 to 400 ms is a person tapping the arrows, 30 to 40 ms a held
// key repeating.
RecordRun sampleRun(int count, int gapMin, int gapMax)
{
    QRandomGenerator random(20270102);
    RecordRun run{LevelRecord{RunTime{0, 0, 0}, QStringLiteral("Игрок")}, gridDigest(sampleGrid()), {}};
    qint64 ms = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            ms += random.bounded(gapMin, gapMax + 1);
        run.steps.append(RunStep{quint8(random.bounded(4)), qint32(ms)});
    }
    const qint64 tenths = ms / 100;
    run.record.time.tenths = qint16(tenths % 10);
    run.record.time.seconds = qint16(tenths / 10 % 60);
    run.record.time.minutes = qint16(tenths / 600);
    return run;
}

// The file's size, once, as counters: the figure asked for is bytes, not time.
void BM_recordRunBytes(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool held = state.range(1) != 0;
    const RecordRun run = sampleRun(count, held ? 30 : 120, held ? 40 : 400);
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = recordRunBytes(run);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    // What any run file holds besides its steps: the header, record, digest, count and check lines.
    const qsizetype fixed = recordRunBytes(RecordRun{run.record, run.gridDigest, {}}).size();
    state.counters["bytes"] = double(size);
    state.counters["bytes_per_step"] = double(size - fixed) / count;
}
BENCHMARK(BM_recordRunBytes)
    ->ArgsProduct({{1, 32, 300, 3000, MaxRunSteps}, {0, 1}})
    ->ArgNames({"steps", "held"})
    ->Unit(benchmark::kMicrosecond);

QString sampleRunFile()
{
    static const QString path = [] {
        const QString file = scratch().filePath(QStringLiteral(".brumlo-run.Level1"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(recordRunBytes(sampleRun(300, 120, 400)));
        return file;
    }();
    return path;
}

void BM_readRunFile(benchmark::State &state)
{
    const QString path = sampleRunFile();
    for (auto _ : state) {
        const RunFileRead read = readRunFile(path);
        if (read.state != RunFileState::Whole) {
            state.SkipWithError("the run file did not read whole");
            break;
        }
        benchmark::DoNotOptimize(read.run.steps.data());
    }
}
BENCHMARK(BM_readRunFile)->Unit(benchmark::kMicrosecond);

void BM_readRunFile_floor_readAll(benchmark::State &state)
{
    const QString path = sampleRunFile();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_readRunFile_floor_readAll)->Unit(benchmark::kMicrosecond);

// A record finish that keeps a run of 300 steps, against the same rewrite without a run. Each round sets a
// new record, a tenth faster than the one before, so that the run is written every time.
void rewriteWithRun(benchmark::State &state, bool keepRun)
{
    const Grid cells = sampleGrid();
    const QString title = QStringLiteral("Коридор");
    const QString path = scratch().filePath(keepRun ? QStringLiteral("Level2") : QStringLiteral("Level3"));
    if (writeFileWhole(path, levelFileBytes(cells, title)).isError()) {
        state.SkipWithError("writeFileWhole failed");
        return;
    }
    RecordRun run = sampleRun(300, 120, 400);
    const LoadedLevel loaded{cells, true, title};
    qint16 minutes = 30000;
    for (auto _ : state) {
        run.record.time.minutes = --minutes;
        const RewriteResult result = rewriteLevel(
            path, loaded, cells, title, [&](const LevelRecord &) { return run.record; }, DefaultLockWaitMs, {},
            keepRun ? &run : nullptr);
        if (result.outcome != RewriteOutcome::Written || result.runKept != keepRun) {
            state.SkipWithError("rewriteLevel failed");
            break;
        }
        if (minutes == 1)
            minutes = 30000;
    }
}

void BM_rewriteLevel_keepingRun(benchmark::State &state)
{
    rewriteWithRun(state, true);
}
BENCHMARK(BM_rewriteLevel_keepingRun)->Unit(benchmark::kMicrosecond);

void BM_rewriteLevel_keepingRun_floor_noRun(benchmark::State &state)
{
    rewriteWithRun(state, false);
}
BENCHMARK(BM_rewriteLevel_keepingRun_floor_noRun)->Unit(benchmark::kMicrosecond);

// A shared folder of 20,000 other files besides its levels, where the player's run lies under a name of the
// player's own: the game finds it with one pass over the folder when it loads the level, and each record
// finish makes one more to remove the player's older runs of the level.
constexpr int CrowdSize = 20000;

const QString &crowdedFolder()
{
    static QTemporaryDir dir;
    static const bool filled = [] {
        for (int i = 0; i < CrowdSize; ++i) {
            QFile file(dir.filePath(QStringLiteral("notes-%1.txt").arg(i)));
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
        return true;
    }();
    static const QString path = filled ? dir.path() : QString();
    return path;
}

// The level's run found and confirmed as the game does at a level load: under a name of the player's own
// (the first name missing, so the folder is looked through), against the same run under the first name.
void readConfirmedIn(benchmark::State &state, bool ownName)
{
    const QString &folder = crowdedFolder();
    if (folder.isEmpty()) {
        state.SkipWithError("the crowded folder could not be made");
        return;
    }
    const QString level = folder + (ownName ? QStringLiteral("/Level1") : QStringLiteral("/Level2"));
    // Four steps right from the start, the last at 500 ms: the record 0:0:5 of the open board.
    RecordRun run{LevelRecord{RunTime{0, 0, 5}, QStringLiteral("Игрок")}, {}, {}};
    Grid cells = sampleGrid();
    cells.set(5, 1, CellFinish);
    cells.set(17, 17, CellPath);
    run.gridDigest = gridDigest(cells);
    run.steps = {{2, 0}, {2, 100}, {2, 300}, {2, 500}};
    if (writeOwnFile(ownName ? newOwnRunPathFor(level) : runPathFor(level), recordRunBytes(run)).isError()) {
        state.SkipWithError("the run could not be written");
        return;
    }
    for (auto _ : state) {
        const std::optional<RecordRun> kept = readConfirmedRun(level, cells, run.record);
        if (!kept) {
            state.SkipWithError("the run was not confirmed");
            break;
        }
        benchmark::DoNotOptimize(kept->steps.data());
    }
}

void BM_readConfirmedRun_ownName_crowded(benchmark::State &state)
{
    readConfirmedIn(state, true);
}
BENCHMARK(BM_readConfirmedRun_ownName_crowded)->Unit(benchmark::kMicrosecond);

void BM_readConfirmedRun_ownName_crowded_floor_firstName(benchmark::State &state)
{
    readConfirmedIn(state, false);
}
BENCHMARK(BM_readConfirmedRun_ownName_crowded_floor_firstName)->Unit(benchmark::kMicrosecond);

// The least a look through the folder costs: opendir and readdir of every entry, nothing else.
void BM_readConfirmedRun_ownName_crowded_floor_readdir(benchmark::State &state)
{
    const QByteArray folder = QFile::encodeName(crowdedFolder());
    for (auto _ : state) {
        DIR *dir = ::opendir(folder.constData());
        if (!dir) {
            state.SkipWithError("the crowded folder could not be opened");
            break;
        }
        int entries = 0;
        while (::readdir(dir))
            ++entries;
        ::closedir(dir);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_readConfirmedRun_ownName_crowded_floor_readdir)->Unit(benchmark::kMicrosecond);

// The record finish keeping its run in the crowded folder, against the same finish in a folder of its own.
void BM_rewriteLevel_keepingRun_crowded(benchmark::State &state)
{
    const QString &folder = crowdedFolder();
    if (folder.isEmpty()) {
        state.SkipWithError("the crowded folder could not be made");
        return;
    }
    const Grid cells = sampleGrid();
    const QString title = QStringLiteral("Коридор");
    const QString path = folder + QStringLiteral("/Level3");
    if (writeFileWhole(path, levelFileBytes(cells, title)).isError()) {
        state.SkipWithError("writeFileWhole failed");
        return;
    }
    RecordRun run = sampleRun(300, 120, 400);
    const LoadedLevel loaded{cells, true, title};
    qint16 minutes = 30000;
    for (auto _ : state) {
        run.record.time.minutes = --minutes;
        const RewriteResult result = rewriteLevel(
            path, loaded, cells, title, [&](const LevelRecord &) { return run.record; }, DefaultLockWaitMs, {}, &run);
        if (result.outcome != RewriteOutcome::Written || !result.runKept) {
            state.SkipWithError("rewriteLevel failed");
            break;
        }
        if (minutes == 1)
            minutes = 30000;
    }
}
BENCHMARK(BM_rewriteLevel_keepingRun_crowded)->Unit(benchmark::kMicrosecond);

const bool paired = bench::addPairing("BM_readRunFile", "BM_readRunFile_floor_readAll")
                    && bench::addPairing("BM_rewriteLevel_keepingRun", "BM_rewriteLevel_keepingRun_floor_noRun")
                    && bench::addPairing("BM_readConfirmedRun_ownName_crowded",
                                         "BM_readConfirmedRun_ownName_crowded_floor_firstName")
                    && bench::addPairing("BM_readConfirmedRun_ownName_crowded",
                                         "BM_readConfirmedRun_ownName_crowded_floor_readdir")
                    && bench::addPairing("BM_rewriteLevel_keepingRun_crowded", "BM_rewriteLevel_keepingRun");

} // namespace
