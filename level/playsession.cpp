// SPDX-License-Identifier: MIT
#include "playsession.h"

#include "levelfolder.h"
#include "levelrewrite.h"
#include "moverules.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace brumlo {

namespace {

// The texts keep the context they have always had in the catalogue: they are the game window's boxes.
QString windowText(const char *text)
{
    return QCoreApplication::translate("brumlo::GameWindow", text);
}

const char LastLevelText[] = QT_TRANSLATE_NOOP("brumlo::GameWindow",
    "Это был последний. Для смены уровня можно использовать клавиши '<' и '>', а также кнопку "
    "'Выбор уровня'. Свои уровни можно нарисовать в прилагающейся утилите 'Brumlo Level Editor'.");
const char LoadErrorText[] = QT_TRANSLATE_NOOP("brumlo::GameWindow", "Ошибка при открытии файла уровня");
const char LoadErrorTitle[] = QT_TRANSLATE_NOOP("brumlo::GameWindow", "Крит :(");
const char LastLevelTitle[] = QT_TRANSLATE_NOOP("brumlo::GameWindow", "That's all");
const char RefusedText[] = QT_TRANSLATE_NOOP("brumlo::GameWindow", "Уровень %1 не открыт: %2.");
const char FinishText[] = QT_TRANSLATE_NOOP("brumlo::GameWindow", "Уровень пройден! Твоё время: ");
const char FinishTitle[] = QT_TRANSLATE_NOOP("brumlo::GameWindow", "You Win!");
const char RecordText[] = QT_TRANSLATE_NOOP("brumlo::GameWindow", "РЕКОРД!");
const char GhostFinishedText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "финиш %1");
const char ReplayText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "Повтор: %1, %2, ×%3");
const char ReplayPausedText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "Повтор: %1, %2, пауза");
const char NoRunText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "Повторять нечего: забег не сохранён");
const char NoGhostText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "Призрака нет: забег не сохранён");
constexpr std::pair<int, int> Speeds[] = {{1, 4}, {1, 2}, {1, 1}, {2, 1}, {4, 1}};
const char NewRecordMarginText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "Рекорд %1 → %2 (%3)");
const char MarginText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "До рекорда %1: %2");
const char RunNotKeptText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "Рекорд записан, забег не сохранён");
const char NewBestMarginText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "Твой лучший %1 → %2 (%3)");
const char BestMarginText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "До твоего лучшего %1: %2");
const char BestNotKeptText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "Твой лучший забег не сохранён");
const char BestGhostText[] = QT_TRANSLATE_NOOP("brumlo::PlaySession", "Призрак: твой лучший %1");

const PlayRules ReplayRules = PlayRules::replay();

// The longest turn of a replay's catching up: less than a frame at 60 per second.
constexpr qint64 ReplayTurnMs = 8;

qint64 clampedMs(qint64 ms)
{
    return std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max());
}

} // namespace

QString gapText(qint64 ms)
{
    const qint64 tenths = (ms < 0 ? -ms : ms) / 100;
    const QChar sign = tenths == 0 ? QChar(0x00B1) : ms < 0 ? QChar(0x2212) : QLatin1Char('+');
    const RunTime time{qint16(std::min<qint64>(tenths / 600, 32767)), qint16(tenths / 10 % 60), qint16(tenths % 10)};
    return sign + timeText(time);
}

std::optional<qint16> previousLevel(qint16 index, qint16 count)
{
    if (count < 1 || index < 1)
        return std::nullopt;
    return index > 1 ? qint16(index - 1) : count;
}

std::optional<qint16> nextLevel(qint16 index, qint16 count)
{
    if (count < 1 || index > count)
        return std::nullopt;
    return index < count ? qint16(index + 1) : qint16(1);
}

PlaySession::PlaySession(LevelSource levels, PlayCore::TimeSource now)
    : m_levels(std::move(levels))
    , m_core(std::move(now))
{
}

const PlayRules &PlaySession::rules() const
{
    return m_replaying ? ReplayRules : m_levels.rules();
}

void PlaySession::emitEvent(PlayEvent event) const
{
    if (m_sink)
        m_sink(event);
}

void PlaySession::box(const QString &text, PlayEvent::Style style, const QString &title) const
{
    PlayEvent event{.kind = PlayEvent::Kind::Box, .text = text, .title = title, .style = style};
    emitEvent(event);
}

