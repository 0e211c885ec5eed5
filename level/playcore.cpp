// SPDX-License-Identifier: MIT
#include "playcore.h"

#include "moverules.h"
#include "runclock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace brumlo {

namespace {

constexpr bool inAvatarRange(int value)
{
    return value >= AvatarMin && value <= AvatarMax;
}

PlayCore::TimeSource steadyClock()
{
    // Shared, because std::function copies its target: every copy of the source then reads the
    // same timer.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

// An unknown facing gives back the cell itself, which step() takes as a blocked move.
QPoint stepFrom(QPoint cell, int facing)
{
    switch (facing) {
    case FacingUp: return cell + QPoint(0, -1);
    case FacingDown: return cell + QPoint(0, 1);
    case FacingRight: return cell + QPoint(1, 0);
    case FacingLeft: return cell + QPoint(-1, 0);
    default: return cell;
    }
}

PlayCore::PlayCore(TimeSource now)
{
    setTimeSource(std::move(now));
}

void PlayCore::setTimeSource(TimeSource now)
{
    m_now = now ? std::move(now) : steadyClock();
    // Readings of two sources cannot be compared, so the last tick is taken again from the new
    // one.
    m_tickedAt = m_now();
}

void PlayCore::resetBoard()
{
    initialiseBoard(board);
    SpawnX = 1;
    SpawnY = 1;
    m_level.reset();
}

// A refused row returns before any move, a refused column after the row was placed. Both skip
// zeroClock(), so a clock that was running, or that the row move started, is left running.
PlayCore::LoadResult PlayCore::load(const LevelContent &content, std::optional<PlayedLevel> origin)
{
    board.Cells = content.cells;
    m_level = std::move(origin);
    // A missing record line is no error: the level then has no record.
    RecordTenths = content.record.time.tenths;
    RecordSeconds = content.record.time.seconds;
    RecordMinutes = content.record.time.minutes;
    RecordHolder = content.record.holder;
    m_steps.clear();
    refreshStart();
    m_facing = FacingRight;

    MoveLock = 1;
    if (!inAvatarRange(SpawnY))
        return LoadResult{true};
    moveTo(QPoint(m_avatar.x(), SpawnY));
    if (!inAvatarRange(SpawnX))
        return LoadResult{true};
    moveTo(QPoint(SpawnX, SpawnY));
    zeroClock();
    return {};
}

PlayCore::StepResult PlayCore::step(int facing)
{
    StepResult result;
    m_facing = facing;
    // The facing is already set here, so a blocked step still turns the avatar.
    const QPoint target = stepFrom(m_avatar, facing);
    if (target == m_avatar || !avatarCanStand(target.x(), target.y()))
        return result;

    MoveLock = 0;
    result.entered = target;
    result.clockStarted = moveTo(target);
    // Recorded after moveTo(), which may have just started the clock, and before checkCell(): a
    // wall hit drops this step with the rest of the attempt, while the finishing step stays in the
    // list.
    m_steps.append(RunStep{quint8(facing), clockMs()});
    result.outcome = checkCell(result);
    return result;
}

PlayCore::Outcome PlayCore::checkCell(StepResult &result)
{
    if (MoveLock == 1)
        return Outcome::Moved;
    switch (stepOnto(board.Cells.at(m_avatar.x(), m_avatar.y()))) {
    case Step::Walk:
        return Outcome::Moved;
    case Step::BackToStart:
        MoveLock = 1;
        returnToStart();
        MoveLock = 0;
        zeroClock();
        return Outcome::WallHit;
    case Step::Finish:
        // Stopping leaves the minutes, seconds and tenths alone, so runTime() still reads the
        // final time.
        stopClock();
        result.time = runTime();
        return Outcome::Finished;
    }
    return Outcome::Moved;
}

QList<int> PlayCore::openFacings() const
{
    QList<int> open;
    for (int facing : {FacingUp, FacingDown, FacingRight, FacingLeft}) {
        const QPoint cell = stepFrom(m_avatar, facing);
        if (avatarCanStand(cell.x(), cell.y()) && stepOnto(board.Cells.at(cell.x(), cell.y())) != Step::BackToStart)
            open.append(facing);
    }
    return open;
}

// Advances the time whether or not the clock runs; the caller decides when to tick.
RunTime PlayCore::tick()
{
    const RunTime time = tickClock(runTime());
    ClockMinutes = time.minutes;
    ClockSeconds = time.seconds;
    ClockTenths = time.tenths;
    m_tickedAt = m_now();
    return time;
}

qint32 PlayCore::clockMs() const
{
    const qint64 tenths = runTime().inTenths();
    // Held to 99 so that a late tick cannot push the value into the next tenth: at 34 tenths, 57
    // ms after the tick give 3457, and 250 ms give 3499 rather than 3650.
    const qint64 sinceTick = std::clamp<qint64>(m_now() - m_tickedAt, 0, 99);
    return qint32(std::clamp<qint64>(tenths * 100 + sinceTick, 0, std::numeric_limits<qint32>::max()));
}

void PlayCore::zeroClock()
{
    ClockTenths = 0;
    ClockSeconds = 0;
    ClockMinutes = 0;
    m_clockRunning = false;
    m_steps.clear();
}

void PlayCore::returnToStart()
{
    // Clamping keeps the target inside the avatar's area even where load() refused the start.
    moveTo(QPoint(std::clamp<int>(SpawnX, AvatarMin, AvatarMax), std::clamp<int>(SpawnY, AvatarMin, AvatarMax)));
}

void PlayCore::restart()
{
    MoveLock = 1;
    returnToStart();
    m_facing = FacingRight;
    // Must follow returnToStart(), whose move would start a stopped clock again.
    zeroClock();
}

void PlayCore::refreshStart()
{
    // Without a start cell the earlier SpawnX and SpawnY stay, even those of the level before.
    if (const std::optional<QPoint> start = lastStartCell(board.Cells)) {
        SpawnX = qint16(start->x());
        SpawnY = qint16(start->y());
    }
}

bool PlayCore::moveTo(QPoint cell)
{
    // Staying on the same cell is no move and leaves a stopped clock stopped.
    if (cell == m_avatar)
        return false;
    m_avatar = cell;
    if (m_clockRunning)
        return false;
    m_clockRunning = true;
    // Counting begins at this move, so time spent standing still before it does not enter
    // clockMs().
    m_tickedAt = m_now();
    return true;
}

} // namespace brumlo
