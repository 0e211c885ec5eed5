// SPDX-License-Identifier: MIT
// The floor of scripts/bench-keylat: the least Qt Widgets window that does what a step of the game does on
// the screen. It has the game window's size, shows a 16-pixel yellow square one cell right of the
// board's corner, moves it one cell right or left on the arrow keys and repaints only the two cells.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int Cell = 16;

class Floor : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.fillRect(square(m_cell), Qt::yellow);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const int was = m_cell;
        if (event->key() == Qt::Key_Right)
            m_cell = 2;
        else if (event->key() == Qt::Key_Left)
            m_cell = 1;
        if (m_cell != was) {
            update(square(was));
            update(square(m_cell));
        }
    }

private:
    static QRect square(int cell) { return QRect(Cell * cell + 1, Cell + 1, Cell, Cell); }

    int m_cell = 1;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Floor floor;
    floor.setWindowTitle(QStringLiteral("keyfloor"));
    floor.setFixedSize(482, 337);
    floor.show();
    return app.exec();
}