void PlaySession::notice(const QString &text, const QString &more)
{
    // Cleared only once something was said.
    if (text.isEmpty() && !m_noticeShown)
        return;
    m_noticeShown = !text.isEmpty();
    emitEvent({.kind = PlayEvent::Kind::Notice, .text = text, .title = more});
}

void PlaySession::avatarShown() const
{
    emitEvent({.kind = PlayEvent::Kind::Avatar, .cell = m_core.avatar()});
}

void PlaySession::setClock(RunTime time)
{
    m_core.ClockMinutes = time.minutes;
    m_core.ClockSeconds = time.seconds;
    m_core.ClockTenths = time.tenths;
}

void PlaySession::setTimeSource(PlayCore::TimeSource now)
{
    m_core.setTimeSource(std::move(now));
}

// ---- Start-up and levels

void PlaySession::start(const QString &untitled)
{
    LevelTitle = untitled;
    m_core.resetBoard();
    m_keptRun.reset();
    resetGhost();
    LevelIndex = 1;
    loadLevel(1);
}

void PlaySession::countLevels()
{
    LevelCount = qint16(m_levels.count(LevelCount));
}

void PlaySession::loadLevel(qint16 N)
{
    // A load that takes no board leaves LevelIndex at the level asked for, so that ">" and the next
    // finish move on past a damaged level. The board on screen then is not that level's: finishing it
    // writes no file (rewrite).
    loadAttempt(N, true);
}

bool PlaySession::loadAttempt(qint16 N, bool mayFallBack)
{
    emitEvent({.kind = PlayEvent::Kind::ClearBoard});
    LevelPath = levelFileName(N);
    const LevelReading reading = m_levels.read(N);
    if (!reading.found) {
        // No file for this level: the one before was the last. The second attempt never falls back
        // again, so a missing level cannot start a chain of lower and lower numbers.
        if (mayFallBack) {
            box(windowText(LastLevelText), PlayEvent::Style::Exclamation, windowText(LastLevelTitle));
            LevelIndex = qint16(LevelIndex - 1);
            return loadAttempt(LevelIndex, false);
        }
        return false;
    }

    const auto loadFailed = [this] {
        box(windowText(LoadErrorText), PlayEvent::Style::Critical, windowText(LoadErrorTitle));
    };
    // Another user's link in the level's place is never followed: said so, the board left as shown.
    if (reading.refusal.isError()) {
        box(windowText(RefusedText).arg(LevelPath, reading.refusal.description), PlayEvent::Style::Exclamation);
        return false;
    }
    // Taken over only whole: a damaged file leaves the board as shown.
    if (!reading.whole) {
        loadFailed();
        return false;
    }
    const LevelReadResult &result = reading.result;
    const LevelContent &read = *reading.whole;
    // From here on the board is this file's, even if a later step is refused.
    const PlayCore::LoadResult placed = m_core.load(
        read, PlayedLevel{N, LoadedLevel{read.cells, result.titleRead, read.title}, m_levels.resultPath(N)});
    // A missing title is no error: the title shown stays.
    if (result.titleRead) {
        LevelTitle = read.title;
        emitEvent({.kind = PlayEvent::Kind::Caption, .text = LevelTitle});
    }
    const LevelRecord record = m_core.record();
    emitEvent({.kind = PlayEvent::Kind::Record, .text = record.holder,
               .time = record.time});
    emitEvent({.kind = PlayEvent::Kind::DrawBoard});
    avatarShown();
    m_keptRun.reset();
    m_bestRun.reset();
    m_runTimes.clear();
    m_racing = false;
    if (placed.startRefused) {
        // A start cell on the outer ring: the avatar stays where the core could put it, the clock runs.
        emitEvent({.kind = PlayEvent::Kind::Clock, .running = m_core.clockRunning()});
        resetGhost();
        loadFailed();
        return true;
    }
    m_loadedCells = read.cells;
    m_bestFor = PlayerName;
    m_bestForFolder = bestRunFolder;
    if (const std::optional<PlayedLevel> &level = m_core.level(); level && !level->resultPath.isEmpty()) {
        m_keptRun = readConfirmedRun(level->resultPath, read.cells, read.record);
        m_bestRun = readBestRun(bestRunFolder, level->resultPath, read.cells, PlayerName);
    }
    m_ghostCore.load(read);
    follow(true);
    resetGhost();
    zeroClock();
    emitEvent({.kind = PlayEvent::Kind::LevelReady, .text = LevelTitle, .number = N});
    return true;
}

