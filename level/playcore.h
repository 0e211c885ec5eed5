// SPDX-License-Identifier: MIT
// playcore.h: one attempt at one level, without a window: the board, where the avatar stands and faces,
// its start, the run clock, the record as read, and the steps of the attempt. The game window, the
// editor's trial, a replay, the ghost and the level checker all play through it; a window only turns
// what each call reports into its labels, boxes, beeps and sprites.
#pragma once

#include "board.h"
#include "levelfile.h"
#include "runtime.h"
#include "runstep.h"

#include <QList>
#include <QPoint>

#include <functional>
#include <optional>

namespace brumlo {

// Facings of the avatar, the indices of its sprites.
constexpr int FacingUp = 0;
constexpr int FacingDown = 1;
constexpr int FacingRight = 2;
constexpr int FacingLeft = 3;

// The cell one step from cell in the direction facing.
QPoint stepFrom(QPoint cell, int facing);

// The level being played and where it came from: its number and what its load read. A board that is no
// level (the start-up's initial board, a level whose load failed) has none, and no result of it is kept.
struct PlayedLevel
{
    qint16 number = 0;
    LoadedLevel loaded;
    // The file a result of this level is written to: the very file it was read from. Empty for a board
    // that came from no file (the editor's trial).
    QString resultPath;
};

class PlayCore
{
public:
    // Milliseconds of a steady clock; tests give their own.
    using TimeSource = std::function<qint64()>;
    explicit PlayCore(TimeSource now = {});

    enum class Outcome {
        Blocked,  // the step would leave the avatar's area: only the facing changed
        Moved,    // onto floor
        WallHit,  // into a wall: the avatar is back on the start and the clock at zero
        Finished, // onto the finish: the clock stopped at the run's time
    };
    struct StepResult
    {
        Outcome outcome = Outcome::Blocked;
        QPoint entered;            // the cell stepped onto (not for Blocked)
        bool clockStarted = false; // the step started the clock
        RunTime time;              // Finished: the run's time
    };

    // The start-up's board: the initial board, no level, the start at (1, 1). The avatar stays where it
    // stands until a level is loaded.
    void resetBoard();

    // Takes a level whose file read whole: its grid and record, and where it came from. The avatar is put
    // on the start, the row first, and the clock is set to zero. A start outside the avatar's area is
    // refused where it lies (startRefused): what was placed before stays, the clock then runs, and the
    // board is the level's all the same.
    struct LoadResult
    {
        bool startRefused = false;
    };
    LoadResult load(const LevelContent &content, std::optional<PlayedLevel> origin = {});

    // One arrow key: the avatar turns to facing and steps, unless the step leaves its area. Any move
    // starts the clock; the cell stepped on decides the rest.
    StepResult step(int facing);

    // One tick of 100 ms of the run clock; returns the time it shows now.
    RunTime tick();

    // The clock at 0:0:0 and stopped; the attempt's recorded steps are dropped.
    void zeroClock();
    void stopClock() { m_clockRunning = false; }
    // The stopped clock runs on from the time it shows (a paused replay resumed).
    void runClock()
    {
        m_clockRunning = true;
        m_tickedAt = m_now();
    }

    // The avatar goes to the start, or to the nearest cell of its area when the start lies outside it.
    void returnToStart();
    // The level as after its load: the avatar on the start facing right, the clock at zero.
    void restart();

    // The start is the start cell met last on the board, if it has one; otherwise it stays.
    void refreshStart();

    QPoint avatar() const { return m_avatar; }
    // The facings a step could take from where the avatar stands without meeting a wall or the ring, in
    // the order up, down, right, left.
    QList<int> openFacings() const;
    int facing() const { return m_facing; }
    bool clockRunning() const { return m_clockRunning; }
    RunTime runTime() const { return RunTime{ClockMinutes, ClockSeconds, ClockTenths}; }
    LevelRecord record() const { return LevelRecord{RunTime{RecordMinutes, RecordSeconds, RecordTenths}, RecordHolder}; }
    const std::optional<PlayedLevel> &level() const { return m_level; }
    void forgetLevel() { m_level.reset(); }

    // The steps since the clock was last set to zero: the current attempt, or the finished run.
    const QList<RunStep> &recordedSteps() const { return m_steps; }
    // The clock's value now in milliseconds, as a step would be recorded.
    qint32 clockMs() const;

    void setTimeSource(TimeSource now);
    // The time source's reading now.
    qint64 now() const { return m_now(); }

    // The state of the attempt, by the names the game's variables have always had.
    Board board;
    qint16 RecordTenths = 0;
    qint16 RecordSeconds = 0;
    qint16 RecordMinutes = 0;
    QString RecordHolder;
    qint16 ClockTenths = 0;
    qint16 ClockSeconds = 0;
    qint16 ClockMinutes = 0;
    // 1 while the program itself places the avatar (a load, a return to the start, a level switch), 0 once
    // a key moved it: while it is 1, the cell under the avatar is not checked.
    qint16 MoveLock = 0;
    qint16 SpawnX = 1;
    qint16 SpawnY = 1;

private:
    // Puts the avatar on cell; a move starts the clock. Returns whether it started the clock.
    bool moveTo(QPoint cell);
    // What the cell under the avatar sets off, unless the move lock is set.
    Outcome checkCell(StepResult &result);

    TimeSource m_now;
    QPoint m_avatar{1, 1};
    int m_facing = FacingRight;
    bool m_clockRunning = false;
    qint64 m_tickedAt = 0; // when the clock last ticked or started
    QList<RunStep> m_steps;
    std::optional<PlayedLevel> m_level;
};

// A recorded run given out in real time: once started, each step falls due when as many milliseconds
// have passed as its time says. The ghost and the replay take their steps from it.
class RunFeed
{
public:
    RunFeed() = default;
    explicit RunFeed(QList<RunStep> steps)
        : m_steps(std::move(steps))
    {
    }

    void start(qint64 now)
    {
        m_startedAt = now;
        m_next = 0;
        m_running = true;
    }
    void stop() { m_running = false; }
    bool running() const { return m_running && m_next < m_steps.size(); }

    // The next step, when its time has come by now; each step is given once, in order.
    std::optional<RunStep> take(qint64 now)
    {
        if (!running() || now - m_startedAt < m_steps[m_next].ms)
            return std::nullopt;
        return m_steps[m_next++];
    }
    // When the next step falls due, while steps are left; ahead: as many steps after that one.
    std::optional<qint64> nextAt(qsizetype ahead = 0) const
    {
        if (!running() || m_next + ahead >= m_steps.size())
            return std::nullopt;
        return m_startedAt + m_steps[m_next + ahead].ms;
    }

private:
    QList<RunStep> m_steps;
    qsizetype m_next = 0;
    qint64 m_startedAt = 0;
    bool m_running = false;
};

} // namespace brumlo
