// SPDX-License-Identifier: MIT
// The play core without a window: what each step does and reports, the run clock's step times, and the
// runs a player's keys record through the game window, played again on a core of their own. And the
// level source's promise: a result is written into the very file its level was read from, or nowhere.
#include "editorwindow.h"
#include "keycodes.h"
#include "playcore.h"
#include "recordrun.h"
#include "test_game_support.h"
#include "testfiles.h"

#include <QPushButton>

using namespace brumlo;

namespace {

// A clock the test turns by hand.
struct HandClock
{
    qint64 now = 0;
    PlayCore::TimeSource source()
    {
        return [this] { return now; };
    }
};

LevelContent contentOf(const Layout &layout, const LevelRecord &record = {})
{
    return LevelContent{layout.grid(), QStringLiteral("Уровень"), record};
}

QString outcomeName(PlayCore::Outcome outcome)
{
    switch (outcome) {
    case PlayCore::Outcome::Blocked: return QStringLiteral("blocked");
    case PlayCore::Outcome::Moved: return QStringLiteral("moved");
    case PlayCore::Outcome::WallHit: return QStringLiteral("wall");
    case PlayCore::Outcome::Finished: return QStringLiteral("finished");
    }
    return {};
}

// Steps as "facing@ms" for a readable comparison.
QString stepsText(const QList<RunStep> &steps)
{
    QStringList parts;
    for (const RunStep &step : steps)
        parts.append(QStringLiteral("%1@%2").arg(step.facing).arg(step.ms));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestPlayCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void loadPutsTheAvatarOnTheStart();
    void stepTimes();
    void recordedThroughTheWindow_data();
    void recordedThroughTheWindow();
    void resultKeptOnlyWhereRead_data();
    void resultKeptOnlyWhereRead();
};

void TestPlayCore::steps_data()
{
    QTest::addColumn<QString>("keys"); // U D R L
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("clockRuns");

    // Start (2, 2), finish (4, 2), a wall at (2, 3).
    QTest::newRow("a step") << "R" << "moved" << QPoint(3, 2) << true;
    QTest::newRow("to the finish") << "RR" << "moved finished" << QPoint(4, 2) << false;
    QTest::newRow("into the wall") << "RLD" << "moved moved wall" << QPoint(2, 2) << false;
    QTest::newRow("the edge turns only") << "UU" << "moved blocked" << QPoint(2, 1) << true;
    QTest::newRow("after a wall, again") << "DRR" << "wall moved finished" << QPoint(4, 2) << false;
}

void TestPlayCore::steps()
{
    QFETCH(QString, keys);
    QFETCH(QString, outcomes);
    QFETCH(QPoint, at);
    QFETCH(bool, clockRuns);

    PlayCore core;
    core.load(contentOf(Layout{{2, 2}, {4, 2}, {{{2, 3}, CellWall}}}));
    QStringList seen;
    for (const QChar key : keys) {
        const int facing = QStringLiteral("UDRL").indexOf(key);
        const PlayCore::StepResult result = core.step(facing);
        seen.append(outcomeName(result.outcome));
        QCOMPARE(core.facing(), facing);
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), outcomes);
    QCOMPARE(core.avatar(), at);
    QCOMPARE(core.clockRunning(), clockRuns);
}

// A load takes the grid and the record, finds the start and puts the avatar there with the clock at zero;
// a start on the outer ring is refused where the core meets it, the row first.
void TestPlayCore::loadPutsTheAvatarOnTheStart()
{
    PlayCore core;
    core.ClockSeconds = 7;
    const LevelRecord record{RunTime{1, 12, 4}, QStringLiteral("Ann")};
    QVERIFY(!core.load(contentOf(Layout{{5, 6}, {9, 9}}, record)).startRefused);
    QCOMPARE(core.avatar(), QPoint(5, 6));
    QCOMPARE(QPoint(core.SpawnX, core.SpawnY), QPoint(5, 6));
    QCOMPARE(core.record(), record);
    QCOMPARE(core.runTime(), RunTime{});
    QVERIFY(!core.clockRunning());
    QCOMPARE(core.MoveLock, qint16(1));

    Grid ring = Layout{{5, 6}, {9, 9}}.grid();
    ring.set(5, 6, CellPath);
    ring.set(0, 3, CellStart);
    QVERIFY(core.load(LevelContent{ring, {}, {}}).startRefused);
    QCOMPARE(core.avatar(), QPoint(5, 3));
    QVERIFY(core.clockRunning());
    // A wall hit then goes to the nearest cell inside.
    core.board.Cells.set(6, 3, CellWall);
    QCOMPARE(core.step(FacingRight).outcome, PlayCore::Outcome::WallHit);
    QCOMPARE(core.avatar(), QPoint(1, 3));
}