void PlaySession::switchTo(std::optional<qint16> target)
{
    // The program places the avatar: no cell on the way is checked.
    m_core.MoveLock = 1;
    if (!target)
        return;
    LevelIndex = *target;
    m_core.returnToStart();
    avatarShown();
    loadLevel(LevelIndex);
}

void PlaySession::retry()
{
    if (m_replaying) {
        stopReplay();
        return;
    }
    putLevelBack();
    resetGhost();
    emitEvent({.kind = PlayEvent::Kind::Told});
}

void PlaySession::previous()
{
    if (rules().changesLevel)
        switchTo(previousLevel(LevelIndex, LevelCount));
}

void PlaySession::next()
{
    if (rules().changesLevel)
        switchTo(nextLevel(LevelIndex, LevelCount));
}

void PlaySession::choose(qint16 N)
{
    if (!rules().changesLevel || LevelCount < 1)
        return;
    LevelIndex = N;
    loadLevel(LevelIndex);
}

// ---- Keys and the clock

void PlaySession::key(int facing)
{
    if (m_replaying) {
        // Any key ends a replay, and does nothing else.
        stopReplay();
        return;
    }
    step(facing);
}

PlayCore::Outcome PlaySession::step(int facing, bool paintNow)
{
    const PlayCore::StepResult step = m_core.step(facing);
    const qint32 steppedAt = m_core.recordedSteps().isEmpty() ? 0 : m_core.recordedSteps().constLast().ms;
    // A new attempt: what the line said of the last one is done.
    if (step.clockStarted && !m_replaying)
        notice(QString());
    if (step.outcome != PlayCore::Outcome::Blocked) {
        // The holders show the cell stepped onto, and what it sets off follows.
        emitEvent({.kind = PlayEvent::Kind::Avatar, .cell = step.entered});
        if (step.clockStarted && m_core.clockRunning())
            emitEvent({.kind = PlayEvent::Kind::Clock, .running = true});
        switch (step.outcome) {
        case PlayCore::Outcome::WallHit:
            // The core has put the avatar back on the start and the clock at zero; the player hears the
            // wall first, with the clock as it stood.
            emitEvent({.kind = PlayEvent::Kind::Beep});
            avatarShown();
            zeroClock();
            break;
        case PlayCore::Outcome::Finished:
            // The face stands on the finish before anything is said of it.
            emitEvent({.kind = PlayEvent::Kind::Facing, .facing = facing, .running = true});
            LevelCompleted();
            break;
        case PlayCore::Outcome::Moved:
        case PlayCore::Outcome::Blocked:
            break;
        }
    }
    emitEvent({.kind = PlayEvent::Kind::Facing, .facing = facing, .running = paintNow});
    // The ghost sets off with the clock, after the avatar's own pixels went out; a wall hit sends it back
    // to wait for the next first step.
    if (step.outcome == PlayCore::Outcome::WallHit) {
        resetGhost();
    } else if (step.clockStarted && !m_replaying && step.outcome != PlayCore::Outcome::Finished) {
        // A nickname changed since the load races its own best.
        if (refreshBest())
            follow(true);
        if (ghostRun()) {
            m_raceStartedAt = m_core.now();
            m_ghostFeed.start(m_raceStartedAt);
            m_racing = true;
            advanceGhost();
        }
    }
    // At a cell the ghost's run reached too, the gap is the player's clock against the run's; it holds
    // until the next such cell.
    if (m_racing && ghostShown() && step.outcome == PlayCore::Outcome::Moved) {
        if (const auto at = m_runTimes.constFind(step.entered); at != m_runTimes.constEnd())
            showGap(true, gapText(qint64(steppedAt) - *at));
    }
    emitEvent({.kind = PlayEvent::Kind::Told});
    return step.outcome;
}

RunTime PlaySession::tick()
{
    return m_core.tick();
}

void PlaySession::zeroClock()
{
    m_core.zeroClock();
    emitEvent({.kind = PlayEvent::Kind::Clock, .text = QStringLiteral("0:0:0"), .running = false});
    emitEvent({.kind = PlayEvent::Kind::ClearBoard});
}

void PlaySession::stopClock()
{
    m_core.stopClock();
    emitEvent({.kind = PlayEvent::Kind::Clock, .running = false});
}

