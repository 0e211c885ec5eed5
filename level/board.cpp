// SPDX-License-Identifier: MIT
#include "board.h"

#include <stdexcept>
#include <string>

namespace brumlo {

// Resets the board's three grids and finds its start cell; the resets differ in how much of Cells
// they overwrite, from the whole grid down to nothing.
void Grid::throwOutOfRange(int x, int y)
{
    throw std::out_of_range("board index (" + std::to_string(x) + ", " + std::to_string(y)
                            + ") outside 0..18");
}

void initialiseBoard(Board &board)
{
    board.Cells.fill(0);
    board.Wave.fill(0);
    board.Trail.fill(0);
    board.Cells.set(1, 1, CellStart);
    board.Cells.set(17, 17, CellFinish);
    board.Wave.set(1, 1, WaveStartMark);
    board.Wave.set(17, 17, WaveFinishMark);
    for (int k = 0; k < BoardSize; ++k) {
        board.Cells.set(0, k, CellWall);
        board.Cells.set(k, 0, CellWall);
        board.Cells.set(BoardSize - 1, k, CellWall);
        board.Cells.set(k, BoardSize - 1, CellWall);
    }
}

void clearHintGrids(Board &board)
{
    board.Wave.fill(0);
    board.Trail.fill(0);
    // The marks go in after the fill, which would zero them.
    board.Wave.set(1, 1, WaveStartMark);
    board.Wave.set(17, 17, WaveFinishMark);
}

void clearEditorBoard(Board &board)
{
    clearHintGrids(board);
    // Cells elsewhere keep their codes, so a second start placed on another cell survives.
    board.Cells.set(1, 1, CellStart);
    board.Cells.set(17, 17, CellFinish);
}

std::optional<QPoint> lastStartCell(const Grid &cells)
{
    std::optional<QPoint> lastStart;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            // Each match replaces the one before, so starts at (1, 1) and (3, 2) give (3, 2); a
            // grid without one gives nullopt.
            if (cells.at(x, y) == CellStart)
                lastStart = QPoint(x, y);
        }
    }
    return lastStart;
}

} // namespace brumlo
