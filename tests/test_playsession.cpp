// SPDX-License-Identifier: MIT
// The play session without a window: whole sessions played from keys and clock ticks, with what the
// player is told (boxes, beeps, the clock stopping, the level shown, the line of notices) and what the
// level files hold afterwards; and what the play core's calls leave behind them.
#include "bestrun.h"
#include "boardplaces.h"
#include "cp1251.h"
#include "levelfile.h"
#include "playsession.h"
#include "recordrun.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brumlo;

namespace {

// A board for set-ups: walled ring, open floor, the start and the finish, and extra cells.
Grid layout(QPoint start, QPoint finish, const QList<std::pair<QPoint, qint16>> &cells = {})
{
    return Layout{start, finish, cells}.grid();
}

// Level 1: start (1, 1), finish (3, 1), a wall at (1, 3). Level 2: start (5, 5), finish (6, 5).
const Grid First = layout({1, 1}, {3, 1}, {{{1, 3}, CellWall}});
const Grid Second = layout({5, 5}, {6, 5});

// What the player is told, one event a word group; the board's repaints and the holders' moves are left
// out, as they follow every load.
QString eventText(const PlayEvent &event)
{
    using Kind = PlayEvent::Kind;
    switch (event.kind) {
    case Kind::Beep: return QStringLiteral("beep");
    case Kind::Clock:
        return event.running ? QStringLiteral("clock runs")
                             : QStringLiteral("clock stopped") + (event.text.isEmpty() ? QString() : QLatin1Char(' ') + event.text);
    case Kind::Box: return QStringLiteral("box «%1»").arg(event.text);
    case Kind::LevelReady: return QStringLiteral("level %1").arg(event.number);
    case Kind::Notice:
        return event.text.isEmpty() ? QStringLiteral("notice cleared") : QStringLiteral("notice «%1»").arg(event.text);
    case Kind::Replay: return event.shown ? QString() : QStringLiteral("replay ends");
    case Kind::Close: return QStringLiteral("close");
    case Kind::Gap: return event.shown ? QStringLiteral("gap ") + event.text : QStringLiteral("gap hidden");
    default: return {};
    }
}

struct SessionStand
{
    QTemporaryDir dir;
    qint64 now = 1000;
    QStringList told;
    std::unique_ptr<PlaySession> session;

    QString path(const QString &name) const { return dir.filePath(name); }

    void start()
    {
        session = std::make_unique<PlaySession>(LevelSource::folder(QDir(dir.path())), [this] { return now; });
        session->setSink([this](const PlayEvent &event) {
            const QString text = eventText(event);
            if (!text.isEmpty())
                told.append(text);
        });
        session->start(QStringLiteral("Безымянный уровень"));
        session->zeroClock();
        session->PlayerName = QStringLiteral("Вася");
        session->countLevels();
        session->lockWaitMs = 0;
        told.clear();
    }

    // U D R L the arrows; "t" a tick; "wN" N ms pass (the ghost's and the replay's due steps taken);
    // "cM:S:T" the clock put at a run's time; "<" ">" the level keys; "F3" a replay.
    void play(const QString &script)
    {
        for (const QString &token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token == QLatin1String("t")) {
                now += 100;
                session->tick();
                session->advanceGhost();
            } else if (token.startsWith(QLatin1Char('w'))) {
                now += token.mid(1).toInt();
                session->advanceGhost();
                session->advanceReplay();
            } else if (token.startsWith(QLatin1Char('c'))) {
                const QStringList parts = token.mid(1).split(QLatin1Char(':'));
                session->setClock(RunTime{qint16(parts[0].toInt()), qint16(parts[1].toInt()), qint16(parts[2].toInt())});
            } else if (token == QLatin1String("<")) {
                session->previous();
            } else if (token == QLatin1String(">")) {
                session->next();
            } else if (token == QLatin1String("F3")) {
                QVERIFY(session->startReplay());
            } else if (token == QLatin1String("space")) {
                session->replayKey(PlaySession::ReplayKey::PauseResume);
            } else if (token == QLatin1String("step")) {
                session->replayKey(PlaySession::ReplayKey::Step);
            } else if (token == QLatin1String("+")) {
                session->replayKey(PlaySession::ReplayKey::Faster);
            } else if (token == QLatin1String("-")) {
                session->replayKey(PlaySession::ReplayKey::Slower);
            } else if (token == QLatin1String("retry")) {
                session->retry();
            } else if (token == QLatin1String("F4")) {
                session->toggleGhost();
            } else {
                static const int facings[] = {FacingUp, FacingDown, FacingRight, FacingLeft};
                const qsizetype key = QStringLiteral("UDRL").indexOf(token);
                QVERIFY2(key >= 0, qPrintable(token));
                session->key(facings[key]);
            }
        }
    }
};

