// SPDX-License-Identifier: MIT
// The painter on its heaviest board, against copying the same pixels with one memcpy.
#include "benchsummary.h"

#include "board.h"
#include "painter.h"

#include <QColor>

#include <cstring>
#include <vector>

namespace {

using namespace brumlo;

constexpr qint16 KnownCodes[] = {CellWall, CellPath, CellStart, CellFinish, CellWhiteWall, CellConcrete};

// Every cell holds a code with a picture and every other cell carries the route overlay: 361 tiles
// and 181 overlays, the most picture copies a board can ask for short of a route on every cell.
Board fullBoardWithRoute()
{
    Board board;
    initialiseBoard(board);
    for (int x = 1; x < BoardSize - 1; ++x) {
        for (int y = 1; y < BoardSize - 1; ++y)
            board.Cells.set(x, y, KnownCodes[(x * 7 + y * 3) % 6]);
    }
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if ((x + y) % 2 == 0)
                board.Trail.set(x, y, TrailMark);
        }
    }
    return board;
}

int overlayCount(const Board &board)
{
    int count = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y)
            count += board.Trail.at(x, y) == TrailMark;
    }
    return count;
}

constexpr size_t TileBytes = TilePixels * TilePixels * 4;

void BM_paintBoard(benchmark::State &state)
{
    const Board board = fullBoardWithRoute();
    const TileSet tiles = TileSet::forProgram(Program::Game);
    QImage surface = makeBoardSurface();
    const QRgb background = qRgb(64, 64, 64);
    for (auto _ : state) {
        auto spawn = paintBoard(surface, background, board, tiles);
        benchmark::DoNotOptimize(spawn);
        benchmark::DoNotOptimize(surface.constBits());
    }
    const int copies = BoardCellCount + overlayCount(board);
    state.counters["tiles"] = copies;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copies * TileBytes));
}
BENCHMARK(BM_paintBoard)->Unit(benchmark::kMicrosecond);

// The floor: the same number of tile pixels, 16 x 16 x 4 bytes each, in one memcpy between two buffers.
void BM_paintBoard_floor_memcpy(benchmark::State &state)
{
    const Board board = fullBoardWithRoute();
    const size_t bytes = size_t(BoardCellCount + overlayCount(board)) * TileBytes;
    std::vector<unsigned char> from(bytes, 0x5a);
    std::vector<unsigned char> to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_paintBoard_floor_memcpy)->Unit(benchmark::kMicrosecond);

const bool paired = bench::addPairing("BM_paintBoard", "BM_paintBoard_floor_memcpy", 3.0);

} // namespace
