// SPDX-License-Identifier: MIT
// The hint search on the boards that cost it most, against a plain breadth-first search of each.
#include "benchboards.h"
#include "benchsummary.h"

#include "board.h"
#include "hintsearch.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

using namespace brumlo;

Board serpentine()
{
    return bench::serpentineBoard();
}

// The same maze with the finish walled in: all 301 sweeps run and the search fails.
Board serpentineWalledFinish()
{
    Board board = serpentine();
    board.Cells.set(16, 17, CellWall);
    board.Cells.set(17, 16, CellWall);
    return board;
}

constexpr int SerpentineSteps = 9 * 17 + 8 - 1; // open cells of the corridor, start to finish

void runHint(benchmark::State &state, Board board, bool expectFound)
{
    for (auto _ : state) {
        clearHintGrids(board);
        const HintResult result = runHintSearch(board);
        if (result.found != expectFound
            || (expectFound && result.trail.size() != SerpentineSteps - 1)) {
            state.SkipWithError("hint search gave an unexpected route");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}

void BM_hintSearch_serpentine(benchmark::State &state)
{
    runHint(state, serpentine(), true);
}
BENCHMARK(BM_hintSearch_serpentine)->Unit(benchmark::kMicrosecond);

void BM_hintSearch_walledFinish(benchmark::State &state)
{
    runHint(state, serpentineWalledFinish(), false);
}
BENCHMARK(BM_hintSearch_walledFinish)->Unit(benchmark::kMicrosecond);

// The floor: a queue-driven breadth-first search over flat arrays from the start cell to the finish,
// then the route walked back through the parent links and marked. Same passability as the hint: open
// floor is entered, the finish ends the search.
struct PlainBfs
{
    std::array<int16_t, BoardCellCount> parent;
    std::array<int16_t, BoardCellCount> queue;
    std::array<int16_t, BoardCellCount> trail;
    std::array<int16_t, BoardCellCount> cells;

    explicit PlainBfs(const Board &board)
    {
        for (int x = 0; x < BoardSize; ++x) {
            for (int y = 0; y < BoardSize; ++y)
                cells[size_t(x * BoardSize + y)] = board.Cells.at(x, y);
        }
    }

    int run()
    {
        parent.fill(-1);
        trail.fill(0);
        const int start = 1 * BoardSize + 1;
        const int offsets[] = {-BoardSize, BoardSize, 1, -1};
        int head = 0;
        int tail = 0;
        queue[size_t(tail++)] = int16_t(start);
        parent[size_t(start)] = int16_t(start);
        while (head < tail) {
            const int cell = queue[size_t(head++)];
            for (const int offset : offsets) {
                const int next = cell + offset;
                if (next < 0 || next >= BoardCellCount || parent[size_t(next)] >= 0)
                    continue;
                const int16_t code = cells[size_t(next)];
                if (code == CellFinish) {
                    int marked = 0;
                    for (int at = cell; at != start; at = parent[size_t(at)]) {
                        trail[size_t(at)] = TrailMark;
                        ++marked;
                    }
                    return marked;
                }
                if (code == CellPath) {
                    parent[size_t(next)] = int16_t(cell);
                    queue[size_t(tail++)] = int16_t(next);
                }
            }
        }
        return -1;
    }
};

void runBfs(benchmark::State &state, const Board &board, bool expectFound)
{
    PlainBfs bfs(board);
    for (auto _ : state) {
        const int marked = bfs.run();
        if ((marked >= 0) != expectFound || (expectFound && marked != SerpentineSteps - 1)) {
            state.SkipWithError("breadth-first search gave an unexpected route");
            break;
        }
        benchmark::DoNotOptimize(bfs.trail.data());
    }
}

void BM_hintSearch_serpentine_floor_bfs(benchmark::State &state)
{
    runBfs(state, serpentine(), true);
}
BENCHMARK(BM_hintSearch_serpentine_floor_bfs)->Unit(benchmark::kMicrosecond);

void BM_hintSearch_walledFinish_floor_bfs(benchmark::State &state)
{
    runBfs(state, serpentineWalledFinish(), false);
}
BENCHMARK(BM_hintSearch_walledFinish_floor_bfs)->Unit(benchmark::kMicrosecond);

const bool paired = bench::addPairing("BM_hintSearch_serpentine", "BM_hintSearch_serpentine_floor_bfs")
                    && bench::addPairing("BM_hintSearch_walledFinish", "BM_hintSearch_walledFinish_floor_bfs");

} // namespace