QByteArray recordLine(const QString &record)
{
    return record.isEmpty() ? QByteArray() : toCp1251(record) + "\r\n";
}

} // namespace

class TestPlaySession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeSessions_data();
    void wholeSessions();
    void gapToTheGhost_data();
    void gapToTheGhost();
    void replayControls_data();
    void replayControls();
    void nothingToShowIsSaid_data();
    void nothingToShowIsSaid();
    void coreCallsLeave_data();
    void coreCallsLeave();
    void ownBestKept_data();
    void ownBestKept();
    void f4CyclesTheGhosts_data();
    void f4CyclesTheGhosts();
};

void TestPlaySession::wholeSessions_data()
{
    QTest::addColumn<QString>("stored");  // Level1's record line, empty for none
    QTest::addColumn<bool>("keptRun");    // Level1 keeps the run of a record of 0:1:0, two steps right
    QTest::addColumn<bool>("runBlocked"); // something no file can replace stands where the run would go
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("told");     // what the player is told, events joined by " | "
    QTest::addColumn<QString>("record");   // Level1's record line afterwards
    QTest::addColumn<qint16>("level");     // the level number afterwards
    QTest::addColumn<QString>("steps");    // the run kept beside Level1 afterwards, "facing@ms", or "-"

    const QString win = QStringLiteral("box «Уровень пройден! Твоё время: %1»");
    const QString loadSecond = QStringLiteral("clock stopped 0:0:0 | level 2");

    QTest::newRow("finish beating the record")
        << "0,5,0,\"Ann\"" << false << false << "c0:3:0 R R"
        << "clock runs | beep | clock stopped | box «РЕКОРД!» | " + win.arg("0:3:0") + " | " + loadSecond
               + " | notice «Рекорд 0:5:0 → 0:3:0 (−0:2:0)»"
        << "0,3,0,\"Вася\"" << qint16(2) << "2@3000 2@3000";
    QTest::newRow("finish without a record yet: written, no record box")
        << "" << false << false << "R t t R"
        << "clock runs | beep | clock stopped | " + win.arg("0:0:2") + " | " + loadSecond
        << "2,0,0,\"Вася\"" << qint16(2) << "2@0 2@200";
    QTest::newRow("finish slower than the record: the record stays")
        << "0,5,0,\"Ann\"" << false << false << "c0:7:0 R R"
        << "clock runs | beep | clock stopped | " + win.arg("0:7:0") + " | " + loadSecond
               + " | notice «До рекорда 0:5:0: +0:2:0»"
        << "0,5,0,\"Ann\"" << qint16(2) << "-";
    QTest::newRow("equal time: the holder stays")
        << "0,5,0,\"Ann\"" << false << false << "c0:5:0 R R"
        << "clock runs | beep | clock stopped | " + win.arg("0:5:0") + " | " + loadSecond
               + " | notice «До рекорда 0:5:0: ±0:0:0»"
        << "0,5,0,\"Ann\"" << qint16(2) << "-";
    QTest::newRow("the margin goes with the next first step")
        << "0,5,0,\"Ann\"" << false << false << "c0:7:0 R R D"
        << "clock runs | beep | clock stopped | " + win.arg("0:7:0") + " | " + loadSecond
               + " | notice «До рекорда 0:5:0: +0:2:0» | notice cleared | clock runs"
        << "0,5,0,\"Ann\"" << qint16(2) << "-";
    QTest::newRow("wall hit: back to the start, nothing written")
        << "" << false << false << "D t D"
        << "clock runs | beep | clock stopped 0:0:0" << "" << qint16(1) << "-";
    QTest::newRow("level switch mid-run: nothing written")
        << "0,5,0,\"Ann\"" << false << false << "R t >"
        << "clock runs | clock stopped 0:0:0 | level 2" << "0,5,0,\"Ann\"" << qint16(2) << "-";
    QTest::newRow("retry mid-run: the start at once, nothing written, no load")
        << "0,5,0,\"Ann\"" << false << false << "R t D retry"
        << "clock runs | clock stopped 0:0:0" << "0,5,0,\"Ann\"" << qint16(1) << "-";
    QTest::newRow("\"<\" from the first level wraps round to the last")
        << "" << false << false << "<" << "clock stopped 0:0:0 | level 2" << "" << qint16(2) << "-";
    QTest::newRow("the last level's finish falls back to it")
        << "" << false << false << "> c0:1:0 R"
        << "clock stopped 0:0:0 | level 2 | beep | clock stopped | " + win.arg("0:1:0")
               + " | box «Это был последний. Для смены уровня можно использовать клавиши '<' и '>', а также кнопку "
                 "'Выбор уровня'. Свои уровни можно нарисовать в прилагающейся утилите 'Brumlo Level Editor'.» | "
               + loadSecond
        << "" << qint16(2) << "-";
    // The replay walks the kept run from the start as time passes, finishes without a box and writes
    // nothing; a key ends it and puts the level back.
    QTest::newRow("a replay")
        << "0,1,0,\"Ann\"" << true << false << "F3 w500 w600 R"
        << "clock stopped 0:0:0 | notice «Повтор: Ann, 0:1:0, ×1» | clock runs | clock stopped | replay ends | "
           "notice cleared | clock stopped 0:0:0"
        << "0,1,0,\"Ann\"" << qint16(1) << "2@0 2@1000";
    // The run's place is taken by a folder: the record is written, the run is not, and the player reads
    // so once, with no box.
    QTest::newRow("a run that cannot be kept")
        << "" << false << true << "c0:2:0 R R"
        << "clock runs | beep | clock stopped | notice «Рекорд записан, забег не сохранён» | " + win.arg("0:2:0") + " | "
               + loadSecond
        << "0,2,0,\"Вася\"" << qint16(2) << "-";
}

