// SPDX-License-Identifier: MIT
#include "mousedrawing.h"

#include "board.h"
#include "twips.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace brumlo {

namespace {

constexpr qint64 floorDiv(qint64 value, qint64 divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// A pixel's centre in twips from the board's corner, doubled so that it is a whole number. A cell edge
// is a multiple of 2 * CellTwips, which is even, and a centre is odd: no pointer sits on an edge.
qint64 doubledCentreTwips(int pixel)
{
    return 2 * qint64(pixelsToTwips(pixel) - tileLeftTwips(0)) + TwipsPerPixel;
}

constexpr qint64 DoubledCellTwips = 2 * CellTwips;

int cellOf(qint64 doubledTwips)
{
    return int(floorDiv(doubledTwips, DoubledCellTwips));
}

} // namespace

std::optional<QPoint> boardCellAt(QPoint pixel)
{
    const QPoint cell(cellOf(doubledCentreTwips(pixel.x())), cellOf(doubledCentreTwips(pixel.y())));
    if (!onBoard(cell.x(), cell.y()))
        return std::nullopt;
    return cell;
}

bool insideRing(QPoint cell)
{
    return cell.x() >= 1 && cell.x() <= BoardSize - 2 && cell.y() >= 1 && cell.y() <= BoardSize - 2;
}

QPoint cellUnder(QPoint pixel)
{
    return QPoint(cellOf(doubledCentreTwips(pixel.x())), cellOf(doubledCentreTwips(pixel.y())));
}

QList<QPoint> lineCells(QPoint pressCell, QPoint pointerCell)
{
    const QPoint delta = pointerCell - pressCell;
    const bool alongRow = std::abs(delta.x()) >= std::abs(delta.y());
    const int from = alongRow ? pressCell.x() : pressCell.y();
    const int to = std::clamp(alongRow ? pointerCell.x() : pointerCell.y(), 1, BoardSize - 2);
    const int step = to >= from ? 1 : -1;
    QList<QPoint> cells;
    for (int at = from;; at += step) {
        cells.append(alongRow ? QPoint(at, pressCell.y()) : QPoint(pressCell.x(), at));
        if (at == to)
            break;
    }
    return cells;
}

QList<QPoint> connectedArea(const Grid &cells, QPoint clicked)
{
    if (!insideRing(clicked))
        return {};
    const qint16 code = cells.at(clicked.x(), clicked.y());
    std::array<bool, BoardCellCount> seen{};
    QList<QPoint> area{clicked};
    seen[size_t(clicked.x() * BoardSize + clicked.y())] = true;
    for (qsizetype next = 0; next < area.size(); ++next) {
        for (const QPoint move : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
            const QPoint cell = area[next] + move;
            if (!insideRing(cell) || seen[size_t(cell.x() * BoardSize + cell.y())] || cells.at(cell.x(), cell.y()) != code)
                continue;
            seen[size_t(cell.x() * BoardSize + cell.y())] = true;
            area.append(cell);
        }
    }
    return area;
}

QList<QPoint> cellsAlong(QPoint fromPixel, QPoint toPixel)
{
    const qint64 ax = doubledCentreTwips(fromPixel.x());
    const qint64 ay = doubledCentreTwips(fromPixel.y());
    const qint64 bx = doubledCentreTwips(toPixel.x());
    const qint64 by = doubledCentreTwips(toPixel.y());
    const qint64 dx = std::llabs(bx - ax);
    const qint64 dy = std::llabs(by - ay);
    const int stepX = bx >= ax ? 1 : -1;
    const int stepY = by >= ay ? 1 : -1;

    int x = cellOf(ax);
    int y = cellOf(ay);
    const int lastX = cellOf(bx);
    const int lastY = cellOf(by);
    // How far the line still runs along each axis before it crosses into the next column or row.
    qint64 toEdgeX = stepX > 0 ? qint64(x + 1) * DoubledCellTwips - ax : ax - qint64(x) * DoubledCellTwips;
    qint64 toEdgeY = stepY > 0 ? qint64(y + 1) * DoubledCellTwips - ay : ay - qint64(y) * DoubledCellTwips;

    QList<QPoint> cells;
    cells.reserve(std::abs(lastX - x) + std::abs(lastY - y) + 1);
    cells.append(QPoint(x, y));
    while (x != lastX || y != lastY) {
        // The edge the line meets first, compared as toEdgeX / dx against toEdgeY / dy. Through a corner
        // exactly, the column is crossed first, so that the two cells still share a side.
        const bool crossColumn = y == lastY || (x != lastX && toEdgeX * dy <= toEdgeY * dx);
        if (crossColumn) {
            x += stepX;
            toEdgeX += DoubledCellTwips;
        } else {
            y += stepY;
            toEdgeY += DoubledCellTwips;
        }
        cells.append(QPoint(x, y));
    }
    return cells;
}

QList<QPoint> MouseStroke::press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers)
{
    if (m_button != Qt::NoButton || (button != Qt::LeftButton && button != Qt::RightButton))
        return {};
    const std::optional<QPoint> cell = boardCellAt(pixel);
    if (!cell)
        return {};
    m_button = button;
    m_last = pixel;
    m_pressCell = *cell;
    // A line or a fill needs a cell inside the ring to start from; pressed on the ring, it draws nothing.
    m_shape = modifiers & Qt::ShiftModifier   ? StrokeShape::Line
              : modifiers & Qt::ControlModifier ? StrokeShape::Fill
                                                : StrokeShape::Free;
    if (!insideRing(*cell)) {
        // Pressed on the ring, a line or a fill takes the button and draws nothing until it is released.
        if (m_shape == StrokeShape::Line)
            m_shape = StrokeShape::Fill;
        return {};
    }
    return {*cell};
}