void PlaySession::clearHints()
{
    clearHintGrids(m_core.board);
}

// ---- The finish

void PlaySession::LevelCompleted()
{
    const bool announce = rules().announcesFinish;
    if (announce)
        emitEvent({.kind = PlayEvent::Kind::Beep});
    stopClock();
    const RunTime run = m_core.runTime();
    // The record box is shown by the rewrite, once it has read the record the file holds now (another game
    // may have beaten the one read at the load), and before the file is written.
    m_margin.reset();
    if (rules().keepsResults || announce)
        rewrite(announce, &m_core.recordedSteps());
    switch (rules().afterFinish) {
    case PlayRules::AfterFinish::NextLevel: {
        LevelIndex = qint16(LevelIndex + 1);
        box(windowText(FinishText) + timeText(run), PlayEvent::Style::Exclamation, windowText(FinishTitle));
        const std::optional<LevelRecord> against = std::exchange(m_margin, std::nullopt);
        const std::optional<RunTime> best = std::exchange(m_bestMargin, std::nullopt);
        loadLevel(LevelIndex);
        // Once the boxes are closed, the line keeps the margin until the next first step: against the
        // record, and against the player's own best as it stood before this run.
        const auto marginText = [&](RunTime before, const char *beaten, const char *short_) {
            const QString margin = gapText((run.inTenths() - before.inTenths()) * 100);
            return beatsRecord(run, LevelRecord{before, {}})
                       ? QCoreApplication::translate("brumlo::PlaySession", beaten)
                             .arg(timeText(before), timeText(run), margin)
                       : QCoreApplication::translate("brumlo::PlaySession", short_).arg(timeText(before), margin);
        };
        QStringList margins;
        if (against)
            margins.append(marginText(against->time, NewRecordMarginText, MarginText));
        if (best)
            margins.append(marginText(*best, NewBestMarginText, BestMarginText));
        if (!margins.isEmpty())
            notice(margins.join(QStringLiteral("; ")));
        break;
    }
    case PlayRules::AfterFinish::Close:
        LevelIndex = qint16(LevelIndex + 1);
        box(windowText(FinishText) + timeText(run), PlayEvent::Style::Exclamation, windowText(FinishTitle));
        // The one board is done: back to the editor.
        emitEvent({.kind = PlayEvent::Kind::Close});
        break;
    case PlayRules::AfterFinish::Stay:
        break;
    }
}

void PlaySession::saveLevel()
{
    rewrite(false, nullptr);
}

void PlaySession::rewrite(bool announceRecord, const QList<RunStep> *steps)
{
    LevelPath = levelFileName(LevelIndex);
    const RunTime run = m_core.runTime();
    // Told once the file has been read again as the level and its record chosen, before it is written.
    m_margin.reset();
    m_bestMargin.reset();
    const auto tellRecord = [&](const LevelRecord &stored) {
        if (announceRecord && !stored.isEmpty())
            m_margin = stored;
        if (announceRecord && beatsRecord(run, stored))
            box(windowText(RecordText), PlayEvent::Style::Plain);
    };
    // Only the level whose board was read from that very file is rewritten, and only in that file: never a
    // level that failed to load, never the initial board, never a board that came from no file.
    const std::optional<PlayedLevel> &level = m_core.level();
    if (!m_levels.rules().keepsResults || !level || level->number != LevelIndex || level->resultPath.isEmpty()) {
        tellRecord(m_core.record());
        return;
    }
    const RecordRun finished{LevelRecord{run, PlayerName}, {},
                             steps ? *steps : QList<RunStep>()};
    const RewriteResult result = rewriteLevel(
        level->resultPath, level->loaded, m_core.board.Cells, LevelTitle,
        [&](const LevelRecord &stored) { return chooseRecord(run, PlayerName, stored); }, lockWaitMs,
        announceRecord ? std::function<void(const LevelRecord &)>(tellRecord) : nullptr,
        steps ? &finished : nullptr, bestRunFolder);
    // The file no longer holds the level as loaded (or is gone, or held by another program): nothing is
    // written, so no record is told either.
    const QString text = rewriteFailureText(result, LevelPath);
    if (announceRecord && text.isEmpty())
        m_bestMargin = result.best.before;
    if (!text.isEmpty() || result.runError.isError() || result.best.error.isError()) {
        m_margin.reset(); // what the line has to say is that
        m_bestMargin.reset();
    }
    if (!text.isEmpty())
        box(text, PlayEvent::Style::Exclamation);
    else if (result.runError.isError())
        // The record stands; only the run that would have let the next player race it is missing. Said once,
        // on a line of its own: a box here would stand between the record and the next level.
        notice(QCoreApplication::translate("brumlo::PlaySession", RunNotKeptText), result.runError.description);
    else if (result.best.error.isError())
        notice(QCoreApplication::translate("brumlo::PlaySession", BestNotKeptText), result.best.error.description);
}