void TestPlaySession::wholeSessions()
{
    QFETCH(QString, stored);
    QFETCH(bool, keptRun);
    QFETCH(bool, runBlocked);
    QFETCH(QString, script);
    QFETCH(QString, told);
    QFETCH(QString, record);
    QFETCH(qint16, level);
    QFETCH(QString, steps);

    SessionStand stand;
    const QString level1 = stand.path(QStringLiteral("Level1"));
    QVERIFY(writeAll(level1, levelFileBytes(First, QStringLiteral("Первый")) + recordLine(stored)));
    QVERIFY(writeAll(stand.path(QStringLiteral("Level2")), levelFileBytes(Second, QStringLiteral("Второй"))));
    if (keptRun) {
        const LevelRecord held{RunTime{0, 1, 0}, QStringLiteral("Ann")};
        const RecordRun run{held, gridDigest(First), {{FacingRight, 0}, {FacingRight, 1000}}};
        QVERIFY(writeAll(runPathFor(level1), recordRunBytes(run)));
    }
    if (runBlocked)
        QVERIFY(QDir(stand.dir.path()).mkdir(QFileInfo(runPathFor(level1)).fileName()));
    stand.start();

    stand.play(script);

    QCOMPARE(stand.told.join(QStringLiteral(" | ")), told);
    QCOMPARE(stand.session->LevelIndex, level);
    QCOMPARE(readAll(level1), levelFileBytes(First, QStringLiteral("Первый")) + recordLine(record));
    const RunFileRead kept = readRunFile(runPathFor(level1));
    QStringList keptSteps;
    for (const RunStep &step : kept.run.steps)
        keptSteps.append(QStringLiteral("%1@%2").arg(step.facing).arg(step.ms));
    QCOMPARE(kept.state == RunFileState::Whole ? keptSteps.join(QLatin1Char(' ')) : QStringLiteral("-"), steps);
}

