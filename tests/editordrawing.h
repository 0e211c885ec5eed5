// SPDX-License-Identifier: MIT
// editordrawing.h: the drawing the editor's crash driver makes, step by step, so that a test can tell
// whether a board is one the driver had drawn: step k paints or clears one cell, then titles the board
// "Шаг k".
#pragma once

#include "board.h"
#include "editorrules.h"
#include "levelfile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPoint>
#include <QString>

namespace brumlo::drawing {

inline QPoint cellOfStep(int k)
{
    return {1 + (k * 5) % 17, 1 + (k * 3 + k / 17) % 17};
}

// The brush of step k (0 to 4), or -1 for open floor.
inline int brushOfStep(int k)
{
    return k % 4 == 3 ? -1 : k % 5;
}

inline QString titleOfStep(int k)
{
    return QStringLiteral("Шаг %1").arg(k);
}

// The board after the first k steps.
inline Board boardAfter(int k)
{
    Board board;
    initialiseBoard(board);
    for (int step = 1; step <= k; ++step) {
        const QPoint cell = cellOfStep(step);
        if (brushOfStep(step) < 0)
            board.Cells.set(cell.x(), cell.y(), CellPath);
        else
            paintCell(board, cell.x(), cell.y(), Brushes[brushOfStep(step)]);
    }
    return board;
}

// The cells of the long mouse stroke of the crash test, in order: row 1 left to right, row 2 back, and so
// on down the board.
inline QPoint cellOfStroke(int k)
{
    const int y = 1 + (k / 17) % 17;
    const int along = k % 17;
    return {y % 2 == 1 ? 1 + along : 17 - along, y};
}

// The board after the first k cells of that stroke, drawn with the wall brush.
inline Board boardAfterStroke(int k)
{
    Board board;
    initialiseBoard(board);
    for (int i = 0; i < k && i < 17 * 17; ++i)
        board.Cells.set(cellOfStroke(i).x(), cellOfStroke(i).y(), CellWall);
    return board;
}

// The step a title names, or -1.
inline int stepOfTitle(const QString &title)
{
    if (!title.startsWith(QStringLiteral("Шаг ")))
        return -1;
    bool ok = false;
    const int k = title.mid(4).toInt(&ok);
    return ok ? k : -1;
}

// What the driver reports of a board it offers or drew, and the test compares: the SHA-1 of its level file.
inline QByteArray hashOf(const Grid &cells, const QString &title)
{
    return QCryptographicHash::hash(levelFileBytes(cells, title), QCryptographicHash::Sha1).toHex();
}

} // namespace brumlo::drawing
