// SPDX-License-Identifier: MIT
#include "hintsearch.h"

#include "moverules.h"

namespace brumlo {

namespace {

struct Offset
{
    int dx;
    int dy;
};

// Each phase keeps its own neighbour order; the walk's order decides which of several
// shortest routes gets marked.
constexpr Offset SeedOrder[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};  // left, down, right, up
constexpr Offset SweepOrder[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}}; // left, right, down, up
constexpr Offset WalkOrder[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};  // left, down, right, up

constexpr qint16 LastSweep = 300; // sweep counter 0..300: at most 301 fronts
constexpr qint16 LastWalkStep = 400;

// A cell beside the outer ring has neighbours off the board; those are simply absent.
bool neighbourOf(qint16 x, qint16 y, Offset offset, qint16 &nx, qint16 &ny)
{
    nx = static_cast<qint16>(x + offset.dx);
    ny = static_cast<qint16>(y + offset.dy);
    return onBoard(nx, ny);
}

// Column by column, each top to bottom; every match overwrites the previous one, so the
// last match in that order wins. MarkX and MarkY keep their values when nothing matches.
bool scanForMark(const Grid &wave, qint16 mark, qint16 &MarkX, qint16 &MarkY)
{
    bool seen = false;
    for (qint16 x = 0; x < BoardSize; ++x) {
        for (qint16 y = 0; y < BoardSize; ++y) {
            if (wave.at(x, y) == mark) {
                MarkX = x;
                MarkY = y;
                seen = true;
            }
        }
    }
    return seen;
}

// One front: every interior cell holding FrontValue numbers its untouched open neighbours
// FrontValue + 2. Returns true as soon as a front cell touches a finish: the rest of the
// front is left as it is.
bool sweepFront(Board &board, qint16 FrontValue)
{
    for (qint16 x = 1; x <= BoardSize - 2; ++x) {
        for (qint16 y = 1; y <= BoardSize - 2; ++y) {
            if (board.Wave.at(x, y) != FrontValue)
                continue;
            for (const Offset offset : SweepOrder) {
                qint16 nx = 0;
                qint16 ny = 0;
                if (!neighbourOf(x, y, offset, nx, ny))
                    continue;
                const qint16 code = board.Cells.at(nx, ny);
                if (waveSpreadsOnto(code) && board.Wave.at(nx, ny) == 0)
                    board.Wave.set(nx, ny, static_cast<qint16>(FrontValue + 2));
                if (stepOnto(code) == Step::Finish)
                    return true;
            }
        }
    }
    return false;
}

// One step back along the numbers: the first neighbour holding target is marked and becomes
// the current cell; with none, the walk stays where it is.
void walkStep(Board &board, qint16 target, qint16 &MarkX, qint16 &MarkY, QList<QPoint> &trail)
{
    for (const Offset offset : WalkOrder) {
        qint16 nx = 0;
        qint16 ny = 0;
        if (!neighbourOf(MarkX, MarkY, offset, nx, ny))
            continue;
        if (board.Wave.at(nx, ny) == target) {
            board.Trail.set(nx, ny, TrailMark);
            trail.append(QPoint(nx, ny));
            MarkX = nx;
            MarkY = ny;
            return;
        }
    }
}

} // namespace

HintResult runHintSearch(Board &board)
{
    HintResult result;
    qint16 MarkX = 0;
    qint16 MarkY = 0;

    // Without a start mark there is nothing to seed from. The sweeps still run over Wave as it
    // stands; on a cleared board it holds no front number, so the run ends in the failure box.
    if (scanForMark(board.Wave, WaveStartMark, MarkX, MarkY)) {
        // A finish beside the mark is deliberately not looked for here: only a numbered cell
        // can meet it.
        for (const Offset offset : SeedOrder) {
            qint16 nx = 0;
            qint16 ny = 0;
            if (neighbourOf(MarkX, MarkY, offset, nx, ny) && waveSpreadsOnto(board.Cells.at(nx, ny)))
                board.Wave.set(nx, ny, 2);
        }
    }

    qint16 FrontValue = 0;
    for (qint16 sweep = 0; sweep <= LastSweep; ++sweep) {
        FrontValue = static_cast<qint16>(FrontValue + 2);
        if (sweepFront(board, FrontValue)) {
            result.found = true;
            result.HitValue = FrontValue;
            break;
        }
    }

    if (!result.found) {
        result.failureCode = board.Cells.at(BoardSize - 2, BoardSize - 2);
        return result;
    }

    // The walk starts on the finish mark. Should a board have none, MarkX and MarkY still hold
    // the start mark's cell and the walk starts there; it cannot leave the grid either way.
    scanForMark(board.Wave, WaveFinishMark, MarkX, MarkY);

    qint16 target = result.HitValue;
    walkStep(board, target, MarkX, MarkY, result.trail);
    for (qint16 step = 0; step <= LastWalkStep; ++step) {
        target = static_cast<qint16>(target - 2);
        if (target < 2)
            break;
        walkStep(board, target, MarkX, MarkY, result.trail);
    }
    return result;
}

} // namespace brumlo