void TestPlaySession::gapToTheGhost_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("gaps"); // the gap as told, each change

    // The ghost's run: right at 0, 300, 650 and 990 ms from (1, 1) to the finish at (5, 1); the player's
    // clock counts ticks, its steps timed as the run's were.
    QTest::newRow("even, ahead, the ghost's finish, behind")
        << "R t t R t t t t t t t t R R"
        << "gap ±0:0:0 | gap −0:0:1 | gap финиш 0:0:9 | gap +0:0:3 | gap hidden";
    QTest::newRow("held between shared cells: a cell the run never reached says nothing")
        << "R D U t t t t R" << "gap ±0:0:0 | gap +0:0:1";
    QTest::newRow("a wall hit puts it away until the next first step")
        << "R t R D R" << "gap ±0:0:0 | gap −0:0:2 | gap hidden | gap ±0:0:0";
    QTest::newRow("F4 puts it away with the ghost") << "R F4 R" << "gap ±0:0:0 | gap hidden";
    QTest::newRow("retry puts it away; the next first step races again")
        << "R t R retry R" << "gap ±0:0:0 | gap −0:0:2 | gap hidden | gap ±0:0:0";
    QTest::newRow("nothing before the first step") << "t t" << "";
}

void TestPlaySession::gapToTheGhost()
{
    QFETCH(QString, script);
    QFETCH(QString, gaps);

    SessionStand stand;
    // The run's corridor, a wall under its second cell, and (2, 2) a cell the run never reached.
    const Grid corridor = layout({1, 1}, {5, 1}, {{{3, 2}, CellWall}});
    const QString level1 = stand.path(QStringLiteral("Level1"));
    const LevelRecord held{RunTime{0, 0, 9}, QStringLiteral("Ann")};
    QVERIFY(writeAll(level1, levelFileBytes(corridor, QStringLiteral("Коридор"), &held)));
    QVERIFY(writeAll(stand.path(QStringLiteral("Level2")), levelFileBytes(Second, QStringLiteral("Второй"))));
    const RecordRun run{held, gridDigest(corridor),
                        {{FacingRight, 0}, {FacingRight, 300}, {FacingRight, 650}, {FacingRight, 990}}};
    QVERIFY(writeAll(runPathFor(level1), recordRunBytes(run)));
    stand.start();

    stand.play(script);

    QStringList told;
    for (const QString &line : std::as_const(stand.told)) {
        if (line.startsWith(QLatin1String("gap ")))
            told.append(line);
    }
    QCOMPARE(told.join(QStringLiteral(" | ")), gaps);
}

namespace {

// Level 1 with Ann's record of 0:0:9 and its run: right at 0, 300, 650 and 990 ms from (1, 1) to the
// finish at (5, 1), a wall under (3, 1).
void writeRaceLevel(SessionStand &stand, bool keepRun = true)
{
    const Grid corridor = layout({1, 1}, {5, 1}, {{{3, 2}, CellWall}});
    const QString level1 = stand.path(QStringLiteral("Level1"));
    const LevelRecord held{RunTime{0, 0, 9}, QStringLiteral("Ann")};
    QVERIFY(writeAll(level1, levelFileBytes(corridor, QStringLiteral("Коридор"), &held)));
    QVERIFY(writeAll(stand.path(QStringLiteral("Level2")), levelFileBytes(Second, QStringLiteral("Второй"))));
    if (keepRun) {
        const RecordRun run{held, gridDigest(corridor),
                            {{FacingRight, 0}, {FacingRight, 300}, {FacingRight, 650}, {FacingRight, 990}}};
        QVERIFY(writeAll(runPathFor(level1), recordRunBytes(run)));
    }
}

QString lastNotice(const QStringList &told)
{
    for (qsizetype i = told.size() - 1; i >= 0; --i) {
        if (told[i].startsWith(QLatin1String("notice ")))
            return told[i].mid(7);
    }
    return {};
}

} // namespace

