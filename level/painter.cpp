// SPDX-License-Identifier: MIT
#include "painter.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstring>

namespace brumlo {

namespace {

constexpr QImage::Format SurfaceFormat = QImage::Format_RGB32;

QImage asTile(const QImage &picture)
{
    return picture.convertToFormat(SurfaceFormat);
}

// The surface's rows, addressed from one pointer taken once per paint: scanLine() on a writable image
// checks for sharing on every call, and those checks cost more than the copies themselves.
struct Target
{
    uchar *bits;
    qsizetype stride;
    int width;
    int height;
};

// Tiles are opaque and the surface is exactly the board, so a tile is sixteen row copies.
void blit(const Target &surface, const QImage &tile, int left, int top)
{
    const int width = qMin(tile.width(), surface.width - left);
    const int height = qMin(tile.height(), surface.height - top);
    if (width <= 0 || height <= 0)
        return;
    const uchar *from = tile.constBits();
    const qsizetype fromStride = tile.bytesPerLine();
    uchar *to = surface.bits + qsizetype(top) * surface.stride + qsizetype(left) * 4;
    if (width == TilePixels) {
        // The usual whole tile: rows of a fixed length, which the compiler copies without a call.
        for (int row = 0; row < height; ++row, from += fromStride, to += surface.stride)
            std::memcpy(to, from, TilePixels * 4);
        return;
    }
    const qsizetype rowBytes = qsizetype(width) * 4;
    for (int row = 0; row < height; ++row, from += fromStride, to += surface.stride)
        std::memcpy(to, from, rowBytes);
}

const QImage *tileFor(qint16 code, const TileSet &tiles)
{
    switch (code) {
    case CellWall: return &tiles.wall;
    case CellPath: return &tiles.wwWay;
    case CellStart: return &tiles.start;
    case CellFinish: return &tiles.finish;
    case CellWhiteWall: return &tiles.whiteWall;
    case CellConcrete: return &tiles.beton;
    default: return nullptr;
    }
}

} // namespace

TileSet TileSet::forProgram(Program program)
{
    return TileSet{
        asTile(pictures::wall(program)),
        asTile(pictures::wwWay()),
        asTile(pictures::start()),
        asTile(pictures::finish()),
        asTile(pictures::whiteWall()),
        asTile(pictures::beton()),
        asTile(pictures::yellowPath()),
    };
}

QImage makeBoardSurface()
{
    return QImage(BoardPixels, BoardPixels, SurfaceFormat);
}

std::optional<QPoint> paintBoard(QImage &surface, QRgb background, const Board &board, const TileSet &tiles)
{
    if (surface.format() != SurfaceFormat)
        surface = surface.convertToFormat(SurfaceFormat);
    surface.fill(background);
    const Target target{surface.bits(), surface.bytesPerLine(), surface.width(), surface.height()};

    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const qint16 code = board.Cells.at(x, y);
            if (const QImage *tile = tileFor(code, tiles))
                blit(target, *tile, x * TilePixels, y * TilePixels);
            if (board.Trail.at(x, y) == TrailMark)
                blit(target, tiles.yellowPath, x * TilePixels, y * TilePixels);
        }
    }
    return lastStartCell(board.Cells);
}

void paintBoardPart(QPainter &painter, QPoint origin, const QRect &dirty, const Board &board, const TileSet &tiles)
{
    const QRect cells = dirty.translated(-origin);
    if (cells.isEmpty())
        return;
    // Rounding towards minus infinity: a dirty part left of or above the board starts at no cell.
    const auto cellOf = [](int pixel) { return pixel >= 0 ? pixel / TilePixels : -1 - (-1 - pixel) / TilePixels; };
    const int left = std::max(0, cellOf(cells.left()));
    const int right = std::min(BoardSize - 1, cellOf(cells.right()));
    const int top = std::max(0, cellOf(cells.top()));
    const int bottom = std::min(BoardSize - 1, cellOf(cells.bottom()));
    for (int x = left; x <= right; ++x) {
        for (int y = top; y <= bottom; ++y) {
            const QPoint corner = origin + QPoint(x * TilePixels, y * TilePixels);
            if (const QImage *tile = tileFor(board.Cells.at(x, y), tiles))
                painter.drawImage(corner, *tile);
            if (board.Trail.at(x, y) == TrailMark)
                painter.drawImage(corner, tiles.yellowPath);
        }
    }
}

QImage routeMarks(const QList<QPoint> &route)
{
    QImage marks(BoardPixels, BoardPixels, QImage::Format_ARGB32_Premultiplied);
    marks.fill(Qt::transparent);
    // A disc of about seven pixels across on the tile's middle, its outermost pixels black.
    constexpr int Middle = TilePixels / 2;
    constexpr int InnerSquared = 8;
    constexpr int OuterSquared = 15;
    const QRgb fill = qRgb(255, 40, 160);
    const QRgb edge = qRgb(0, 0, 0);
    for (const QPoint cell : route) {
        if (!onBoard(cell.x(), cell.y()))
            continue;
        for (int dy = -4; dy <= 3; ++dy) {
            QRgb *line = reinterpret_cast<QRgb *>(marks.scanLine(cell.y() * TilePixels + Middle + dy));
            for (int dx = -4; dx <= 3; ++dx) {
                // Measured from the middle of the four centre pixels, so that the disc is symmetric.
                const int distance = (2 * dx + 1) * (2 * dx + 1) + (2 * dy + 1) * (2 * dy + 1);
                if (distance <= 4 * InnerSquared)
                    line[cell.x() * TilePixels + Middle + dx] = fill;
                else if (distance <= 4 * OuterSquared)
                    line[cell.x() * TilePixels + Middle + dx] = edge;
            }
        }
    }
    return marks;
}

} // namespace brumlo
