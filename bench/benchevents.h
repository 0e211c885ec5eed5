// SPDX-License-Identifier: MIT
// benchevents.h: the event loop run for a while, and a count of a window's paints, for the window benchmarks.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace brumlo::bench {

// Runs the event loop for a while, so that timers tick as in play.
inline void runEvents(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// Counts the window's paints, so that a timing can end at the first one.
class PaintWatch : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace brumlo::bench