void TestPlaySession::replayControls_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QPoint>("avatar");
    QTest::addColumn<QString>("clock"); // its time, and whether it runs
    QTest::addColumn<QString>("line");  // the notice line
    QTest::addColumn<int>("tickMs");    // how often the clock ticks

    const QString playing = QStringLiteral("«Повтор: Ann, 0:0:9, ×%1»");
    const QString paused = QStringLiteral("«Повтор: Ann, 0:0:9, пауза»");
    QTest::newRow("F3 walks the run") << "F3 w350" << QPoint(3, 1) << "0:0:0 runs" << playing.arg(1) << 100;
    QTest::newRow("Space pauses: nothing moves however long")
        << "F3 w100 space w5000" << QPoint(2, 1) << "0:0:0 stopped" << paused << 100;
    QTest::newRow("Space again resumes from where it stood")
        << "F3 w100 space w5000 space w200" << QPoint(3, 1) << "0:0:0 runs" << playing.arg(1) << 100;
    QTest::newRow("Right while paused takes one step, the clock at its time")
        << "F3 space step" << QPoint(3, 1) << "0:0:3 stopped" << paused << 100;
    QTest::newRow("and another") << "F3 space step step" << QPoint(4, 1) << "0:0:6 stopped" << paused << 100;
    QTest::newRow("stepping onto the finish") << "F3 space step step step" << QPoint(5, 1) << "0:0:9 stopped"
                                              << paused << 100;
    QTest::newRow("+ twice as fast") << "F3 + w150" << QPoint(3, 1) << "0:0:0 runs" << playing.arg(2) << 50;
    QTest::newRow("− half as fast") << "F3 - w300" << QPoint(2, 1) << "0:0:0 runs" << playing.arg(0.5) << 200;
    QTest::newRow("− half as fast, later") << "F3 - w600" << QPoint(3, 1) << "0:0:0 runs" << playing.arg(0.5) << 200;
    QTest::newRow("no faster than four times") << "F3 + + + + +" << QPoint(2, 1) << "0:0:0 runs" << playing.arg(4) << 25;
    QTest::newRow("no slower than a quarter") << "F3 - - - - -" << QPoint(2, 1) << "0:0:0 runs"
                                             << playing.arg(0.25) << 400;
    QTest::newRow("a speed kept across a pause") << "F3 + space w1000 space w150" << QPoint(3, 1) << "0:0:0 runs"
                                                 << playing.arg(2) << 50;
}

void TestPlaySession::replayControls()
{
    QFETCH(QString, script);
    QFETCH(QPoint, avatar);
    QFETCH(QString, clock);
    QFETCH(QString, line);
    QFETCH(int, tickMs);

    SessionStand stand;
    writeRaceLevel(stand);
    stand.start();

    stand.play(script);

    QVERIFY(stand.session->replaying());
    QCOMPARE(stand.session->player().avatar(), avatar);
    QCOMPARE(timeText(stand.session->player().runTime())
                 + QLatin1String(stand.session->clockRunning() ? " runs" : " stopped"),
             clock);
    QCOMPARE(lastNotice(stand.told), line);
    QCOMPARE(stand.session->tickIntervalMs(), tickMs);
    // Any other key ends it, and the line with it.
    stand.play(QStringLiteral("U"));
    QVERIFY(!stand.session->replaying());
    QCOMPARE(stand.session->player().avatar(), QPoint(1, 1));
    QCOMPARE(stand.session->tickIntervalMs(), 100);
    QCOMPARE(stand.told.constLast(), QStringLiteral("clock stopped 0:0:0"));
}

// F3 with no kept run and F4 with no ghost to show say so on the line, with no box.
void TestPlaySession::nothingToShowIsSaid_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("told");
    QTest::newRow("F3") << "F3" << "notice «Повторять нечего: забег не сохранён»";
    QTest::newRow("F4") << "F4" << "notice «Призрака нет: забег не сохранён»";
}