// Each step is recorded at the clock's own value: its tenths times 100 plus the time since its last
// tick, at most 99; a wall hit forgets the attempt, and the finishing step's ms / 100 is the run's time.
void TestPlayCore::stepTimes()
{
    HandClock clock;
    PlayCore core(clock.source());
    core.load(contentOf(Layout{{1, 1}, {1, 5}, {{{2, 4}, CellWall}}}));

    clock.now = 1000;
    core.step(FacingDown); // starts the clock at 1000
    clock.now = 1040;
    core.step(FacingDown);
    clock.now = 1100;
    core.tick();
    clock.now = 1350; // 250 ms after the tick, yet the clock has counted one tenth only
    core.step(FacingDown);
    QCOMPARE(stepsText(core.recordedSteps()), QStringLiteral("1@0 1@40 1@199"));

    QCOMPARE(core.step(FacingRight).outcome, PlayCore::Outcome::WallHit);
    QVERIFY(core.recordedSteps().isEmpty());
    QCOMPARE(core.runTime(), RunTime{});

    clock.now = 5000;
    core.step(FacingDown);
    for (int i = 0; i < 12; ++i) {
        clock.now += 100;
        core.tick();
    }
    clock.now += 37;
    core.step(FacingDown);
    core.step(FacingDown);
    const PlayCore::StepResult last = core.step(FacingDown);
    QCOMPARE(last.outcome, PlayCore::Outcome::Finished);
    QCOMPARE(last.time, (RunTime{0, 1, 2}));
    QCOMPARE(stepsText(core.recordedSteps()), QStringLiteral("1@0 1@1237 1@1237 1@1237"));
    QCOMPARE(core.recordedSteps().last().ms / 100, 12);
}

void TestPlayCore::recordedThroughTheWindow_data()
{
    QTest::addColumn<QString>("script"); // U D R L: keys; t: a tick of the clock; wN: N ms pass untimed
    QTest::addColumn<bool>("oneStep");   // the finish beside the start, on its left
    QTest::addColumn<RunTime>("clockBefore"); // set on the clock before the first key
    QTest::addColumn<QString>("steps");
    QTest::addColumn<RunTime>("time");

    // Start (1, 1), finish (4, 1), a wall at (1, 2).
    QTest::newRow("straight") << "R t R w150 R" << false << RunTime{} << "2@0 2@100 2@199" << RunTime{0, 0, 1};
    QTest::newRow("a wall hit and a restart") << "R t t L D w500 R t R R" << false << RunTime{}
                                              << "2@0 2@100 2@100" << RunTime{0, 0, 1};
    QTest::newRow("one step") << "L" << true << RunTime{} << "3@0" << RunTime{};
    QTest::newRow("the record line's longest time")
        << "R t R t w150 R" << false << RunTime{32767, 59, 7} << "2@1966079700 2@1966079800 2@1966079999"
        << RunTime{32767, 59, 9};
}

// Runs played with the keys of the window; each is recorded as the core saw it, and played again on a
// core of its own from the start it reaches the finish with the same time.
void TestPlayCore::recordedThroughTheWindow()
{
    QFETCH(QString, script);
    QFETCH(bool, oneStep);
    QFETCH(RunTime, clockBefore);
    QFETCH(QString, steps);
    QFETCH(RunTime, time);

    GameStand stand;
    const Layout layout = oneStep ? Layout{{2, 1}, {1, 1}, {{{1, 2}, CellWall}}} : Layout{{1, 1}, {4, 1}, {{{1, 2}, CellWall}}};
    stand.writeLevel(1, layout);
    stand.writeLevel(2, Layout{});
    GameWindow &window = stand.start();
    HandClock clock;
    window.session().setTimeSource(clock.source());
    window.session().setClock(clockBefore);

    QList<RunStep> recorded;
    stand.prompts.onMessage = [&](const QString &text) {
        if (text.startsWith(QStringLiteral("Уровень пройден!")))
            recorded = window.session().player().recordedSteps();
    };
    for (const QString &token : script.split(QLatin1Char(' '))) {
        if (token == QLatin1String("t")) {
            clock.now += 100;
            window.Timer2_Timer();
        } else if (token.startsWith(QLatin1Char('w'))) {
            clock.now += token.mid(1).toInt();
        } else {
            static const Qt::Key arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left};
            stand.key(arrows[QStringLiteral("UDRL").indexOf(token)]);
        }
    }
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 2"));
    QCOMPARE(stand.prompts.messageTexts().last(), QStringLiteral("Уровень пройден! Твоё время: ") + timeText(time));
    QCOMPARE(stepsText(recorded), steps);
    const qint64 tenths = qint64(time.minutes) * 600 + time.seconds * 10 + time.tenths;
    QCOMPARE(recorded.last().ms / 100, tenths);

    PlayCore again;
    again.load(contentOf(layout));
    PlayCore::StepResult last;
    for (const RunStep &step : std::as_const(recorded)) {
        QVERIFY(last.outcome != PlayCore::Outcome::Finished);
        last = again.step(step.facing);
        QVERIFY(last.outcome == PlayCore::Outcome::Moved || last.outcome == PlayCore::Outcome::Finished);
    }
    QCOMPARE(last.outcome, PlayCore::Outcome::Finished);
}

