// SPDX-License-Identifier: MIT
// playsession.h: the play of the game's levels from one load to the next, without a window: the player's
// attempt, the ghost of the kept run and the replay of it, the clock's state, the level number and the
// moves to other levels, and every decision of a finish (the record kept, the «РЕКОРД!» box, the run kept
// beside the level, what the player is told when something could not be kept). Keys and clock ticks go in;
// what the player is to see and hear comes out as events, in the order the window shows them.
#pragma once

#include "bestrun.h"
#include "filelock.h"
#include "levelsource.h"
#include "playcore.h"
#include "recordrun.h"
#include "runclock.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

namespace brumlo {

// A gap in milliseconds as the player reads it: its sign (− ahead, + behind, ± even) and the time text
// of its whole tenths.
QString gapText(qint64 ms);

// The level the "<" and ">" keys go to, wrapping around at 1 and count; nothing when there is no level
// to go to (no level counted, or the current one lies outside 1..count on the side of the key).
std::optional<qint16> previousLevel(qint16 index, qint16 count);
std::optional<qint16> nextLevel(qint16 index, qint16 count);

struct PlayEvent
{
    enum class Kind {
        ClearBoard,  // run the board clearing: hint grids reset, the board repainted
        DrawBoard,   // the board as it stands is painted, the level's start taken from it
        Caption,     // text: the title read from the level file
        Record,      // text: the holder, time: the record, as the level holds them
        Avatar,      // cell: the avatar's cell, shown by the position holders
        Beep,
        Clock,       // running: whether the clock runs; text, unless empty: what it shows now
        Box,         // text, style and title of a modal box
        LevelReady,  // number and text (the title): a level was loaded and is shown from its start
        Facing,      // facing: the avatar's sprite after a key or a replay's start; painted at once unless
                     // running is false (a replay catching up paints its last step only)
        Ghost,       // shown, cell, facing: the ghost; dueInMs: when its next step falls due
        Replay,      // shown: whether a replay runs; dueInMs: when its next step falls due
        Told,        // what a screen reader is told with the clock may have changed
        Gap,         // shown, text: the player's clock against the ghost's run at the last cell both reached
        Notice,      // text: a line for the player, without a box (empty: the line is cleared); title: more
                     // about it, for whoever asks
        Close,       // the one board is done: the window closes
    };
    enum class Style { Plain, Critical, Exclamation };

    Kind kind = Kind::Told;
    QString text;
    QString title;
    Style style = Style::Plain;
    QPoint cell;
    int facing = FacingRight;
    bool running = false;
    bool shown = false;
    RunTime time;
    qint16 number = 0;
    std::optional<qint64> dueInMs;
};

class PlaySession
{
public:
    using Sink = std::function<void(const PlayEvent &)>;
    explicit PlaySession(LevelSource levels, PlayCore::TimeSource now = {});

    // Where the events go; nothing is said before one is given.
    void setSink(Sink sink) { m_sink = std::move(sink); }
    // Its rules hold at once (what the player may do, whether a result is kept); its levels are read from
    // the next load on, and counted at the next start or count.
    void setLevelSource(LevelSource levels) { m_levels = std::move(levels); }
    const LevelSource &levelSource() const { return m_levels; }
    // What the player may do now: a replay's rules while one runs.
    const PlayRules &rules() const;

    // The start-up's part: the initial board, level 1 loaded. untitled: the title shown before a level
    // gives one.
    void start(const QString &untitled);
    // The levels counted again, as the start-up counts them.
    void countLevels();
    // Loads level N, falling back to the level before when N has none.
    void loadLevel(qint16 N);

    // An arrow key: a step of the avatar (facing its way), or the end of a replay.
    void key(int facing);
    // R: the level again from its start at once, the clock at zero and the ghost waiting for the first
    // step; nothing is read or written, and no title is shown.
    void retry();
    // "<" and ">": the level before or after, wrapping around.
    void previous();
    void next();
    // «ok» of the level choice: level N afresh.
    void choose(qint16 N);
    // One tick of the run clock; returns the time it shows now.
    RunTime tick();
    // The clock at 0:0:0 and stopped, and the board clearing.
    void zeroClock();
    // The clock stopped where it stands.
    void stopClock();
    // The hint grids reset, their marks restored.
    void clearHints();
    // The level file written with the board as it stands and the better record, telling nothing.
    void saveLevel();