QList<QPoint> MouseStroke::moveTo(QPoint pixel)
{
    if (m_button == Qt::NoButton)
        return {};
    if (m_shape == StrokeShape::Fill)
        return {};
    if (m_shape == StrokeShape::Line) {
        m_last = pixel;
        return lineCells(m_pressCell, cellUnder(pixel));
    }
    QList<QPoint> cells = cellsAlong(m_last, pixel);
    m_last = pixel;
    cells.removeFirst(); // the cell the pointer was already in has had its turn
    cells.removeIf([](QPoint cell) { return !insideRing(cell); });
    return cells;
}

void MouseStroke::release(Qt::MouseButton button)
{
    if (button == m_button)
        m_button = Qt::NoButton;
}

std::optional<StrokeAction> MouseStroke::action() const
{
    switch (m_button) {
    case Qt::LeftButton: return StrokeAction::Paint;
    case Qt::RightButton: return StrokeAction::Clear;
    default: return std::nullopt;
    }
}

BoardMouse::BoardMouse(QWidget *board, CellHandler onCell)
    : QObject(board)
    , m_onCell(std::move(onCell))
{
    board->installEventFilter(this);
}

bool BoardMouse::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A double click is a second press on the same cell, not a command of its own.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool wasDrawing = m_stroke.action().has_value();
        const QList<QPoint> cells = m_stroke.press(mouse->button(), mouse->position().toPoint(), mouse->modifiers());
        if (!wasDrawing && m_stroke.action() && onStrokeStart)
            onStrokeStart();
        if (!wasDrawing && m_stroke.action() && m_stroke.shape() == StrokeShape::Fill) {
            if (!cells.isEmpty() && onFill)
                onFill(cells.first(), *m_stroke.action());
            return false;
        }
        act(cells);
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release the window never saw (the grab was lost to a popup) ends the stroke here.
        if (m_stroke.action() && !(mouse->buttons() & m_stroke.button()))
            end(m_stroke.button());
        act(m_stroke.moveTo(mouse->position().toPoint()));
        return false;
    }
    case QEvent::MouseButtonRelease:
        end(static_cast<QMouseEvent *>(event)->button());
        return false;
    default:
        return false;
    }
}

void BoardMouse::finishStroke()
{
    if (m_stroke.action())
        end(m_stroke.button());
}

void BoardMouse::end(Qt::MouseButton button)
{
    const bool wasDrawing = m_stroke.action().has_value();
    m_stroke.release(button);
    if (wasDrawing && !m_stroke.action() && onStrokeEnd)
        onStrokeEnd();
}

void BoardMouse::act(const QList<QPoint> &cells)
{
    const std::optional<StrokeAction> action = m_stroke.action();
    if (action && m_stroke.shape() == StrokeShape::Line) {
        if (!cells.isEmpty() && onLine)
            onLine(cells, *action);
        return;
    }
    for (const QPoint cell : cells)
        m_onCell(cell, *action);
}

} // namespace brumlo
