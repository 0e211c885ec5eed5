// SPDX-License-Identifier: MIT
// mousedrawing.h: drawing on the editor's board with the mouse: which cell a pointer is over, the cells a
// drag passes through, and the strokes of the two buttons.
#pragma once

#include "board.h"

#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

namespace brumlo {

// The board cell under a pixel of the window, or nothing when the pixel lies off the 19 x 19 board.
std::optional<QPoint> boardCellAt(QPoint pixel);

// The cells the mouse may draw on: the cursor's range, 1 to 17 on both axes.
bool insideRing(QPoint cell);

// The cell a pixel of the window lies in, on the board or off it.
QPoint cellUnder(QPoint pixel);

// A straight line from the press cell along its row or its column, whichever the pointer's cell lies
// further along (the row when both are as far), up to the pointer's cell or the ring, press cell first.
QList<QPoint> lineCells(QPoint pressCell, QPoint pointerCell);

// The cells inside the ring that hold the clicked cell's code and are joined to it side by side, the
// clicked one first; nothing when it lies on the ring or off the board.
QList<QPoint> connectedArea(const Grid &cells, QPoint clicked);

// Every cell the straight line between two pointer positions passes through, from the first position's
// cell to the second's, each once. Consecutive cells share a side, so a fast pointer skips none and a
// stroke of floor drawn across the board is one the avatar can walk. Cells off the board are included
// (a drag may leave it and come back); the caller keeps those it can draw on.
QList<QPoint> cellsAlong(QPoint fromPixel, QPoint toPixel);

enum class StrokeAction {
    Paint, // the left button: the selected brush, as Enter does
    Clear, // the right button: open floor, as Space does
};

enum class StrokeShape {
    Free, // every cell the pointer crosses
    Line, // with Shift: a straight line from the press cell, following the pointer
    Fill, // with Ctrl: the press cell's connected area, once
};

// One press-drag-release of a mouse button over the board. Each call returns the cells to act on, in
// order, inside the ring only: the pressed cell, then every cell entered since the last position.
class MouseStroke
{
public:
    // A press begins a stroke when it is on the board and no other button's stroke is under way; Shift
    // makes it a line, Ctrl a fill.
    QList<QPoint> press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A free stroke's cells entered since the last position; a line's whole cells from its press cell,
    // which replace those it had before; nothing for a fill.
    QList<QPoint> moveTo(QPoint pixel);
    StrokeShape shape() const { return m_shape; }
    // Only the button that began the stroke ends it.
    void release(Qt::MouseButton button);

    std::optional<StrokeAction> action() const;
    Qt::MouseButton button() const { return m_button; }

private:
    Qt::MouseButton m_button = Qt::NoButton;
    StrokeShape m_shape = StrokeShape::Free;
    QPoint m_last;
    QPoint m_pressCell;
};

// Feeds the mouse events of the board's widget to a stroke and hands each cell to onCell. It takes no
// events from child widgets, only from the one it watches.
class BoardMouse : public QObject
{
public:
    using CellHandler = std::function<void(QPoint cell, StrokeAction action)>;

    BoardMouse(QWidget *board, CellHandler onCell);

    // Runs when a press begins a stroke, before its first cell.
    std::function<void()> onStrokeStart;
    // A line stroke's cells as they stand now: they replace what the stroke drew before.
    std::function<void(const QList<QPoint> &cells, StrokeAction action)> onLine;
    // A fill stroke's press cell.
    std::function<void(QPoint cell, StrokeAction action)> onFill;
    // Runs when a stroke that began on the board ends: its button was released, the release was lost, or
    // the window ended it.
    std::function<void()> onStrokeEnd;

    // Ends the stroke under way, if any, as its release would: a box or a trial opening over the board
    // takes the release, and the button still held afterwards draws nothing more.
    void finishStroke();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void act(const QList<QPoint> &cells);
    void end(Qt::MouseButton button);

    MouseStroke m_stroke;
    CellHandler m_onCell;
};

} // namespace brumlo