void TestPlaySession::nothingToShowIsSaid()
{
    QFETCH(QString, key);
    QFETCH(QString, told);

    SessionStand stand;
    writeRaceLevel(stand, false);
    stand.start();
    if (key == QLatin1String("F3"))
        QVERIFY(!stand.session->startReplay());
    else
        stand.session->toggleGhost();
    QCOMPARE(stand.told.join(QStringLiteral(" | ")), told);
    QVERIFY(!stand.session->replaying());
}

void TestPlaySession::coreCallsLeave_data()
{
    // "load"; "bare": a level without a start; "reset": the start-up's board; arrows U D R L; "lock": a
    // level switch's lock.
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("left");  // avatar, facing, start and move lock afterwards

    // The start (5, 4), a wall at (5, 6).
    QTest::newRow("load faces right, on the start, the lock set") << "load" << "5,4 right start 5,4 lock 1";
    QTest::newRow("load after a turn faces right again") << "load U L load" << "5,4 right start 5,4 lock 1";
    QTest::newRow("a key move clears the lock") << "load D" << "5,5 down start 5,4 lock 0";
    QTest::newRow("a turn at the edge keeps it") << "load R R R R R R R R R R R R R" << "17,4 right start 5,4 lock 0";
    QTest::newRow("a wall hit leaves it clear") << "load D D" << "5,4 down start 5,4 lock 0";
    QTest::newRow("a level switch sets it; the next move clears it") << "load D lock L" << "4,5 left start 5,4 lock 0";
    QTest::newRow("the board reset takes the start back to 1,1") << "load reset" << "5,4 right start 1,1 lock 1";
    QTest::newRow("a level without a start after the reset starts at 1,1")
        << "load D reset bare" << "1,1 right start 1,1 lock 1";
}

void TestPlaySession::coreCallsLeave()
{
    QFETCH(QString, calls);
    QFETCH(QString, left);

    const Grid cells = layout({5, 4}, {9, 9}, {{{5, 6}, CellWall}});
    PlayCore core([] { return qint64(0); });
    for (const QString &call : calls.split(QLatin1Char(' '))) {
        if (call == QLatin1String("load")) {
            core.load(LevelContent{cells, QStringLiteral("Уровень"), {}});
        } else if (call == QLatin1String("bare")) {
            Grid bare = cells;
            bare.set(5, 4, CellPath);
            core.load(LevelContent{bare, QStringLiteral("Без старта"), {}});
        } else if (call == QLatin1String("reset")) {
            core.resetBoard();
        } else if (call == QLatin1String("lock")) {
            core.MoveLock = 1;
        } else {
            static const int facings[] = {FacingUp, FacingDown, FacingRight, FacingLeft};
            core.step(facings[QStringLiteral("UDRL").indexOf(call)]);
        }
    }
    static const char *const names[] = {"up", "down", "right", "left"};
    QCOMPARE(QStringLiteral("%1,%2 %3 start %4,%5 lock %6")
                 .arg(core.avatar().x())
                 .arg(core.avatar().y())
                 .arg(QLatin1String(names[core.facing()]))
                 .arg(core.SpawnX)
                 .arg(core.SpawnY)
                 .arg(core.MoveLock),
             left);
}

namespace {

// A player's best of Level1 (two steps right, the second at the time's milliseconds), as a finish keeps it.
RecordRun bestOf(const QString &player, RunTime time)
{
    return RecordRun{LevelRecord{time, player}, gridDigest(First),
                     {{FacingRight, 0}, {FacingRight, qint32(time.inTenths() * 100)}}};
}

RunTime timeOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    return RunTime{qint16(parts[0].toInt()), qint16(parts[1].toInt()), qint16(parts[2].toInt())};
}

} // namespace

