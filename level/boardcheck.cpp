// SPDX-License-Identifier: MIT
#include "boardcheck.h"

#include "moverules.h"

#include <algorithm>
#include <array>

namespace brumlo {

namespace {

// Judges whether a board can be played. The grid is scanned for starts and finishes, faults are
// recorded as findings in the order starts, finishes, walk, and a breadth-first search then looks
// for the shortest route from the start in use. That search runs only when a finish exists and the
// start is off the outer ring. Playability is derived from the findings alone, so warnings do not
// prevent it.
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
    // A kind added without a case here falls through to false and so counts as a warning.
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
    // A cell off the board is not on the ring either, so both tests are needed.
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
        // With starts at (3, 9) and (5, 2) this picks (5, 2), since column 5 is scanned after
        // column 3.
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
    // Such a start already has its own error, so no unreachable finish is reported on top of it.
    if (!check.start || onOuterRing(*check.start))
        return check;
    if (std::optional<QList<QPoint>> route = shortestRoute(cells, *check.start)) {
        // The size is taken before the list is moved from; it equals the number of moves because
        // the route leaves the start out.
        check.shortestWalk = int(route->size());
        check.route = std::move(*route);
    }
    if (!check.shortestWalk)
        check.findings.append({BoardFindingKind::FinishUnreachable, *check.start});
    return check;
}

std::optional<QList<QPoint>> shortestRoute(const Grid &cells, QPoint start)
{
    // A breadth-first search over the cells the avatar can stand on, each reached from the cell it was
    // first met from; the search ends at the first finish a step reaches.
    if (!avatarCanStand(start.x(), start.y()))
        return std::nullopt;
    std::array<qint16, BoardCellCount> cameFrom;
    cameFrom.fill(-1);
    const auto index = [](QPoint cell) { return cell.x() * BoardSize + cell.y(); };
    std::array<QPoint, BoardCellCount> queue;
    int head = 0;
    int tail = 0;
    queue[tail++] = start;
    // The start is its own predecessor, which marks it as visited and keeps the search from
    // entering it again.
    cameFrom[size_t(index(start))] = qint16(index(start));
    static constexpr QPoint Moves[] = {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)};
    while (head < tail) {
        const QPoint cell = queue[head++];
        for (const QPoint move : Moves) {
            const QPoint next = cell + move;
            // The standing test must come first: it keeps cells off the board from being used as
            // an index.
            if (!avatarCanStand(next.x(), next.y()) || cameFrom[size_t(index(next))] >= 0)
                continue;
            const Step step = stepOnto(cells.at(next.x(), next.y()));
            if (step == Step::BackToStart)
                continue;
            // Set before the cell is queued, so each cell enters the queue at most once and the
            // array cannot overflow. The walk back from a finish needs it as well.
            cameFrom[size_t(index(next))] = qint16(index(cell));
            if (step == Step::Finish) {
                QList<QPoint> route;
                for (QPoint at = next; at != start;) {
                    route.prepend(at);
                    const int from = cameFrom[size_t(index(at))];
                    // Undoes index(): with a BoardSize of 19, cell (2, 3) is stored as 41, and 41
                    // / 19 = 2, 41 % 19 = 3.
                    at = QPoint(from / BoardSize, from % BoardSize);
                }
                return route;
            }
            queue[tail++] = next;
        }
    }
    return std::nullopt;
}

std::optional<int> shortestWalk(const Grid &cells, QPoint start)
{
    const std::optional<QList<QPoint>> route = shortestRoute(cells, start);
    if (!route)
        return std::nullopt;
    return int(route->size());
}

} // namespace brumlo
