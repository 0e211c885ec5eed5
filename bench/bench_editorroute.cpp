// SPDX-License-Identifier: MIT
// The editor's live route: from a change of the board to the painted status line and route marks (F6 on),
// on the boards that cost the search most: the longest corridor, opened and closed at its last gap, and an
// open board whose finish is walled in on three sides, its fourth side opened and closed. Median and 99th
// percentile as a share of a frame (aim: under 16 ms at the 99th percentile).
#include "benchsummary.h"

#include "board.h"
#include "boardcheck.h"
#include "editorwindow.h"
#include "keycodes.h"
#include "levelfile.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <chrono>

namespace {

using namespace brumlo;
using Clock = std::chrono::steady_clock;

Grid openBoard()
{
    Board board;
    initialiseBoard(board);
    return board.Cells;
}

// Walls in the even columns, each open at one end, the ends alternating: 160 steps from (1, 1) to
// (17, 17), the only way. The gap of column 16 is at (16, 1).
Grid corridor()
{
    Grid cells = openBoard();
    for (int x = 2; x <= 16; x += 2) {
        const int gap = (x / 2) % 2 == 1 ? 17 : 1;
        for (int y = 1; y <= 17; ++y) {
            if (y != gap)
                cells.set(x, y, CellWall);
        }
    }
    return cells;
}

// The finish at (17, 17) walled on its left; its upper side, (17, 16), is the one toggled.
Grid finishInACorner()
{
    Grid cells = openBoard();
    cells.set(16, 17, CellWall);
    return cells;
}

double elapsedNs(Clock::time_point from, Clock::time_point to)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count());
}

// Each iteration toggles one cell between wall and floor with «Стена (Enter)» and «Путь», so that the
// route is found and lost in turn (the search's two dearest ends), and the status line's text and every
// route mark change each time.
void changeToPaint(benchmark::State &state, const Grid &cells, QPoint toggled, const std::string &name)
{
    QTemporaryDir dir;
    {
        QFile file(dir.filePath(QStringLiteral("Level1")));
        file.open(QIODevice::WriteOnly);
        file.write(levelFileBytes(cells, QStringLiteral("Маршрут")));
    }
    ScriptedPrompts prompts;
    EditorWindow window(prompts, QDir(dir.path()));
    window.Form_Load();
    window.setRouteShown(true);
    window.show();
    QApplication::processEvents();
    prompts.fileAnswers = {FileChoice{false, dir.filePath(QStringLiteral("Level1"))}};
    window.Command1_Click();
    for (int x = 1; x < toggled.x(); ++x)
        window.Picture1_KeyDown(VirtualKey::Right);
    for (int y = 1; y < toggled.y(); ++y)
        window.Picture1_KeyDown(VirtualKey::Down);
    QApplication::processEvents();
    auto *status = window.findChild<QLabel *>(QStringLiteral("lblRoute"));
    const QString open = status->text();
    if (window.board().Cells != cells || window.route().isEmpty()) {
        state.SkipWithError("the board did not load with a route");
        return;
    }
    bool close = true;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        close ? window.Zabor_Click() : window.Way_Click();
        const Clock::time_point handled = Clock::now();
        QApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        const Clock::time_point painted = Clock::now();
        state.PauseTiming();
        bench::addFrameSample(name, elapsedNs(start, painted));
        bench::addFrameSample(name + " (handler)", elapsedNs(start, handled));
        if (window.route().isEmpty() != close || (status->text() == open) != !close) {
            state.SkipWithError("the status line did not follow the board");
            state.ResumeTiming();
            break;
        }
        close = !close;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

const char CorridorName[] = "route: a cell of the 160-step corridor toggled + status line and marks painted";
const char CornerName[] = "route: the finish's last open side toggled + status line and marks painted";

void BM_route_longestCorridor(benchmark::State &state)
{
    changeToPaint(state, corridor(), QPoint(16, 1), CorridorName);
}
BENCHMARK(BM_route_longestCorridor)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_route_finishInACorner(benchmark::State &state)
{
    changeToPaint(state, finishInACorner(), QPoint(17, 16), CornerName);
}
BENCHMARK(BM_route_finishInACorner)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The search alone, without a window: the floor of the above.
void BM_route_searchAlone(benchmark::State &state)
{
    const Grid cells = corridor();
    for (auto _ : state)
        benchmark::DoNotOptimize(checkBoard(cells));
}
BENCHMARK(BM_route_searchAlone)->Unit(benchmark::kMicrosecond);

// 16 ms of a 16.7 ms frame.
constexpr double Aim = 16e6 / bench::FrameNanoseconds;
const bool aims = bench::addFrameAim(CorridorName, Aim) && bench::addFrameAim(CornerName, Aim);

} // namespace