    // Whose run the ghost walks: the record holder's, the player's own best (the record's where the player
    // has none on the level), or none at all.
    enum class GhostChoice { Record, Best, Hidden };
    // F4: the record's ghost, then the player's best (skipped on a level where the player has none), then
    // no ghost, and round again.
    void toggleGhost();
    void setGhostShown(bool shown);
    bool ghostShown() const { return m_ghostChoice != GhostChoice::Hidden; }
    void setGhostChoice(GhostChoice choice);
    GhostChoice ghostChoice() const { return m_ghostChoice; }
    // The player's best run of the level as kept, for PlayerName as it is now.
    const std::optional<RecordRun> &bestRun();
    // The ghost's steps that are due.
    void advanceGhost();
    // F3: the avatar walks the kept run from the start. False when the level keeps none.
    // False when the level keeps none, which the notice line says.
    bool startReplay();
    void advanceReplay();
    void stopReplay();
    bool replaying() const { return m_replaying; }
    // While a replay runs: Space pauses and resumes it, Right while paused takes one step, + and − set
    // the speed, from a quarter to four times the run's own.
    enum class ReplayKey { PauseResume, Step, Faster, Slower };
    void replayKey(ReplayKey key);
    bool replayPaused() const { return m_replayPaused; }
    // The replay's speed as a fraction, numerator and denominator: 1/4, 1/2, 1/1, 2/1, 4/1.
    std::pair<int, int> replaySpeed() const;
    // How often the run clock ticks: every 100 ms, faster or slower in a replay at another speed.
    int tickIntervalMs() const;

    const PlayCore &player() const { return m_core; }
    const PlayCore &ghost() const { return m_ghostCore; }
    // The board, for the developer controls that change it.
    Board &board() { return m_core.board; }
    const Board &board() const { return m_core.board; }
    bool clockRunning() const { return m_core.clockRunning(); }
    // The start taken from the board as it stands (the painter's part of a repaint).
    void refreshStart() { m_core.refreshStart(); }
    bool hasKeptRun() const { return m_keptRun.has_value(); }

    // For tests: the clock as a run has reached it, and the time source of every attempt.
    void setClock(RunTime time);
    void setTimeSource(PlayCore::TimeSource now);

    // The game's values, by the names they have always had.
    qint16 LevelIndex = 1; // the level asked for; a failed load leaves it there
    qint16 LevelCount = 0;
    QString PlayerName;
    QString LevelTitle;
    QString LevelPath;
    // How long a finish waits for another program's lock on the level file.
    int lockWaitMs = DefaultLockWaitMs;
    // Where each player's best run of each level is kept (bestrun.h); none is read or kept while empty.
    QString bestRunFolder;

private:
    void emitEvent(PlayEvent event) const;
    void box(const QString &text, PlayEvent::Style style, const QString &title = {}) const;
    void avatarShown() const;
    // The line for the player: text, or nothing; more for whoever asks.
    void notice(const QString &text, const QString &more = {});
    bool loadAttempt(qint16 N, bool mayFallBack);
    void switchTo(std::optional<qint16> target);
    PlayCore::Outcome step(int facing, bool paintNow = true);
    // The finish: beep, clock stopped, the record's box and the write, «You Win!», the next level.
    void LevelCompleted();
    void rewrite(bool announceRecord, const QList<RunStep> *steps);
    void resetGhost();
    // Which run the ghost walks, as the choice and the kept runs have it.
    enum class Follows { Record, Best };
    Follows wantedFollows() const;
    const RecordRun *ghostRun() const;
    // The ghost set to walk the run the choice asks for; always, or only when that run is another.
    void follow(bool always);
    // The player's best read again when the nickname changed since the load.
    bool refreshBest();
    // Whether a step of the replay the way of facing would only move the avatar onto floor.
    bool walksOnly(int facing) const;
    void ghostShownNow(const std::optional<qint64> &due) const;
    void putLevelBack();
    qint64 replayNow() const; // the run's milliseconds replayed by now
    void replayStarted();     // the run's time is counted from now on, at the replay's speed
    void tellReplay();        // the notice line names the replay, its holder, time and speed
    PlayCore::Outcome replayStep(qint64 at, bool paintNow);
    // The kept run's time at each cell it reached first, for the gap.
    void learnRunTimes();
    void showGap(bool shown, const QString &text = {});

    Sink m_sink;
    LevelSource m_levels;
    PlayCore m_core;
    std::optional<RecordRun> m_keptRun;
    PlayCore m_ghostCore; // the ghost plays the kept run on a board of its own
    RunFeed m_ghostFeed;
    GhostChoice m_ghostChoice = GhostChoice::Record;
    std::optional<RecordRun> m_bestRun;
    QString m_bestFor;                     // the nickname and folder m_bestRun was read for
    QString m_bestForFolder;
    Grid m_loadedCells;                    // the board as loaded, on which the ghost's run is walked
    Follows m_follows = Follows::Record;
    qint64 m_raceStartedAt = 0;
    bool m_replaying = false;
    RunFeed m_replayFeed;         // timed in the run's own milliseconds, not the wall clock's
    bool m_replayPaused = false;
    int m_replaySpeed = 2;        // index into the speeds, 1/1
    qint64 m_replayElapsed = 0;   // the run's milliseconds replayed up to m_replayResumedAt
    qint64 m_replayResumedAt = 0; // when the replay last started, resumed or changed its speed
    QHash<QPoint, qint32> m_runTimes; // the kept run's ms at each cell it reached, the first time
    std::optional<LevelRecord> m_margin; // the record a finish is measured against, as the file held it
    std::optional<RunTime> m_bestMargin; // the player's best a finish is measured against
    bool m_racing = false;
    bool m_noticeShown = false;            // the ghost set off with the player's first step
    QString m_gapShown;               // the gap's text as last told; empty while it is hidden
};

} // namespace brumlo
