// SPDX-License-Identifier: MIT
// boardplaces.h: boards and places on them that the window tests of both programs start from.
#pragma once

#include "board.h"
#include "twips.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <utility>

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

// A board for set-ups: walled ring, open floor, the start and the finish where asked, and extra cells.
struct Layout
{
    QPoint start{1, 1};
    QPoint finish{17, 17};
    QList<std::pair<QPoint, qint16>> cells = {};

    Grid grid() const
    {
        Board board;
        initialiseBoard(board);
        board.Cells.set(1, 1, CellPath);
        board.Cells.set(17, 17, CellPath);
        board.Cells.set(start.x(), start.y(), CellStart);
        board.Cells.set(finish.x(), finish.y(), CellFinish);
        for (const auto &[cell, code] : cells)
            board.Cells.set(cell.x(), cell.y(), code);
        return board.Cells;
    }
};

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
