// SPDX-License-Identifier: MIT
// painter.h: paints a board from its tile pictures onto a persistent off-screen surface.
#pragma once

#include "board.h"
#include "pictures.h"
#include "twips.h"

#include <QImage>
#include <QList>
#include <QPoint>

#include <optional>

class QPainter;
class QRect;

namespace brumlo {

// The tile pictures by the cell code they are painted for, plus the trail overlay.
struct TileSet
{
    QImage wall;
    QImage wwWay;
    QImage start;
    QImage finish;
    QImage whiteWall;
    QImage beton;
    QImage yellowPath;

    static TileSet forProgram(Program program);
};

// The game window's back colour, which shows where a cell has no picture.
constexpr QRgb GameBackColour = qRgb(64, 64, 64);

constexpr int TilePixels = 16;
constexpr int BoardPixels = BoardSize * TilePixels;
// The surface covers exactly the board: its corner is the tile corner of cell (0, 0).
constexpr QPoint BoardOrigin = twipsPoint(tileLeftTwips(0), tileLeftTwips(0));

// A surface of the board's size in the painter's pixel format.
QImage makeBoardSurface();

// Erases the surface to the background, paints each cell's tile in column order and the trail overlay on
// top of it. A code without a picture leaves the background. Returns the start cell met last in that
// order (greatest x, then greatest y), or nothing when the board holds no start.
std::optional<QPoint> paintBoard(QImage &surface, QRgb background, const Board &board, const TileSet &tiles);

// Paints the board straight onto a window, as paintBoard paints it onto a surface whose corner is at
// origin, but only the cells that meet dirty (both in the painter's coordinates): each one's tile, then
// the trail overlay. The background under the board, where a code has no picture, is the caller's to fill.
// A window that paints its board from the board itself keeps no surface of its own.
void paintBoardPart(QPainter &painter, QPoint origin, const QRect &dirty, const Board &board, const TileSet &tiles);

// The marks of a route over a board: a picture of the surface's size, clear but for a round pink dot,
// edged in black, in the middle of each cell of the route. No tile has that colour or shape, so the marks
// never pass for a tile. Drawn over a painted surface (QPainter's source-over).
QImage routeMarks(const QList<QPoint> &route);

} // namespace brumlo
