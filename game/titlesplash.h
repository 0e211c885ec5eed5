// SPDX-License-Identifier: MIT
// titlesplash.h: the level title shown large over the board after each load, then shrunk away.
#pragma once

#include <QString>

#include <memory>

class QLabel;
class QTimer;
class QWidget;

namespace brumlo {

// Drives the window's label LevelName with Timer4 (the half-second wait) and Timer3 (the shrinking).
// The constructor gives the three controls their design settings and connects the timers; the handlers
// are public so that tests can deliver ticks without waiting for them.
class TitleSplash
{
public:
    TitleSplash(QWidget &window, QLabel &LevelName, QTimer &Timer3, QTimer &Timer4);
    ~TitleSplash();

    // The last step of every level load: show the title at 50 points, centred, and start the wait afresh.
    void setUp(const QString &title);

    void Timer4_Timer();
    void Timer3_Timer();

private:
    class Picture;

    void centre();
    int leftTwips() const;
    bool sticksOut(qreal points);

    QWidget &m_window;
    QLabel &m_label;
    QTimer &m_timer3;
    QTimer &m_timer4;
    std::unique_ptr<Picture> m_picture;
};

} // namespace brumlo
