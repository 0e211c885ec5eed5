// SPDX-License-Identifier: MIT
// The editor's level list (F7) on a folder of 999 levels: from the key to the list's rows painted, beside
// the same on a folder of eight levels, a little more than the list shows at once.
#include "benchboards.h"
#include "benchevents.h"
#include "benchsummary.h"

#include "editorwindow.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "levellist.h"
#include "scriptedprompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

using brumlo::bench::PaintWatch;
using brumlo::bench::runEvents;

using namespace brumlo;
using Clock = std::chrono::steady_clock;

// Level1 to Level<count>: the serpentine maze under a title of its own, a third of them with a record.
std::unique_ptr<QTemporaryDir> folderOf(int count)
{
    auto dir = std::make_unique<QTemporaryDir>();
    for (int number = 1; number <= count; ++number) {
        QByteArray bytes = levelFileBytes(bench::serpentineBoard().Cells, QStringLiteral("Змейка %1").arg(number));
        if (number % 3 == 0)
            bytes += QByteArray::number(number % 10) + ',' + QByteArray::number(number % 60) + ",1,\"Игрок\"\r\n";
        QFile file(dir->filePath(levelFileName(number)));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    return dir;
}

// F7's handler on a shown editor, until the list's rows have painted; then the list is closed.
void listFirstPaint(benchmark::State &state, int count)
{
    const std::unique_ptr<QTemporaryDir> dir = folderOf(count);
    ScriptedPrompts prompts;
    EditorWindow window(prompts, QDir(dir->path()));
    window.Form_Load();
    window.show();
    runEvents(20);
    for (auto _ : state) {
        PaintWatch rowPaints;
        const Clock::time_point start = Clock::now();
        window.showLevelList();
        LevelListDialog *list = window.levelList();
        if (!list) {
            state.SkipWithError("F7 opened no list");
            break;
        }
        list->view()->viewport()->installEventFilter(&rowPaints);
        while (rowPaints.paints == 0) {
            QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            if (rowPaints.paints == 0)
                QApplication::processEvents();
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (list->model()->rowCount() != count) {
            state.SkipWithError("the list does not count every level");
            break;
        }
        list->reject();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runEvents(5);
    }
}

void BM_levellist_f7_999(benchmark::State &state)
{
    listFirstPaint(state, MaxLevelNumber);
}
BENCHMARK(BM_levellist_f7_999)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

void BM_levellist_f7_8(benchmark::State &state)
{
    listFirstPaint(state, 8);
}
BENCHMARK(BM_levellist_f7_8)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

// Only the rows on the screen are read and painted: 999 levels cost little more than the count of their
// names.
const bool paired = bench::addPairing("BM_levellist_f7_999", "BM_levellist_f7_8");

} // namespace