// ---- The kept run: its ghost and its replay

PlaySession::Follows PlaySession::wantedFollows() const
{
    return m_ghostChoice == GhostChoice::Best && m_bestRun ? Follows::Best : Follows::Record;
}

const RecordRun *PlaySession::ghostRun() const
{
    const std::optional<RecordRun> &run = m_follows == Follows::Best ? m_bestRun : m_keptRun;
    return run ? &*run : nullptr;
}

void PlaySession::follow(bool always)
{
    const Follows wanted = wantedFollows();
    if (!always && wanted == m_follows)
        return;
    m_follows = wanted;
    learnRunTimes();
    const RecordRun *run = ghostRun();
    m_ghostFeed = RunFeed(run ? run->steps : QList<RunStep>());
    m_ghostCore.restart();
    // Mid-race the other run's ghost stands where that run had got to by now.
    if (m_racing && run)
        m_ghostFeed.start(m_raceStartedAt);
}

bool PlaySession::refreshBest()
{
    if (PlayerName == m_bestFor && bestRunFolder == m_bestForFolder)
        return false;
    m_bestFor = PlayerName;
    m_bestForFolder = bestRunFolder;
    m_bestRun.reset();
    if (const std::optional<PlayedLevel> &level = m_core.level(); level && !level->resultPath.isEmpty()) {
        m_bestRun = readBestRun(bestRunFolder, level->resultPath, m_loadedCells, PlayerName);
    }
    return true;
}

const std::optional<RecordRun> &PlaySession::bestRun()
{
    if (refreshBest())
        follow(true);
    return m_bestRun;
}

void PlaySession::resetGhost()
{
    const RecordRun *run = ghostRun();
    m_ghostFeed = RunFeed(run ? run->steps : QList<RunStep>());
    m_ghostCore.restart();
    m_racing = false;
    showGap(false);
    ghostShownNow(std::nullopt);
}

void PlaySession::learnRunTimes()
{
    m_runTimes.clear();
    const RecordRun *run = ghostRun();
    if (!run)
        return;
    PlayCore walker([] { return qint64(0); });
    walker.load(LevelContent{m_loadedCells, QString(), run->record});
    for (const RunStep &step : run->steps) {
        const PlayCore::StepResult result = walker.step(step.facing);
        if (result.outcome == PlayCore::Outcome::WallHit)
            break;
        if (result.outcome != PlayCore::Outcome::Blocked && !m_runTimes.contains(result.entered))
            m_runTimes.insert(result.entered, step.ms);
        if (result.outcome == PlayCore::Outcome::Finished)
            break;
    }
}

void PlaySession::showGap(bool shown, const QString &text)
{
    const QString now = shown ? text : QString();
    if (now == m_gapShown)
        return;
    m_gapShown = now;
    emitEvent({.kind = PlayEvent::Kind::Gap, .text = now, .shown = shown});
}

void PlaySession::ghostShownNow(const std::optional<qint64> &due) const
{
    emitEvent({.kind = PlayEvent::Kind::Ghost, .cell = m_ghostCore.avatar(), .facing = m_ghostCore.facing(),
               .shown = ghostShown() && ghostRun() && !m_replaying, .dueInMs = due});
}

void PlaySession::advanceGhost()
{
    const qint64 now = m_core.now();
    while (const std::optional<RunStep> step = m_ghostFeed.take(now)) {
        // The ghost's board is its own: it never touches the player's walls, clock or record.
        const PlayCore::Outcome outcome = m_ghostCore.step(step->facing).outcome;
        if (outcome == PlayCore::Outcome::Finished || outcome == PlayCore::Outcome::WallHit)
            m_ghostFeed.stop();
        if (outcome == PlayCore::Outcome::Finished && m_racing && ghostShown() && ghostRun()) {
            const LevelRecord &held = ghostRun()->record;
            showGap(true, QCoreApplication::translate("brumlo::PlaySession", GhostFinishedText)
                              .arg(timeText(held.time)));
        }
    }
    // A hidden ghost needs no timer; shown again, it catches up at once.
    const std::optional<qint64> next = m_ghostFeed.nextAt();
    ghostShownNow(next && ghostShown() ? std::optional<qint64>(clampedMs(*next - now)) : std::nullopt);
}

