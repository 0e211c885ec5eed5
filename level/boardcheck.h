// SPDX-License-Identifier: MIT
// boardcheck.h: what would spoil a board in play, by the game's own rules: where the avatar starts,
// whether a finish exists and can be reached. Both the level checker and the editor's trial ask it,
// each in its own words.
#pragma once

#include "board.h"

#include <QList>
#include <QPoint>

#include <optional>

namespace brumlo {

enum class BoardFindingKind {
    NoStart,           // error: the game would keep the start of the level played before
    StartOnRing,       // error: the start the game uses lies on the outer ring, where the avatar cannot stand
    SeveralStarts,     // warning: the game uses the one painted last
    UnusedStartOnRing, // warning: another start on the ring, which the game does not use
    NoFinish,          // error
    FinishOnRing,      // warning: the avatar never stands there
    FinishUnreachable, // error: no finish can be walked to from the start
};

struct BoardFinding
{
    BoardFindingKind kind;
    QPoint cell; // the start or finish it is about; the start used for SeveralStarts and FinishUnreachable

    bool isError() const;
};

struct BoardCheck
{
    QList<QPoint> starts;            // in the painter's order: column by column, each top to bottom
    QList<QPoint> finishes;          // in the same order
    std::optional<QPoint> start;     // the one the game puts the avatar on: the last painted
    std::optional<int> shortestWalk; // steps to the nearest finish, when one can be reached
    QList<QPoint> route;             // the cells of such a walk, the finish last; empty when there is none
    QList<BoardFinding> findings;    // starts first, then finishes, then the walk

    bool playable() const; // no finding is an error
};

BoardCheck checkBoard(const Grid &cells);

// On the ring of wall around the 17 x 17 inner cells.
bool onOuterRing(QPoint cell);

// A walk of the fewest arrow moves from the start to a finish, by the game's rules: the avatar stays inside
// the ring, a wall sends it back, any other cell can be walked on. The cells stepped onto, in order, the
// finish last and the start left out. Nothing when no finish can be reached. Among walks of the same
// length, the one whose moves try left, right, up, then down first.
std::optional<QList<QPoint>> shortestRoute(const Grid &cells, QPoint start);

// Its number of moves.
std::optional<int> shortestWalk(const Grid &cells, QPoint start);

} // namespace brumlo
