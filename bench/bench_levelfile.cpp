// SPDX-License-Identifier: MIT
// Reading, writing and probing level files, each against the same bytes or files handled raw.
#include "benchsummary.h"

#include "board.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "levelrewrite.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace brumlo;

// A level as the game writes it after a completion: full grid, Russian title, record line.
struct SampleLevel
{
    Grid cells;
    QString title = QStringLiteral("Длинный коридор, с поворотами");
    LevelRecord record{RunTime{1, 12, 4}, QStringLiteral("Игрок")};

    // Walls fill the even columns 2 to 16, rows 1 to 17, with gaps where y is a multiple of 5.
    // Column 2, for one, is open at y = 5, 10 and 15 and wall everywhere else.
    SampleLevel()
    {
        Board board;
        initialiseBoard(board);
        for (int x = 2; x < BoardSize - 2; x += 2) {
            for (int y = 1; y < BoardSize - 1; ++y)
                board.Cells.set(x, y, y % 5 == 0 ? CellPath : CellWall);
        }
        cells = board.Cells;
    }

    // Formats anew on each call, so a caller inside a timed loop pays for the formatting and a
    // caller before the loop does not.
    QByteArray bytes() const { return levelFileBytes(cells, title, &record); }
};

// One temporary folder for all benchmarks here, made on first use and removed when the program
// exits. Each benchmark keeps to its own file name in it, so that none disturbs another's files.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString sampleFile()
{
    // The static initialiser writes the file once, however often the benchmarks are entered.
    // Leaving the lambda destroys the QFile, which flushes and closes it, so the bytes are on file
    // before a reader gets the path.
    static const QString path = [] {
        const QString file = scratch().filePath(QStringLiteral("Level1"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(SampleLevel().bytes());
        return file;
    }();
    return path;
}

void BM_readLevel(benchmark::State &state)
{
    const QString path = sampleFile();
    for (auto _ : state) {
        // File object and content are new in every iteration: the open and close are part of the
        // time, as in the floor, and nothing read earlier is left over.
        QFile file(path);
        LevelContent content;
        if (openForReading(file).isError()) {
            state.SkipWithError("cannot open the level file");
            break;
        }
        const LevelReadResult result = readLevel(file, content, LevelParts::All);
        // The sample's record is three time numbers and a name, so 4 fields show that reading got
        // as far as the record.
        if (result.recordFieldsRead != 4) {
            state.SkipWithError("level file did not read whole");
            break;
        }
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_readLevel)->Unit(benchmark::kMicrosecond);

void BM_readLevel_floor_readAll(benchmark::State &state)
{
    const QString path = sampleFile();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_readLevel_floor_readAll)->Unit(benchmark::kMicrosecond);

// What the game's rewrite costs: the bytes formatted, then replaced all or nothing.
void BM_writeLevel(benchmark::State &state)
{
    const SampleLevel level;
    const QString path = scratch().filePath(QStringLiteral("written-by-library"));
    for (auto _ : state) {
        // The formatting is inside the timing here, while both write floors format before their
        // loops; BM_writeLevel_formatOnly gives the share to subtract.
        if (writeFileWhole(path, level.bytes()).isError()) {
            state.SkipWithError("writeFileWhole failed");
            break;
        }
    }
}
BENCHMARK(BM_writeLevel)->Unit(benchmark::kMicrosecond);

// The whole rewrite of a completed level: the lock taken, the file read again and compared with what was
// loaded, the merged record written all or nothing, the lock let go.
void BM_rewriteLevel(benchmark::State &state)
{
    const SampleLevel level;
    const QString path = scratch().filePath(QStringLiteral("Level9"));
    // The rewrite compares against a file that exists, so one is put there before the timing
    // starts.
    if (writeFileWhole(path, level.bytes()).isError()) {
        state.SkipWithError("writeFileWhole failed");
        return;
    }
    const LoadedLevel loaded{level.cells, true, level.title};
    for (auto _ : state) {
        // The file holds just what loaded describes, and the lambda hands the stored record back
        // unchanged. Each rewrite therefore leaves the same content, and the next iteration's
        // comparison matches again.
        const RewriteResult result = rewriteLevel(path, loaded, level.cells, level.title,
                                                  [](const LevelRecord &stored) { return stored; });
        // A rewrite that gave up before writing would look fast, so any other outcome ends the
        // run.
        if (result.outcome != RewriteOutcome::Written) {
            state.SkipWithError("rewriteLevel failed");
            break;
        }
    }
}
BENCHMARK(BM_rewriteLevel)->Unit(benchmark::kMicrosecond);

// The formatting alone, to tell it from the file work.
void BM_writeLevel_formatOnly(benchmark::State &state)
{
    const SampleLevel level;
    for (auto _ : state) {
        QByteArray bytes = level.bytes();
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_writeLevel_formatOnly)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes written over the file in place.
void BM_writeLevel_floor_write(benchmark::State &state)
{
    const QByteArray bytes = SampleLevel().bytes();
    const QString path = scratch().filePath(QStringLiteral("written-raw"));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        // Closing pushes out what QFile still buffers, so the write itself falls within the
        // timing. Nothing here forces the data to the disk.
        file.close();
    }
}
BENCHMARK(BM_writeLevel_floor_write)->Unit(benchmark::kMicrosecond);

// A second floor: the least an all-or-nothing replace costs, a new file flushed to the disk and renamed
// over the old one.
void BM_writeLevel_floor_fsyncRename(benchmark::State &state)
{
    const QByteArray bytes = SampleLevel().bytes();
    const QByteArray path = QFile::encodeName(scratch().filePath(QStringLiteral("written-durable")));
    // The new file lies beside the old one because rename works only within one file system.
    const QByteArray temporary = path + ".new";
    for (auto _ : state) {
        // The order matters: the data is flushed before the rename, so that the final name does
        // not come to stand for a file whose contents have yet to reach the disk.
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A short write counts as a failure too, since a partial file must not be renamed into
        // place.
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
            state.SkipWithError("raw write failed");
            break;
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.constData(), path.constData());
    }
}
BENCHMARK(BM_writeLevel_floor_fsyncRename)->Unit(benchmark::kMicrosecond);

// 999 level files, the most probing ever counts.
QString fullPack()
{
    static const QString folder = [] {
        const QString path = scratch().filePath(QStringLiteral("pack"));
        QDir().mkpath(path);
        const QByteArray bytes = SampleLevel().bytes();
        // Numbered from 1 without a gap, because the floors stop at the first number they cannot
        // find.
        for (int n = 1; n <= MaxLevelNumber; ++n) {
            QFile out(QDir(path).filePath(levelFileName(n)));
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
        }
        return path;
    }();
    return folder;
}

void BM_probeLevels(benchmark::State &state)
{
    const QDir dir(fullPack());
    for (auto _ : state) {
        const ProbeResult result = probeLevels(dir, ProbeRule::StopAtUnopenable, 0);
        // Stopping early would pass for speed, so the count must reach the whole pack.
        if (result.count != MaxLevelNumber) {
            state.SkipWithError("probing did not count 999 levels");
            break;
        }
    }
}
BENCHMARK(BM_probeLevels)->Unit(benchmark::kMicrosecond);

void BM_probeLevels_floor_stat(benchmark::State &state)
{
    const QByteArray folder = QFile::encodeName(fullPack());
    char path[4096];
    for (auto _ : state) {
        int count = 0;
        for (int n = 1; n <= MaxLevelNumber; ++n) {
            // The pattern must give the same names as levelFileName gave the pack; otherwise the
            // loop would end at n = 1 after a single call. snprintf cuts an overlong path rather
            // than overrunning the buffer.
            std::snprintf(path, sizeof path, "%s/Level%d", folder.constData(), n);
            struct stat info;
            if (::stat(path, &info) != 0)
                break;
            // Holds the last number found: were Level3 missing, the loop would leave with 2.
            count = n;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_probeLevels_floor_stat)->Unit(benchmark::kMicrosecond);

void BM_probeLevels_floor_openClose(benchmark::State &state)
{
    const QByteArray folder = QFile::encodeName(fullPack());
    char path[4096];
    for (auto _ : state) {
        int count = 0;
        for (int n = 1; n <= MaxLevelNumber; ++n) {
            std::snprintf(path, sizeof path, "%s/Level%d", folder.constData(), n);
            // Unlike stat, opening also tests the permission to read, which makes this the dearer
            // of the two floors.
            const int fd = ::open(path, O_RDONLY);
            if (fd < 0)
                break;
            ::close(fd);
            count = n;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_probeLevels_floor_openClose)->Unit(benchmark::kMicrosecond);

// Initialised at program start for the sake of the calls. The names must be those BENCHMARK
// registers; adding Iterations or Arg to one would append to its name. The chain goes on only
// while each call returns true.
const bool paired = bench::addPairing("BM_readLevel", "BM_readLevel_floor_readAll")
                    && bench::addPairing("BM_writeLevel", "BM_writeLevel_floor_write")
                    && bench::addPairing("BM_writeLevel", "BM_writeLevel_floor_fsyncRename")
                    && bench::addPairing("BM_probeLevels", "BM_probeLevels_floor_stat")
                    && bench::addPairing("BM_probeLevels", "BM_probeLevels_floor_openClose");

} // namespace
