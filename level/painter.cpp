#include "painter.h"

#include <cstring>

namespace brumlo {

namespace {

constexpr QImage::Format SurfaceFormat = QImage::Format_RGB32;

QImage asTile(const QImage &picture)
{
    return picture.convertToFormat(SurfaceFormat);
}

// Tiles are opaque and the surface is exactly the board, so a tile is sixteen row copies.
void blit(QImage &surface, const QImage &tile, int left, int top)
{
    const int width = qMin(tile.width(), surface.width() - left);
    const int height = qMin(tile.height(), surface.height() - top);
    if (width <= 0 || height <= 0)
        return;
    const qsizetype rowBytes = qsizetype(width) * 4;
    for (int row = 0; row < height; ++row) {
        std::memcpy(surface.scanLine(top + row) + qsizetype(left) * 4, tile.constScanLine(row), rowBytes);
    }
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

    std::optional<QPoint> lastStart;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const qint16 code = board.Cells.at(x, y);
            if (const QImage *tile = tileFor(code, tiles))
                blit(surface, *tile, x * TilePixels, y * TilePixels);
            if (code == CellStart)
                lastStart = QPoint(x, y);
            if (board.Trail.at(x, y) == TrailMark)
                blit(surface, tiles.yellowPath, x * TilePixels, y * TilePixels);
        }
    }
    return lastStart;
}

} // namespace brumlo
