// SPDX-License-Identifier: MIT
// Packs of 999 levels: a folder packed, a pack read and checked, and a pack imported into a folder.
#include "benchboards.h"

#include "levelfile.h"
#include "levelfolder.h"
#include "packfile.h"
#include "packtool.h"
#include "recordrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace brumlo;

// Level1 to Level999: the serpentine maze under a title of its own, a third of them with a record.
const QTemporaryDir &authorFolder()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        for (int number = 1; number <= MaxLevelNumber; ++number) {
            const QString title = QStringLiteral("Змейка %1").arg(number);
            const LevelRecord record(RunTime{1, qint16(number % 60), qint16(number % 10)}, QStringLiteral("Игрок"));
            const QByteArray bytes = levelFileBytes(bench::serpentineBoard().Cells, title,
                                                    number % 3 == 0 ? &record : nullptr);
            QFile file(dir.filePath(levelFileName(number)));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
        return true;
    }();
    Q_UNUSED(written);
    return dir;
}

levelcheck::PackDetails details()
{
    levelcheck::PackDetails d;
    d.title = QStringLiteral("Змейки");
    d.author = QStringLiteral("Автор");
    d.licence = QStringLiteral("CC-BY-4.0");
    return d;
}

const QString &packPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("snakes.brumlopack"));
        levelcheck::makePack(authorFolder().path(), file, details());
        return file;
    }();
    return path;
}

// The folder checked (every level read, its board checked and its walk measured), packed and written.
void BM_pack_999(benchmark::State &state)
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("p.brumlopack"));
    for (auto _ : state) {
        if (levelcheck::makePack(authorFolder().path(), file, details()).status != 0) {
            state.SkipWithError("the folder was not packed");
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_pack_999)->Unit(benchmark::kMillisecond);

// The archive read whole and its manifest and digests checked: what the game does before it installs.
void BM_readPack_999(benchmark::State &state)
{
    for (auto _ : state) {
        const PackRead read = readPack(packPath());
        if (!read.pack || read.pack->levels.size() != MaxLevelNumber) {
            state.SkipWithError("the pack did not read");
            break;
        }
    }
}
BENCHMARK(BM_readPack_999)->Unit(benchmark::kMillisecond);

// check PACK: the pack read, then every level judged as check judges a folder's.
void BM_checkPack_999(benchmark::State &state)
{
    for (auto _ : state) {
        if (levelcheck::checkPack(packPath()).status != 0) {
            state.SkipWithError("the pack did not check");
            break;
        }
    }
}
BENCHMARK(BM_checkPack_999)->Unit(benchmark::kMillisecond);

// import PACK FOLDER into an empty folder: every level written under its lock through the safe write.
void BM_importPack_999(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        if (levelcheck::importPack(packPath(), folder->path()).status != 0) {
            state.SkipWithError("the pack was not imported");
            break;
        }
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_importPack_999)->Unit(benchmark::kMillisecond);

} // namespace
