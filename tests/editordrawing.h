// SPDX-License-Identifier: MIT
// editordrawing.h: the drawing the editor's crash driver makes, step by step, so that a test can tell
// whether a board is one the driver had drawn: step k paints or clears one cell, then titles the board
// "Шаг k".
#pragma once

#include "board.h"
#include "editorrules.h"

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

// The step a title names, or -1.
inline int stepOfTitle(const QString &title)
{
    if (!title.startsWith(QStringLiteral("Шаг ")))
        return -1;
    bool ok = false;
    const int k = title.mid(4).toInt(&ok);
    return ok ? k : -1;
}

} // namespace brumlo::drawing
