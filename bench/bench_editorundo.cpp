// SPDX-License-Identifier: MIT
// The editor's undo history: the heap that 10,000 one-cell steps hold (aim: 2 MiB at most), and undo and
// redo of a step that changed every cell of the board, each timed with the repaint it brings (aim: 1 ms at
// the 99th percentile, 6 % of a frame).
#include "benchsummary.h"

#include "board.h"
#include "editorwindow.h"
#include "keycodes.h"
#include "levelfile.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <malloc.h>

#include <chrono>

namespace {

using namespace brumlo;
using Clock = std::chrono::steady_clock;

constexpr int OneCellSteps = 10000;
constexpr double MiB = 1024.0 * 1024.0;

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Walks the cursor over the inside of the board row by row and paints every cell it passes; each pass
// uses the next of the three wall brushes, so that every click changes its cell and is one step.
void paintOneCellSteps(EditorWindow &window, int steps)
{
    int x = 1;
    int y = 1;
    int direction = 1;
    int pass = 0;
    for (int step = 0; step < steps; ++step) {
        window.Picture1_KeyDown(VirtualKey::Digit1 + pass % 3);
        window.Zabor_Click();
        if ((direction > 0 && x == 17) || (direction < 0 && x == 1)) {
            direction = -direction;
            if (y == 17) {
                for (; y > 1; --y)
                    window.Picture1_KeyDown(VirtualKey::Up);
                ++pass;
            } else {
                window.Picture1_KeyDown(VirtualKey::Down);
                ++y;
            }
        } else {
            window.Picture1_KeyDown(direction > 0 ? VirtualKey::Right : VirtualKey::Left);
            x += direction;
        }
    }
}

void BM_undoHistory_10000OneCellSteps(benchmark::State &state)
{
    QTemporaryDir dir;
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ScriptedPrompts prompts;
        EditorWindow window(prompts, QDir(dir.path()));
        window.Form_Load();
        malloc_trim(0);
        const size_t before = heapInUse();
        state.ResumeTiming();
        paintOneCellSteps(window, OneCellSteps);
        state.PauseTiming();
        const size_t after = heapInUse();
        if (window.undoStack()->count() != OneCellSteps) {
            state.SkipWithError("not one step per painted cell");
            break;
        }
        bytes = double(after - before);
        state.ResumeTiming();
    }
    state.counters["MiB"] = bytes / MiB;
    state.counters["bytes per step"] = bytes / OneCellSteps;
    state.counters["aim MiB"] = 2;
}
BENCHMARK(BM_undoHistory_10000OneCellSteps)->Iterations(3)->Unit(benchmark::kMillisecond);

double elapsedNs(Clock::time_point from, Clock::time_point to)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count());
}

enum class WholeBoard { Load, Reset };

// A step that changed all 361 cells, undone and redone in turn: a load that also replaced the title, the
// path line and the caption, or «Сброс» after that load, which changes the cells alone.
void undoRedoWholeBoard(benchmark::State &state, WholeBoard kind, const std::string &name)
{
    QTemporaryDir dir;
    Grid concrete;
    concrete.fill(CellConcrete);
    {
        QFile file(dir.filePath(QStringLiteral("Level1")));
        file.open(QIODevice::WriteOnly);
        file.write(levelFileBytes(concrete, QStringLiteral("Бетон")));
    }
    ScriptedPrompts prompts;
    EditorWindow window(prompts, QDir(dir.path()));
    window.Form_Load();
    window.show();
    QApplication::processEvents();
    prompts.fileAnswers = {FileChoice{false, dir.filePath(QStringLiteral("Level1"))}};
    window.Command1_Click();
    QApplication::processEvents();
    if (window.board().Cells != concrete || window.undoStack()->count() != 1) {
        state.SkipWithError("the load did not take the board");
        return;
    }
    Board initial;
    initialiseBoard(initial);
    const Grid before = kind == WholeBoard::Load ? initial.Cells : concrete;
    const Grid after = kind == WholeBoard::Load ? concrete : initial.Cells;
    if (kind == WholeBoard::Reset) {
        window.cmdRestart_Click();
        QApplication::processEvents();
    }
    bool undo = true;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        undo ? window.undoStep() : window.redoStep();
        const Clock::time_point handled = Clock::now();
        QApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        const Clock::time_point painted = Clock::now();
        state.PauseTiming();
        bench::addFrameSample(name, elapsedNs(start, painted));
        bench::addFrameSample(name + " (handler)", elapsedNs(start, handled));
        const bool right = window.board().Cells == (undo ? before : after);
        if (!right) {
            state.SkipWithError("undo or redo did not bring the board back");
            state.ResumeTiming();
            break;
        }
        undo = !undo;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_undoRedo_wholeBoardLoad(benchmark::State &state)
{
    undoRedoWholeBoard(state, WholeBoard::Load, "undo or redo of a load, 361 cells and 3 texts + paint");
}
BENCHMARK(BM_undoRedo_wholeBoardLoad)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_undoRedo_wholeBoardReset(benchmark::State &state)
{
    undoRedoWholeBoard(state, WholeBoard::Reset, "undo or redo of a reset, 361 cells + paint");
}
BENCHMARK(BM_undoRedo_wholeBoardReset)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// 1 ms of a 16.7 ms frame.
constexpr double MillisecondShare = 1e6 / bench::FrameNanoseconds;
const bool aims = bench::addFrameAim("undo or redo of a load, 361 cells and 3 texts + paint", MillisecondShare)
                  && bench::addFrameAim("undo or redo of a load, 361 cells and 3 texts + paint (handler)", MillisecondShare)
                  && bench::addFrameAim("undo or redo of a reset, 361 cells + paint", MillisecondShare);

} // namespace