// Each player's own best: the first finish keeps it, a slower one leaves it, a faster one replaces it; the
// finish's line measures the run against it as well as against the record; another player's best is
// never touched.
void TestPlaySession::ownBestKept_data()
{
    QTest::addColumn<QString>("before"); // Вася's best before, empty for none
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("line");   // the last notice
    QTest::addColumn<QString>("after");  // Вася's best afterwards, "-" for none
    QTest::addColumn<bool>("crowded");   // as many other players' bests are kept for the level as may be

    QTest::newRow("the first finish is the best") << "" << "c0:7:0 R R" << "До рекорда 0:5:0: +0:2:0" << "0:7:0" << false;
    QTest::newRow("a slower finish keeps the best")
        << "0:6:0" << "c0:7:0 R R" << "До рекорда 0:5:0: +0:2:0; До твоего лучшего 0:6:0: +0:1:0" << "0:6:0" << false;
    QTest::newRow("an equal one keeps it too")
        << "0:7:0" << "c0:7:0 R R" << "До рекорда 0:5:0: +0:2:0; До твоего лучшего 0:7:0: ±0:0:0" << "0:7:0" << false;
    QTest::newRow("a faster one replaces it")
        << "0:8:0" << "c0:7:0 R R" << "До рекорда 0:5:0: +0:2:0; Твой лучший 0:8:0 → 0:7:0 (−0:1:0)" << "0:7:0" << false;
    QTest::newRow("a record and a best at once")
        << "0:8:0" << "c0:3:0 R R" << "Рекорд 0:5:0 → 0:3:0 (−0:2:0); Твой лучший 0:8:0 → 0:3:0 (−0:5:0)" << "0:3:0" << false;
    QTest::newRow("a wall hit keeps nothing") << "" << "R t D" << "" << "-" << false;
    QTest::newRow("no room for another player: told, the record's margin dropped")
        << "" << "c0:7:0 R R" << "Твой лучший забег не сохранён" << "-" << true;
    QTest::newRow("full, but a player kept already still improves")
        << "0:8:0" << "c0:7:0 R R" << "До рекорда 0:5:0: +0:2:0; Твой лучший 0:8:0 → 0:7:0 (−0:1:0)" << "0:7:0" << true;
}

