// SPDX-License-Identifier: MIT
// boardplaces.h: boards and places on them that the window tests of both programs start from.
#pragma once

#include "board.h"
#include "twips.h"

#include <QPoint>
#include <QString>
#include <QStringList>

namespace brumlo {

// The initial board: start (1, 1), finish (17, 17), floor inside the ring.
inline Board initialBoard()
{
    Board board;
    initialiseBoard(board);
    return board;
}

// Cell changes against the initial board: "x,y=code ...".
inline Grid boardWith(const QString &changes)
{
    Board board = initialBoard();
    for (const QString &change : changes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList place = change.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
        board.Cells.set(place[0].toInt(), place[1].toInt(), qint16(change.section(QLatin1Char('='), 1).toInt()));
    }
    return board.Cells;
}

// The middle of cell (x, y)'s tile in the window, where a click lands on that cell.
inline QPoint cellCentre(int x, int y)
{
    return twipsPoint(tileLeftTwips(x) + CellTwips / 2, tileLeftTwips(y) + CellTwips / 2);
}

// Where the cursor frame (or the avatar) stands over cell (x, y).
inline QPoint framePlace(int x, int y)
{
    return twipsPoint(markerLeftTwips(x), markerLeftTwips(y));
}

} // namespace brumlo