void PlaySession::toggleGhost()
{
    if (refreshBest())
        follow(true);
    const GhostChoice was = m_ghostChoice;
    switch (m_ghostChoice) {
    case GhostChoice::Record: m_ghostChoice = m_bestRun ? GhostChoice::Best : GhostChoice::Hidden; break;
    case GhostChoice::Best: m_ghostChoice = GhostChoice::Hidden; break;
    case GhostChoice::Hidden: m_ghostChoice = GhostChoice::Record; break;
    }
    if (!m_keptRun && !m_bestRun)
        notice(QCoreApplication::translate("brumlo::PlaySession", NoGhostText));
    else if (m_ghostChoice == GhostChoice::Best)
        notice(QCoreApplication::translate("brumlo::PlaySession", BestGhostText).arg(timeText(m_bestRun->record.time)));
    else if (was == GhostChoice::Best)
        notice(QString());
    // The gap is measured against the other run from here on.
    if (wantedFollows() != m_follows)
        showGap(false);
    follow(false);
    if (!ghostShown())
        showGap(false);
    advanceGhost();
}

void PlaySession::setGhostShown(bool shown)
{
    setGhostChoice(shown ? GhostChoice::Record : GhostChoice::Hidden);
}

void PlaySession::setGhostChoice(GhostChoice choice)
{
    m_ghostChoice = choice;
    follow(false);
    ghostShownNow(std::nullopt);
}

bool PlaySession::startReplay()
{
    if (!m_keptRun) {
        notice(QCoreApplication::translate("brumlo::PlaySession", NoRunText));
        return false;
    }
    m_replaying = true;
    m_replayPaused = false;
    m_replaySpeed = 2;
    putLevelBack();
    ghostShownNow(std::nullopt);
    m_replayFeed = RunFeed(m_keptRun->steps);
    m_replayFeed.start(0);
    m_replayElapsed = 0;
    replayStarted();
    emitEvent({.kind = PlayEvent::Kind::Replay, .shown = true});
    tellReplay();
    advanceReplay();
    return true;
}

std::pair<int, int> PlaySession::replaySpeed() const
{
    return Speeds[m_replaySpeed];
}

int PlaySession::tickIntervalMs() const
{
    if (!m_replaying)
        return 100;
    const auto [num, den] = replaySpeed();
    return 100 * den / num;
}

qint64 PlaySession::replayNow() const
{
    if (m_replayPaused)
        return m_replayElapsed;
    const auto [num, den] = replaySpeed();
    return m_replayElapsed + (m_core.now() - m_replayResumedAt) * num / den;
}

void PlaySession::replayStarted()
{
    m_replayResumedAt = m_core.now();
}

void PlaySession::tellReplay()
{
    const LevelRecord &held = m_keptRun->record;
    const auto [num, den] = replaySpeed();
    const QString speed = den == 1 ? QString::number(num) : QStringLiteral("%1").arg(double(num) / den);
    const QString text = m_replayPaused
                             ? QCoreApplication::translate("brumlo::PlaySession", ReplayPausedText)
                                   .arg(held.holder, timeText(held.time))
                             : QCoreApplication::translate("brumlo::PlaySession", ReplayText)
                                   .arg(held.holder, timeText(held.time), speed);
    notice(text);
}

PlayCore::Outcome PlaySession::replayStep(qint64 at, bool paintNow)
{
    const std::optional<RunStep> due = m_replayFeed.take(at);
    if (!due)
        return PlayCore::Outcome::Blocked;
    // The avatar itself walks the run, by the same path as the player's keys.
    const PlayCore::Outcome outcome = step(due->facing, paintNow);
    if (outcome == PlayCore::Outcome::WallHit || outcome == PlayCore::Outcome::Finished)
        m_replayFeed.stop();
    return outcome;
}

