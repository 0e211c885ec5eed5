// SPDX-License-Identifier: MIT
// benchboards.h: the boards the benchmarks share.
#pragma once

#include "board.h"

namespace brumlo::bench {

// Wall columns at x = 2, 4, ..., 16 with a gap alternately at the bottom and the top: one corridor
// snakes from the start at (1, 1) through every odd column to the finish at (17, 17). Its 160 steps
// make the most sweeps a solvable board can ask for.
inline Board serpentineBoard()
{
    Board board;
    initialiseBoard(board);
    for (int x = 2; x <= BoardSize - 3; x += 2) {
        const int gap = (x / 2) % 2 == 1 ? BoardSize - 2 : 1;
        for (int y = 1; y <= BoardSize - 2; ++y) {
            if (y != gap)
                board.Cells.set(x, y, CellWall);
        }
    }
    return board;
}

} // namespace brumlo::bench
