// SPDX-License-Identifier: MIT
#include "boardcheck.h"

#include "hintsearch.h"
#include "moverules.h"

#include <algorithm>

namespace brumlo {

namespace {

QList<QPoint> cellsHolding(const Grid &cells, qint16 code)
{
    // Column by column, each top to bottom: the painter's order, in which the last start wins.
    QList<QPoint> found;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (cells.at(x, y) == code)
                found.append(QPoint(x, y));
        }
    }
    return found;
}

} // namespace

bool BoardFinding::isError() const
{
    switch (kind) {
    case BoardFindingKind::NoStart:
    case BoardFindingKind::StartOnRing:
    case BoardFindingKind::NoFinish:
    case BoardFindingKind::FinishUnreachable:
        return true;
    case BoardFindingKind::SeveralStarts:
    case BoardFindingKind::UnusedStartOnRing:
    case BoardFindingKind::FinishOnRing:
        break;
    }
    return false;
}

bool BoardCheck::playable() const
{
    return std::none_of(findings.begin(), findings.end(), [](const BoardFinding &f) { return f.isError(); });
}

bool onOuterRing(QPoint cell)
{
    return onBoard(cell.x(), cell.y()) && !avatarCanStand(cell.x(), cell.y());
}

BoardCheck checkBoard(const Grid &cells)
{
    BoardCheck check;
    check.starts = cellsHolding(cells, CellStart);
    check.finishes = cellsHolding(cells, CellFinish);

    if (check.starts.isEmpty()) {
        check.findings.append({BoardFindingKind::NoStart, {}});
    } else {
        check.start = check.starts.last();
        if (check.starts.size() > 1)
            check.findings.append({BoardFindingKind::SeveralStarts, *check.start});
        for (const QPoint cell : check.starts) {
            if (onOuterRing(cell)) {
                check.findings.append(
                    {cell == *check.start ? BoardFindingKind::StartOnRing : BoardFindingKind::UnusedStartOnRing, cell});
            }
        }
    }

    if (check.finishes.isEmpty()) {
        check.findings.append({BoardFindingKind::NoFinish, {}});
        return check;
    }
    for (const QPoint cell : check.finishes) {
        if (onOuterRing(cell))
            check.findings.append({BoardFindingKind::FinishOnRing, cell});
    }
    if (!check.start || onOuterRing(*check.start))
        return check;
    check.shortestWalk = shortestWalk(cells, *check.start);
    if (!check.shortestWalk)
        check.findings.append({BoardFindingKind::FinishUnreachable, *check.start});
    return check;
}

std::optional<int> shortestWalk(const Grid &cells, QPoint start)
{
    // The game's moves put to the hint search: every cell the avatar walks on is floor to the wave
    // (other starts and codes without a picture too), a cell it cannot stand on or is sent back from is
    // wall, and the search spreads from the start mark, put on the avatar's cell.
    Board board;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const Step step = stepOnto(cells.at(x, y));
            qint16 searched = CellPath;
            if (!avatarCanStand(x, y) || step == Step::BackToStart)
                searched = CellWall;
            else if (step == Step::Finish)
                searched = CellFinish;
            board.Cells.set(x, y, searched);
        }
    }
    board.Cells.set(start.x(), start.y(), CellStart);
    board.Wave.set(start.x(), start.y(), WaveStartMark);

    // The search seeds the start's neighbours without looking for a finish among them.
    for (const QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        const QPoint next = start + step;
        if (board.Cells.at(next.x(), next.y()) == CellFinish)
            return 1;
    }
    const HintResult hint = runHintSearch(board);
    if (!hint.found)
        return std::nullopt;
    // The finish was met from a front cell HitValue / 2 steps from the start: one more step onto it.
    return hint.HitValue / 2 + 1;
}

} // namespace brumlo