bool PlaySession::walksOnly(int facing) const
{
    // A step onto floor, with the clock already running: nothing follows from it but the move.
    const QPoint target = stepFrom(m_core.avatar(), facing);
    return m_core.clockRunning() && target != m_core.avatar() && avatarCanStand(target.x(), target.y())
           && stepOnto(m_core.board.Cells.at(target.x(), target.y())) == Step::Walk;
}

void PlaySession::advanceReplay()
{
    if (!m_replaying)
        return;
    // Steps that fell due together are caught up at once, but only the last of them is shown, and no
    // turn takes longer than a frame of the screen: what is left waits for the next turn, after whatever
    // the player pressed meanwhile (a key ends the replay).
    QElapsedTimer spent;
    spent.start();
    const qint64 now = replayNow();
    while (m_replaying && !m_replayPaused) {
        const std::optional<RunStep> due = m_replayFeed.take(now);
        if (!due)
            break;
        const std::optional<qint64> after = m_replayFeed.nextAt();
        const bool caughtUpLater = after && *after <= now && spent.elapsed() < ReplayTurnMs;
        if (caughtUpLater && walksOnly(due->facing)) {
            m_core.step(due->facing);
            continue;
        }
        // The avatar itself walks the run, by the same path as the player's keys.
        const PlayCore::Outcome outcome = step(due->facing);
        if (outcome == PlayCore::Outcome::WallHit || outcome == PlayCore::Outcome::Finished)
            m_replayFeed.stop();
        if (spent.elapsed() >= ReplayTurnMs)
            break;
    }
    if (!m_replaying)
        return;
    const std::optional<qint64> next = m_replayFeed.nextAt();
    std::optional<qint64> dueIn;
    if (next && !m_replayPaused) {
        const auto [num, den] = replaySpeed();
        dueIn = clampedMs(m_replayResumedAt + (*next - m_replayElapsed) * den / num - m_core.now());
    }
    emitEvent({.kind = PlayEvent::Kind::Replay, .shown = true, .dueInMs = dueIn});
}

void PlaySession::replayKey(ReplayKey key)
{
    if (!m_replaying)
        return;
    switch (key) {
    case ReplayKey::PauseResume:
        if (m_replayPaused) {
            m_replayPaused = false;
            replayStarted();
            if (m_replayFeed.running())
                m_core.runClock();
        } else {
            m_replayElapsed = replayNow();
            m_replayPaused = true;
            m_core.stopClock();
        }
        emitEvent({.kind = PlayEvent::Kind::Clock, .running = m_core.clockRunning()});
        break;
    case ReplayKey::Step: {
        if (!m_replayPaused)
            return;
        const std::optional<qint64> next = m_replayFeed.nextAt();
        if (!next)
            return;
        m_replayElapsed = *next;
        const PlayCore::Outcome outcome = replayStep(*next, true);
        if (outcome != PlayCore::Outcome::WallHit) {
            // The clock shows the run's time at that step and stands still again.
            m_core.stopClock();
            const qint64 tenths = *next / 100;
            setClock(RunTime{qint16(std::min<qint64>(tenths / 600, 32767)), qint16(tenths / 10 % 60), qint16(tenths % 10)});
            emitEvent({.kind = PlayEvent::Kind::Clock, .text = timeText(m_core.runTime()), .running = false});
        }
        break;
    }
    case ReplayKey::Faster:
    case ReplayKey::Slower: {
        const int speed = std::clamp(m_replaySpeed + (key == ReplayKey::Faster ? 1 : -1), 0, int(std::size(Speeds)) - 1);
        if (speed == m_replaySpeed)
            return;
        m_replayElapsed = replayNow();
        replayStarted();
        m_replaySpeed = speed;
        // The clock ticks at the replay's pace.
        emitEvent({.kind = PlayEvent::Kind::Clock, .running = m_core.clockRunning()});
        break;
    }
    }
    tellReplay();
    advanceReplay();
}

void PlaySession::stopReplay()
{
    if (!m_replaying)
        return;
    m_replaying = false;
    m_replayPaused = false;
    emitEvent({.kind = PlayEvent::Kind::Replay, .shown = false});
    notice(QString());
    m_replayFeed.stop();
    putLevelBack();
    resetGhost();
}

void PlaySession::putLevelBack()
{
    m_core.restart();
    avatarShown();
    zeroClock();
    emitEvent({.kind = PlayEvent::Kind::Facing, .facing = FacingRight, .running = true});
}

} // namespace brumlo
