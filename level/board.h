// SPDX-License-Identifier: MIT
// board.h: the 19 x 19 board shared by the game and the editor, its cell codes and its clearings.
#pragma once

#include <QPoint>
#include <QtGlobal>

#include <array>
#include <optional>

namespace brumlo {

constexpr int BoardSize = 19;
constexpr int BoardCellCount = BoardSize * BoardSize;

// Codes held in Cells. Any other value is kept as read, gets no picture and can be walked on.
constexpr qint16 CellPath = 0;
constexpr qint16 CellStart = 111;
constexpr qint16 CellFinish = 222;
constexpr qint16 CellConcrete = 253;
constexpr qint16 CellWhiteWall = 254;
constexpr qint16 CellWall = 255;

// Fixed marks of the hint search's working grids.
constexpr qint16 WaveStartMark = 8888;
constexpr qint16 WaveFinishMark = 9999;
constexpr qint16 TrailMark = 255;

constexpr bool isWall(qint16 code)
{
    return code == CellConcrete || code == CellWhiteWall || code == CellWall;
}

constexpr bool onBoard(int x, int y)
{
    return x >= 0 && x < BoardSize && y >= 0 && y < BoardSize;
}

// A 19 x 19 grid of signed 16-bit values indexed (x, y), x to the right, y downwards.
// Every access is range-tested: an index outside 0..18 throws std::out_of_range.
class Grid
{
public:
    Grid() { m_values.fill(0); }

    qint16 at(int x, int y) const { return m_values[index(x, y)]; }
    void set(int x, int y, qint16 value) { m_values[index(x, y)] = value; }
    void fill(qint16 value) { m_values.fill(value); }

    bool operator==(const Grid &other) const = default;

private:
    // Inline because the hint search reads the board hundreds of thousands of times per run.
    static int index(int x, int y)
    {
        if (!onBoard(x, y)) [[unlikely]]
            throwOutOfRange(x, y);
        return x * BoardSize + y;
    }
    [[noreturn]] static void throwOutOfRange(int x, int y);

    std::array<qint16, BoardCellCount> m_values;
};

struct Board
{
    Grid Cells;
    Grid Wave;
    Grid Trail;
};

// Walled ring, open floor inside, start at (1, 1), finish at (17, 17), wave marks in place.
void initialiseBoard(Board &board);

// The game's board clearing without its repaint: Wave and Trail zeroed, the two wave marks restored.
void clearHintGrids(Board &board);

// The editor's board clearing without its repaint: as the game's, and (1, 1) and (17, 17)
// become the start and the finish again whatever they held.
void clearEditorBoard(Board &board);

// The start cell met last in column order (greatest x, then greatest y), as the painter meets them:
// where the game puts the avatar.
std::optional<QPoint> lastStartCell(const Grid &cells);

} // namespace brumlo