void TestPlaySession::ownBestKept()
{
    QFETCH(QString, before);
    QFETCH(QString, script);
    QFETCH(QString, line);
    QFETCH(QString, after);
    QFETCH(bool, crowded);

    SessionStand stand;
    QTemporaryDir bests;
    const QString level1 = stand.path(QStringLiteral("Level1"));
    QVERIFY(writeAll(level1, levelFileBytes(First, QStringLiteral("Первый")) + recordLine("0,5,0,\"Ann\"")));
    QVERIFY(writeAll(stand.path(QStringLiteral("Level2")), levelFileBytes(Second, QStringLiteral("Второй"))));
    const QByteArray anns = recordRunBytes(bestOf(QStringLiteral("Ann"), RunTime{0, 9, 0}));
    QVERIFY(writeAll(bestRunPathFor(bests.path(), level1, QStringLiteral("Ann")), anns));
    if (!before.isEmpty()) {
        QVERIFY(writeAll(bestRunPathFor(bests.path(), level1, QStringLiteral("Вася")),
                         recordRunBytes(bestOf(QStringLiteral("Вася"), timeOf(before)))));
    }
    // Ann and as many more as fill the level's room, Вася's own counted among them when there is one.
    for (int other = 1; crowded && other < MaxBestPlayers - (before.isEmpty() ? 0 : 1); ++other) {
        const QString name = QStringLiteral("Игрок %1").arg(other);
        QVERIFY(writeAll(bestRunPathFor(bests.path(), level1, name), recordRunBytes(bestOf(name, RunTime{0, 9, 0}))));
    }
    const int kept = int(QDir(bests.path()).entryList(QDir::Files).size());
    stand.start();
    stand.session->bestRunFolder = bests.path();

    stand.play(script);

    QCOMPARE(lastNotice(stand.told), line.isEmpty() ? QString() : QStringLiteral("«%1»").arg(line));
    const std::optional<RecordRun> best = readBestRun(bests.path(), level1, First, QStringLiteral("Вася"));
    QCOMPARE(best ? timeText(best->record.time) : QStringLiteral("-"), after);
    QCOMPARE(readAll(bestRunPathFor(bests.path(), level1, QStringLiteral("Ann"))), anns);
    // One file a player and nothing else: no temporary left, and never more players than the room.
    const int now = int(QDir(bests.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size());
    QCOMPARE(now, kept + (before.isEmpty() && after != QLatin1String("-") ? 1 : 0));
    QVERIFY(now <= MaxBestPlayers);
}

// F4: the record holder's ghost, the player's own best, no ghost; without a best of the player's the
// second is skipped. The ghost walks the run chosen, even when chosen mid-race.
void TestPlaySession::f4CyclesTheGhosts_data()
{
    QTest::addColumn<bool>("best"); // Вася keeps a best of 0:0:8 (the record's run is 0:1:0)
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QPoint>("ghost"); // where the ghost stands, or (0, 0) when it is not shown
    QTest::addColumn<QString>("line");

    using Choice = PlaySession::GhostChoice;
    QTest::newRow("at first the record's") << true << "R w850" << int(Choice::Record) << QPoint(2, 1) << "";
    // The line names the ghost until the first step.
    QTest::newRow("then your best") << true << "F4" << int(Choice::Best) << QPoint(1, 1)
                                    << "«Призрак: твой лучший 0:0:8»";
    QTest::newRow("your best races") << true << "F4 R w850" << int(Choice::Best) << QPoint(3, 1)
                                     << "notice cleared";
    QTest::newRow("chosen mid-race, it stands where that run got to")
        << true << "R w850 F4" << int(Choice::Best) << QPoint(3, 1) << "«Призрак: твой лучший 0:0:8»";
    QTest::newRow("then none") << true << "F4 F4 R w850" << int(Choice::Hidden) << QPoint() << "notice cleared";
    QTest::newRow("and round again") << true << "F4 F4 F4 R w850" << int(Choice::Record) << QPoint(2, 1)
                                     << "notice cleared";
    QTest::newRow("no best: the record's, then none") << false << "F4 R w850" << int(Choice::Hidden) << QPoint()
                                                       << "";
}

void TestPlaySession::f4CyclesTheGhosts()
{
    QFETCH(bool, best);
    QFETCH(QString, script);
    QFETCH(int, choice);
    QFETCH(QPoint, ghost);
    QFETCH(QString, line);

    SessionStand stand;
    QTemporaryDir bests;
    const QString level1 = stand.path(QStringLiteral("Level1"));
    QVERIFY(writeAll(level1, levelFileBytes(First, QStringLiteral("Первый")) + recordLine("0,1,0,\"Ann\"")));
    QVERIFY(writeAll(stand.path(QStringLiteral("Level2")), levelFileBytes(Second, QStringLiteral("Второй"))));
    QVERIFY(writeAll(runPathFor(level1), recordRunBytes(bestOf(QStringLiteral("Ann"), RunTime{0, 1, 0}))));
    if (best) {
        QVERIFY(writeAll(bestRunPathFor(bests.path(), level1, QStringLiteral("Вася")),
                         recordRunBytes(bestOf(QStringLiteral("Вася"), RunTime{0, 0, 8}))));
    }
    stand.start();
    stand.session->bestRunFolder = bests.path();
    QStringList ghosts;
    stand.session->setSink([&](const PlayEvent &event) {
        if (event.kind == PlayEvent::Kind::Ghost)
            ghosts.append(event.shown ? QStringLiteral("%1,%2").arg(event.cell.x()).arg(event.cell.y()) : QString());
        const QString text = eventText(event);
        if (!text.isEmpty())
            stand.told.append(text);
    });

    stand.play(script);

    QCOMPARE(int(stand.session->ghostChoice()), choice);
    QVERIFY(!ghosts.isEmpty());
    QCOMPARE(ghosts.constLast(), ghost.isNull() ? QString() : QStringLiteral("%1,%2").arg(ghost.x()).arg(ghost.y()));
    QString last;
    for (const QString &told : std::as_const(stand.told)) {
        if (told.startsWith(QLatin1String("notice ")))
            last = told;
    }
    QCOMPARE(last.isEmpty() ? QString() : last == QLatin1String("notice cleared") ? last : last.mid(7), line);
}

QTEST_GUILESS_MAIN(TestPlaySession)
#include "test_playsession.moc"