void TestPlayCore::resultKeptOnlyWhereRead_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("written"); // the folder whose Level1 gets the record: A, B or none

    QTest::newRow("played in A") << "A" << "A";
    QTest::newRow("played in B") << "B" << "B";
    QTest::newRow("built on A, then given B") << "A then B" << "B";
    QTest::newRow("B's level on trial from an editor in A") << "trial" << "none";
}

// Folders A and B each hold a Level1 and a Level2. Whatever the window was built on, the record of a
// finished level goes into the file that level was read from, and a board on trial writes nothing.
void TestPlayCore::resultKeptOnlyWhereRead()
{
    QFETCH(QString, how);
    QFETCH(QString, written);

    QTemporaryDir a;
    QTemporaryDir b;
    const Layout near{{1, 1}, {2, 1}};
    for (const QTemporaryDir *dir : {&a, &b}) {
        QVERIFY(writeAll(dir->filePath(QStringLiteral("Level1")), levelFileBytes(near.grid(), QStringLiteral("Раз"))));
        QVERIFY(writeAll(dir->filePath(QStringLiteral("Level2")), levelFileBytes(Layout{}.grid(), QStringLiteral("Два"))));
    }
    const QByteArray untouched = readAll(a.filePath(QStringLiteral("Level1")));
    ScriptedPrompts prompts;
    std::unique_ptr<EditorWindow> editor;
    std::unique_ptr<GameWindow> game;
    GameWindow *window = nullptr;
    if (how == QLatin1String("trial")) {
        editor = std::make_unique<EditorWindow>(prompts, QDir(a.path()));
        editor->Form_Load();
        prompts.fileAnswers = {FileChoice{false, b.filePath(QStringLiteral("Level1"))}};
        editor->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        editor->cmdPlay_Click();
        window = editor->trialWindow();
    } else {
        game = std::make_unique<GameWindow>(prompts, QDir(how == QLatin1String("B") ? b.path() : a.path()));
        if (how == QLatin1String("A then B"))
            game->setLevelSource(LevelSource::folder(QDir(b.path())));
        prompts.inputAnswers = {QStringLiteral("Вася")};
        game->Form_Load();
        window = game.get();
    }
    QVERIFY(window);
    window->session().setClock(RunTime{0, 3, 0});
    window->Picture1_KeyDown(VirtualKey::Right);
    QVERIFY(prompts.messageTexts().contains(QStringLiteral("Уровень пройден! Твоё время: 0:3:0")));

    const LevelRecord record{RunTime{0, 3, 0}, QStringLiteral("Вася")};
    const QByteArray withRecord = levelFileBytes(near.grid(), QStringLiteral("Раз"), &record);
    QCOMPARE(readAll(a.filePath(QStringLiteral("Level1"))), written == QLatin1String("A") ? withRecord : untouched);
    QCOMPARE(readAll(b.filePath(QStringLiteral("Level1"))), written == QLatin1String("B") ? withRecord : untouched);
    // The run that set the record lies beside that one file, and nowhere else.
    const QString run = QLatin1String(RunPrefix) + QStringLiteral("Level1");
    QCOMPARE(QFile::exists(a.filePath(run)), written == QLatin1String("A"));
    QCOMPARE(QFile::exists(b.filePath(run)), written == QLatin1String("B"));
    for (const QTemporaryDir *dir : {&a, &b}) {
        if (QFile::exists(dir->filePath(run)))
            QVERIFY(readKeptRun(dir->filePath(QStringLiteral("Level1")), near.grid(), record));
    }
    QCOMPARE(readAll(a.filePath(QStringLiteral("Level2"))), levelFileBytes(Layout{}.grid(), QStringLiteral("Два")));
    QCOMPARE(readAll(b.filePath(QStringLiteral("Level2"))), levelFileBytes(Layout{}.grid(), QStringLiteral("Два")));
}

QTEST_MAIN(TestPlayCore)
#include "test_playcore.moc"
