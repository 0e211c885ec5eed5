// SPDX-License-Identifier: MIT
// The record run kept beside a level, in the game window: its ghost walks beside the avatar from the
// player's first step, F4 hides it (and the name file remembers that), F3 has the avatar walk it again.
#include "keycodes.h"
#include "namefile.h"
#include "pictures.h"
#include "pixelimage.h"
#include "playcore.h"
#include "recordrun.h"
#include "test_game_support.h"
#include "testfiles.h"

#include <QMouseEvent>
#include <QScopeGuard>

using namespace brumlo;

namespace {

// Start (1, 1), finish (5, 1), a wall at (1, 3).
const Layout Corridor{{1, 1}, {5, 1}, {{{1, 3}, CellWall}}};
// The record the run set, 0:0:9, and the run: four steps right.
const LevelRecord Record{RunTime{0, 0, 9}, QStringLiteral("Ann")};
const QList<RunStep> Run = {{FacingRight, 0}, {FacingRight, 300}, {FacingRight, 650}, {FacingRight, 990}};

struct HandClock
{
    qint64 now = 1000;
    PlayCore::TimeSource source()
    {
        return [this] { return now; };
    }
};

// A game over a folder whose Level1 holds the corridor with Ann's record and, when asked, its run.
struct GhostStand
{
    GameStand stand;
    HandClock clock;

    explicit GhostStand(bool keepRun = true, const LevelRecord &runRecord = Record, const QList<RunStep> &steps = Run)
    {
        stand.writeFile(QStringLiteral("Level1"), levelFileBytes(Corridor.grid(), QStringLiteral("Коридор"), &Record));
        stand.writeLevel(2, Layout{});
        if (keepRun) {
            const RecordRun run{runRecord, gridDigest(Corridor.grid()), steps};
            QVERIFY(writeAll(runPathFor(stand.path(QStringLiteral("Level1"))), recordRunBytes(run)));
        }
    }

    GameWindow &start()
    {
        GameWindow &window = stand.start();
        window.session().setTimeSource(clock.source());
        return window;
    }

    PixelImage *ghost() const { return stand.child<PixelImage>("Ghost"); }
    // The ghost's cell as drawn, or nothing when it is hidden.
    std::optional<QPoint> ghostCell() const
    {
        if (ghost()->isHidden())
            return std::nullopt;
        const auto cell = [](int pixels) { return (pixelsToTwips(pixels) - markerLeftTwips(0)) / CellTwips; };
        return QPoint(cell(ghost()->x()), cell(ghost()->y()));
    }
    // Time passes; whatever the ghost's and the replay's timers wait for is given to them.
    void pass(int ms)
    {
        clock.now += ms;
        stand.window->GhostTimer_Timer();
        stand.window->ReplayTimer_Timer();
    }
};

QByteArray nameLine(const QByteArray &name)
{
    return "\"" + name + "\"\r\n";
}

} // namespace

Q_DECLARE_METATYPE(LevelRecord)
Q_DECLARE_METATYPE(QList<brumlo::RunStep>)

class TestGameGhost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ghostWalksTheRun_data();
    void ghostWalksTheRun();
    void ghostRestartsAfterAWallHit();
    void ghostTouchesNothing();
    void ghostDrawnUnderTheAvatar();
    void noKeptRunNoGhost_data();
    void noKeptRunNoGhost();
    void falseRunNoGhost_data();
    void falseRunNoGhost();
    void f4HidesTheGhostAndIsRemembered();
    void nameFileKeepsTheGhostChoice_data();
    void nameFileKeepsTheGhostChoice();
    void f3ReplaysTheRun();
    void replayEnds_data();
    void replayEnds();
    void replaySteeredByItsKeys();
    void replayKeptThroughAModifierAlone_data();
    void replayKeptThroughAModifierAlone();
    void longReplayCaughtUpWithoutAPaintEach_data();
    void longReplayCaughtUpWithoutAPaintEach();
    void retryPutsTheStartBack_data();
    void retryPutsTheStartBack();
    void gapShownUnderTheClock_data();
    void gapShownUnderTheClock();
};

void TestGameGhost::ghostWalksTheRun_data()
{
    QTest::addColumn<int>("after"); // ms after the player's first step
    QTest::addColumn<QPoint>("pixels");

    // The sprite's corner in the window: 16 pixels a cell, and 16 more.
    QTest::newRow("at the first step") << 0 << QPoint(48, 32);
    QTest::newRow("just before the second") << 299 << QPoint(48, 32);
    QTest::newRow("the second") << 300 << QPoint(64, 32);
    QTest::newRow("the third") << 700 << QPoint(80, 32);
    QTest::newRow("on the finish") << 990 << QPoint(96, 32);
    QTest::newRow("stays on the finish") << 60000 << QPoint(96, 32);
}

// The ghost sets off with the player's first step, whichever way that goes, and takes each step of the
// run when its time since that first step has come.
void TestGameGhost::ghostWalksTheRun()
{
    QFETCH(int, after);
    QFETCH(QPoint, pixels);

    GhostStand ghost;
    ghost.start();
    QCOMPARE(ghost.ghostCell(), QPoint(1, 1));
    ghost.pass(5000); // nothing moves it before the first step
    QCOMPARE(ghost.ghostCell(), QPoint(1, 1));
    QVERIFY(!ghost.stand.timer("GhostTimer")->isActive());

    ghost.stand.key(Qt::Key_Down);
    QCOMPARE(ghost.stand.avatar(), QPoint(1, 2));
    if (after > 0)
        ghost.pass(after);
    QCOMPARE(ghost.ghost()->pos(), pixels);
    QVERIFY(!ghost.ghost()->isHidden());
    QCOMPARE(ghost.stand.timer("GhostTimer")->isActive(), pixels != QPoint(96, 32));
    QCOMPARE(ghost.stand.avatar(), QPoint(1, 2));
}

// A wall hit sends the ghost back to the start with the avatar; it sets off again with the next first step.
void TestGameGhost::ghostRestartsAfterAWallHit()
{
    GhostStand ghost;
    ghost.start();
    ghost.stand.key(Qt::Key_Down);
    ghost.pass(400);
    QCOMPARE(ghost.ghostCell(), QPoint(3, 1));

    ghost.stand.key(Qt::Key_Down); // onto the wall at (1, 3)
    QCOMPARE(ghost.stand.prompts.beeps(), 1);
    QCOMPARE(ghost.ghostCell(), QPoint(1, 1));
    QVERIFY(!ghost.stand.timer("GhostTimer")->isActive());
    ghost.pass(2000);
    QCOMPARE(ghost.ghostCell(), QPoint(1, 1));

    ghost.stand.key(Qt::Key_Right);
    QCOMPARE(ghost.ghostCell(), QPoint(2, 1));
    ghost.pass(300);
    QCOMPARE(ghost.ghostCell(), QPoint(3, 1));
}

// The ghost's walk to the finish leaves the player's clock, record, board and files as they were.
void TestGameGhost::ghostTouchesNothing()
{
    GhostStand ghost;
    GameWindow &window = ghost.start();
    const QStringList before = entries(ghost.stand.dir.path());
    const QByteArray level = ghost.stand.readFile(QStringLiteral("Level1"));
    ghost.stand.key(Qt::Key_Down);
    window.Timer2_Timer();
    ghost.pass(2000);
    QCOMPARE(ghost.ghostCell(), QPoint(5, 1));
    QCOMPARE(ghost.stand.text("Label1"), QStringLiteral("0:0:1"));
    QVERIFY(ghost.stand.timer("Timer2")->isActive());
    QCOMPARE(ghost.stand.text("Label4"), QStringLiteral("Ann"));
    QCOMPARE(ghost.stand.text("Label5"), QStringLiteral("0:0:9"));
    QCOMPARE(ghost.stand.text("Label2"), QStringLiteral("Уровень 1"));
    QCOMPARE(window.session().board().Cells, Corridor.grid());
    QVERIFY(ghost.stand.prompts.calls.isEmpty());
    QCOMPARE(entries(ghost.stand.dir.path()), before);
    QCOMPARE(ghost.stand.readFile(QStringLiteral("Level1")), level);
}

// On the same cell the avatar hides the ghost; on a cell of its own the ghost shows, greyed, not as the
// avatar.
void TestGameGhost::ghostDrawnUnderTheAvatar()
{
    GhostStand ghost;
    GameWindow &window = ghost.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect start(QPoint(32, 32), QSize(16, 16));
    const QImage withGhost = window.grab(start).toImage();
    ghost.stand.key(Qt::Key_F4);
    QVERIFY(ghost.ghost()->isHidden());
    QCOMPARE(window.grab(start).toImage(), withGhost);
    const QRect next(QPoint(48, 32), QSize(16, 16));
    const QImage floor = window.grab(next).toImage();
    ghost.stand.key(Qt::Key_F4);

    ghost.stand.key(Qt::Key_Down);
    QCOMPARE(ghost.ghostCell(), QPoint(2, 1));
    const QImage ghostLook = window.grab(next).toImage();
    QVERIFY(ghostLook != floor);
    // The avatar on that cell, over the ghost, looks like the avatar and not like the ghost.
    ghost.stand.key(Qt::Key_Up);
    ghost.stand.key(Qt::Key_Right);
    QCOMPARE(ghost.stand.avatar(), QPoint(2, 1));
    QCOMPARE(ghost.ghostCell(), QPoint(2, 1));
    const QImage avatarLook = window.grab(next).toImage();
    QVERIFY(avatarLook != ghostLook);
    QVERIFY(avatarLook != floor);
}

void TestGameGhost::noKeptRunNoGhost_data()
{
    QTest::addColumn<bool>("keepRun");
    QTest::addColumn<LevelRecord>("runRecord");

    QTest::newRow("no run file") << false << Record;
    QTest::newRow("the run of another record") << true << LevelRecord{RunTime{0, 0, 8}, QStringLiteral("Ann")};
    QTest::newRow("the run of another holder") << true << LevelRecord{RunTime{0, 0, 9}, QStringLiteral("Bob")};
}

// Without a run that belongs to the record the level file holds, the level plays as it always did: no
// ghost, and F3 is no key of the game.
void TestGameGhost::noKeptRunNoGhost()
{
    QFETCH(bool, keepRun);
    QFETCH(LevelRecord, runRecord);

    GhostStand ghost(keepRun, runRecord);
    GameWindow &window = ghost.start();
    QVERIFY(!ghost.ghostCell());
    QVERIFY(!window.Picture1_KeyDown(VirtualKey::F3));
    QCOMPARE(ghost.stand.avatar(), QPoint(1, 1));
    ghost.stand.key(Qt::Key_Down);
    ghost.pass(1000);
    QVERIFY(!ghost.ghostCell());
    QVERIFY(!ghost.stand.timer("GhostTimer")->isActive());
    QVERIFY(!ghost.stand.timer("ReplayTimer")->isActive());
    QVERIFY(ghost.stand.prompts.calls.isEmpty());
}

void TestGameGhost::falseRunNoGhost_data()
{
    QTest::addColumn<QList<RunStep>>("steps");

    QTest::newRow("its last step a tenth early")
        << QList<RunStep>{{FacingRight, 0}, {FacingRight, 300}, {FacingRight, 650}, {FacingRight, 899}};
    QTest::newRow("its last step a tenth late")
        << QList<RunStep>{{FacingRight, 0}, {FacingRight, 300}, {FacingRight, 650}, {FacingRight, 1000}};
    QTest::newRow("into the wall") << QList<RunStep>{{FacingDown, 0}, {FacingDown, 300}, {FacingRight, 990}};
    QTest::newRow("short of the finish") << QList<RunStep>{{FacingRight, 0}, {FacingRight, 300}, {FacingRight, 990}};
}

// A run that names the level's record and board but does not make that record, as the level checker
// judges it, is no run of the level's: no ghost, and F3 is no key of the game.
void TestGameGhost::falseRunNoGhost()
{
    QFETCH(QList<RunStep>, steps);

    GhostStand ghost(true, Record, steps);
    GameWindow &window = ghost.start();
    QVERIFY(!ghost.ghostCell());
    QVERIFY(!window.Picture1_KeyDown(VirtualKey::F3));
    QCOMPARE(ghost.stand.avatar(), QPoint(1, 1));
    ghost.stand.key(Qt::Key_Up);
    ghost.pass(1000);
    QVERIFY(!ghost.ghostCell());
    QVERIFY(!ghost.stand.timer("GhostTimer")->isActive());
    QVERIFY(!ghost.stand.timer("ReplayTimer")->isActive());
}

// F4 hides the ghost and shows it again; the name file keeps the choice on a second line, written only
// while the ghost is hidden, and the next start-up takes it.
void TestGameGhost::f4HidesTheGhostAndIsRemembered()
{
    GhostStand ghost;
    ghost.start();
    ghost.stand.key(Qt::Key_Down);
    ghost.stand.key(Qt::Key_F4);
    QVERIFY(!ghost.ghostCell());
    QVERIFY(!ghost.stand.timer("GhostTimer")->isActive());
    ghost.pass(400);
    ghost.stand.key(Qt::Key_F4); // shown again where the run has got to
    QCOMPARE(ghost.ghostCell(), QPoint(3, 1));
    ghost.stand.key(Qt::Key_F4);
    ghost.stand.key(Qt::Key_Escape);
    QCOMPARE(ghost.stand.readFile(QLatin1String(NameFileName)), nameLine("\xc2\xe0\xf1\xff") + "\"ghost off\"\r\n");

    ghost.stand.start(QStringLiteral("Вася"));
    QVERIFY(!ghost.ghostCell());
    ghost.stand.key(Qt::Key_F4);
    QCOMPARE(ghost.ghostCell(), QPoint(1, 1));
    ghost.stand.key(Qt::Key_Escape);
    QCOMPARE(ghost.stand.readFile(QLatin1String(NameFileName)), nameLine("\xc2\xe0\xf1\xff"));

    // An older game's file of one line shows the ghost; a second line of anything else does too.
    for (const QByteArray &second : {QByteArray(), QByteArray("\"ghost\"\r\n"), QByteArray("0\r\n")}) {
        ghost.stand.writeFile(QLatin1String(NameFileName), nameLine("Ann") + second);
        QCOMPARE(readNameFileContent(ghost.stand.path(QLatin1String(NameFileName))).name, QStringLiteral("Ann"));
        QVERIFY(readNameFileContent(ghost.stand.path(QLatin1String(NameFileName))).ghostShown);
    }
}

// The three choices of F4 on the name file's second line, and back; the choice the game takes from it.
void TestGameGhost::nameFileKeepsTheGhostChoice_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("best");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("choice");

    using Choice = PlaySession::GhostChoice;
    QTest::newRow("the record's ghost") << true << false << nameLine("Ann") << int(Choice::Record);
    QTest::newRow("your best") << true << true << nameLine("Ann") + "\"ghost best\"\r\n" << int(Choice::Best);
    QTest::newRow("no ghost") << false << false << nameLine("Ann") + "\"ghost off\"\r\n" << int(Choice::Hidden);
}

void TestGameGhost::nameFileKeepsTheGhostChoice()
{
    QFETCH(bool, shown);
    QFETCH(bool, best);
    QFETCH(QByteArray, bytes);
    QFETCH(int, choice);

    GhostStand ghost;
    const QString path = ghost.stand.path(QLatin1String(NameFileName));
    QVERIFY(!writeNameFile(path, QStringLiteral("Ann"), shown, best).isError());
    QCOMPARE(ghost.stand.readFile(QLatin1String(NameFileName)), bytes);
    const NameFileContent read = readNameFileContent(path);
    QCOMPARE(read.ghostShown, shown);
    QCOMPARE(read.bestGhost, best);
    GameWindow &window = ghost.stand.start(QStringLiteral("Ann"));
    QCOMPARE(int(window.session().ghostChoice()), choice);
    ghost.stand.key(Qt::Key_Escape);
    QCOMPARE(ghost.stand.readFile(QLatin1String(NameFileName)), bytes);
}

// F3: the avatar walks the kept run from the start in real time, the clock counting and the record
// holder shown; the finish writes nothing, shows no box and keeps the avatar there until a key.
void TestGameGhost::f3ReplaysTheRun()
{
    GhostStand ghost;
    GameWindow &window = ghost.start();
    const QStringList files = entries(ghost.stand.dir.path());
    const QByteArray level = ghost.stand.readFile(QStringLiteral("Level1"));
    ghost.stand.key(Qt::Key_Down); // a run of the player's own, dropped by the replay
    window.Timer2_Timer();
    ghost.pass(100);

    ghost.stand.key(Qt::Key_F3);
    QCOMPARE(ghost.stand.avatar(), QPoint(2, 1));
    QCOMPARE(ghost.stand.facing(), FacingRight);
    QVERIFY(!ghost.ghostCell());
    QVERIFY(ghost.stand.timer("Timer2")->isActive());
    QCOMPARE(ghost.stand.text("Label1"), QStringLiteral("0:0:0"));
    QCOMPARE(ghost.stand.text("Label4"), QStringLiteral("Ann"));
    QStringList walked;
    for (int tick = 1; tick <= 10; ++tick) {
        ghost.pass(100);
        if (ghost.stand.timer("Timer2")->isActive())
            window.Timer2_Timer();
        walked.append(QStringLiteral("%1,%2 %3")
                          .arg(ghost.stand.avatar().x())
                          .arg(ghost.stand.avatar().y())
                          .arg(ghost.stand.text("Label1")));
    }
    QCOMPARE(walked.mid(0, 3), QStringList({"2,1 0:0:1", "2,1 0:0:2", "3,1 0:0:3"}));
    QCOMPARE(walked[6], QStringLiteral("4,1 0:0:7"));
    QCOMPARE(walked[9], QStringLiteral("5,1 0:0:9"));
    QVERIFY(!ghost.stand.timer("Timer2")->isActive());
    QVERIFY(!ghost.stand.timer("ReplayTimer")->isActive());
    QVERIFY(ghost.stand.prompts.calls.isEmpty());
    QCOMPARE(ghost.stand.text("Label2"), QStringLiteral("Уровень 1"));
    QCOMPARE(entries(ghost.stand.dir.path()), files);
    QCOMPARE(ghost.stand.readFile(QStringLiteral("Level1")), level);
    QCOMPARE(window.session().player().RecordHolder, QStringLiteral("Ann"));

    // The key that ends it puts the level back as a load leaves it, and does nothing else.
    ghost.stand.key(Qt::Key_Left);
    QCOMPARE(ghost.stand.seen(), QStringLiteral("avatar 1,1 right | clock 0:0:0 stopped | record \"Ann\" 0:0:9 | "
                                                "Brumlo - Коридор | Уровень 1"));
    QCOMPARE(ghost.ghostCell(), QPoint(1, 1));
    ghost.stand.key(Qt::Key_Right);
    QCOMPARE(ghost.stand.avatar(), QPoint(2, 1));
    QCOMPARE(ghost.ghostCell(), QPoint(2, 1));
}

void TestGameGhost::replayEnds_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("an arrow") << "Right";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("F3") << "F3";
    QTest::newRow("a click on the board") << "click";
    QTest::newRow("a key on another control") << "key elsewhere";
}

// Any key or click in the window ends the replay halfway: the level stands as after its load, the key
// itself does nothing more (Esc does not close the window), and nothing was written.
void TestGameGhost::replayEnds()
{
    QFETCH(QString, how);

    GhostStand ghost;
    GameWindow &window = ghost.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QByteArray level = ghost.stand.readFile(QStringLiteral("Level1"));
    ghost.stand.key(Qt::Key_F3);
    ghost.pass(400);
    window.Timer2_Timer();
    QCOMPARE(ghost.stand.avatar(), QPoint(3, 1));

    if (how == QLatin1String("Right"))
        ghost.stand.key(Qt::Key_Right);
    else if (how == QLatin1String("Esc"))
        ghost.stand.key(Qt::Key_Escape);
    else if (how == QLatin1String("F3"))
        ghost.stand.key(Qt::Key_F3);
    else if (how == QLatin1String("click"))
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 100));
    else
        QTest::keyClick(ghost.stand.child("Command3"), Qt::Key_Space);

    QVERIFY(window.isVisible());
    QCOMPARE(ghost.stand.seen(), QStringLiteral("avatar 1,1 right | clock 0:0:0 stopped | record \"Ann\" 0:0:9 | "
                                                "Brumlo - Коридор | Уровень 1"));
    QVERIFY(!ghost.stand.timer("ReplayTimer")->isActive());
    QVERIFY(ghost.stand.child("Frame2")->isHidden());
    ghost.pass(2000);
    QCOMPARE(ghost.stand.avatar(), QPoint(1, 1));
    QCOMPARE(ghost.ghostCell(), QPoint(1, 1));
    QVERIFY(ghost.stand.prompts.calls.isEmpty());
    QCOMPARE(ghost.stand.readFile(QStringLiteral("Level1")), level);
    window.close();
}

// In the window the replay's keys go to the clock box as every key of the game: Space pauses (the avatar
// and the clock stand still), Right then takes one step, "=" and the keypad's "+" speed it up, "-" slows
// it down, and the line over the board names the replay; another key ends it and the line goes.
void TestGameGhost::replaySteeredByItsKeys()
{
    GhostStand ghost;
    GameWindow &window = ghost.start();
    auto *line = ghost.stand.child<QLabel>("Notice");
    ghost.stand.key(Qt::Key_F3);
    QCOMPARE(line->text(), QStringLiteral("Повтор: Ann, 0:0:9, ×1"));
    QVERIFY(!line->isHidden());
    ghost.pass(100);
    ghost.stand.key(Qt::Key_Space);
    QCOMPARE(line->text(), QStringLiteral("Повтор: Ann, 0:0:9, пауза"));
    QVERIFY(!ghost.stand.timer("Timer2")->isActive());
    QVERIFY(!ghost.stand.timer("ReplayTimer")->isActive());
    ghost.pass(5000);
    QCOMPARE(ghost.stand.avatar(), QPoint(2, 1));

    ghost.stand.key(Qt::Key_Right);
    QCOMPARE(ghost.stand.avatar(), QPoint(3, 1));
    QCOMPARE(ghost.stand.avatarAsDrawn(), QStringLiteral("3,1"));
    QCOMPARE(ghost.stand.text("Label1"), QStringLiteral("0:0:3"));
    QVERIFY(window.session().replaying());

    ghost.stand.key(Qt::Key_Space);
    QVERIFY(ghost.stand.timer("Timer2")->isActive());
    ghost.stand.key(Qt::Key_Equal);
    QCOMPARE(line->text(), QStringLiteral("Повтор: Ann, 0:0:9, ×2"));
    QCOMPARE(ghost.stand.timer("Timer2")->interval(), 50);
    ghost.stand.key(Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(line->text(), QStringLiteral("Повтор: Ann, 0:0:9, ×4"));
    ghost.stand.key(Qt::Key_Minus);
    QCOMPARE(line->text(), QStringLiteral("Повтор: Ann, 0:0:9, ×2"));
    ghost.pass(175); // 350 ms of the run: from 300 to 650
    QCOMPARE(ghost.stand.avatar(), QPoint(4, 1));

    ghost.stand.key(Qt::Key_Up);
    QVERIFY(!window.session().replaying());
    QVERIFY(line->isHidden());
    QCOMPARE(ghost.stand.timer("Timer2")->interval(), 100);
    QCOMPARE(ghost.stand.avatar(), QPoint(1, 1));
    QVERIFY(ghost.stand.prompts.calls.isEmpty());
}

void TestGameGhost::replayKeptThroughAModifierAlone_data()
{
    QTest::addColumn<int>("modifier");
    QTest::newRow("Shift") << int(Qt::Key_Shift);
    QTest::newRow("Ctrl") << int(Qt::Key_Control);
    QTest::newRow("Alt") << int(Qt::Key_Alt);
    QTest::newRow("Meta") << int(Qt::Key_Meta);
}

// "+" on most keyboards is Shift and "=": the Shift pressed first neither steers nor ends the replay, so
// the "+" it types speeds it up.
void TestGameGhost::replayKeptThroughAModifierAlone()
{
    QFETCH(int, modifier);

    GhostStand ghost;
    GameWindow &window = ghost.start();
    auto *line = ghost.stand.child<QLabel>("Notice");
    ghost.stand.key(Qt::Key_F3);
    ghost.stand.key(Qt::Key(modifier));
    QVERIFY(window.session().replaying());
    QCOMPARE(line->text(), QStringLiteral("Повтор: Ann, 0:0:9, ×1"));
    ghost.stand.key(Qt::Key_Plus, Qt::ShiftModifier);
    QCOMPARE(line->text(), QStringLiteral("Повтор: Ann, 0:0:9, ×2"));
}

void TestGameGhost::longReplayCaughtUpWithoutAPaintEach_data()
{
    QTest::addColumn<int>("steps");
    QTest::newRow("20,000 steps") << 20000;
    QTest::newRow("200,000 steps") << 200000;
}

// A valid run of many steps that all fall due at once (0 ms each, as a held key on a slow machine can
// record): F3 catches them up in turns that each end within a frame, paints the avatar once a turn, not once
// a step, and a key pressed meanwhile ends the replay at once.
void TestGameGhost::longReplayCaughtUpWithoutAPaintEach()
{
    QFETCH(int, steps);
    // Start (1, 1), finish (3, 1): right and left in turn, then right twice onto the finish at 0:0:1.
    const Layout corridor{{1, 1}, {3, 1}};
    const LevelRecord record{RunTime{0, 0, 1}, QStringLiteral("Ann")};
    QList<RunStep> run;
    for (int i = 0; i < steps - 2; ++i)
        run.append(RunStep{quint8(i % 2 ? FacingLeft : FacingRight), 0});
    run.append(RunStep{FacingRight, 0});
    run.append(RunStep{FacingRight, 100});
    GameStand stand;
    stand.writeFile(QStringLiteral("Level1"), levelFileBytes(corridor.grid(), QStringLiteral("Коридор"), &record));
    QVERIFY(writeAll(runPathFor(stand.path(QStringLiteral("Level1"))),
                     recordRunBytes({record, gridDigest(corridor.grid()), run})));
    HandClock clock;
    GameWindow &window = stand.start();
    window.session().setTimeSource(clock.source());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    window.installEventFilter(&counter);

    // The whole run caught up, turn by turn: far fewer paints than steps.
    stand.key(Qt::Key_F3);
    QVERIFY(window.session().replaying());
    clock.now += 1000;
    int turns = 0;
    while (window.session().replaying() && stand.timer("ReplayTimer")->isActive() && turns < steps) {
        window.ReplayTimer_Timer();
        ++turns;
    }
    QCOMPARE(stand.avatar(), QPoint(3, 1));
    QVERIFY2(counter.paints < 100, qPrintable(QString::number(counter.paints)));
    QVERIFY(stand.prompts.calls.isEmpty());

    // Again, and a key pressed after the first turn: the replay ends then and there, the level as loaded.
    stand.key(Qt::Key_Left);
    stand.key(Qt::Key_F3);
    clock.now += 1000;
    window.ReplayTimer_Timer();
    stand.key(Qt::Key_Down);
    QVERIFY(!window.session().replaying());
    QVERIFY(!stand.timer("ReplayTimer")->isActive());
    QCOMPARE(stand.avatar(), QPoint(1, 1));
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:0"));
    window.removeEventFilter(&counter);
}

// R, or the Russian layout's К on its key, puts the player back on the start in place: the clock at
// 0:0:0 and stopped, the ghost back on the start waiting for the next first step, no title shown again,
// no file touched.
void TestGameGhost::retryPutsTheStartBack_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("R") << int(Qt::Key_R) << "r";
    QTest::newRow("Russian К") << 0x041A << "к";
}

void TestGameGhost::retryPutsTheStartBack()
{
    QFETCH(int, key);
    QFETCH(QString, text);

    GhostStand ghost;
    GameWindow &window = ghost.start();
    const QStringList files = entries(ghost.stand.dir.path());
    const QByteArray level = ghost.stand.readFile(QStringLiteral("Level1"));
    // The load's title has shrunk away.
    ghost.stand.child("LevelName")->hide();
    ghost.stand.timer("Timer4")->stop();
    ghost.stand.timer("Timer3")->stop();
    ghost.stand.key(Qt::Key_Right);
    ghost.pass(400);
    window.Timer2_Timer();
    ghost.stand.key(Qt::Key_Right);
    QCOMPARE(ghost.ghostCell(), QPoint(3, 1));

    QVERIFY(ghost.stand.rawKey(key, text));

    QCOMPARE(ghost.stand.avatar(), QPoint(1, 1));
    QCOMPARE(ghost.stand.avatarAsDrawn(), QStringLiteral("1,1"));
    QCOMPARE(ghost.stand.text("Label1"), QStringLiteral("0:0:0"));
    QVERIFY(!ghost.stand.timer("Timer2")->isActive());
    QCOMPARE(ghost.ghostCell(), QPoint(1, 1));
    QVERIFY(!ghost.stand.timer("GhostTimer")->isActive());
    QVERIFY(ghost.stand.child("LevelName")->isHidden());
    QVERIFY(!ghost.stand.timer("Timer4")->isActive());
    QVERIFY(ghost.stand.prompts.calls.isEmpty());
    QCOMPARE(entries(ghost.stand.dir.path()), files);
    QCOMPARE(ghost.stand.readFile(QStringLiteral("Level1")), level);

    // The ghost sets off again with the next first step.
    ghost.stand.key(Qt::Key_Right);
    ghost.pass(300);
    QCOMPARE(ghost.ghostCell(), QPoint(3, 1));
}

// The gap to the ghost stands in the strip under the clock box, over no other control, named «Разница»
// for a screen reader with the signed gap as its text and description; its longest texts fit there in
// either language, whatever font size the desktop gives.
void TestGameGhost::gapShownUnderTheClock_data()
{
    QTest::addColumn<int>("desktopPoints");
    QTest::newRow("the desktop's usual size") << 0;
    QTest::newRow("a large desktop font") << 20;
}

void TestGameGhost::gapShownUnderTheClock()
{
    QFETCH(int, desktopPoints);

    const QFont before = QApplication::font();
    auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    if (desktopPoints > 0) {
        QFont large = before;
        large.setPointSize(desktopPoints);
        QApplication::setFont(large);
    }
    GhostStand ghost;
    ghost.start();
    auto *gap = ghost.stand.child<QLabel>("Gap");
    QVERIFY(gap->isHidden());

    ghost.stand.key(Qt::Key_Right);
    QVERIFY(!gap->isHidden());
    QCOMPARE(gap->text(), QStringLiteral("±0:0:0"));
    QCOMPARE(gap->accessibleName(), QStringLiteral("Разница"));
    QCOMPARE(gap->accessibleDescription(), gap->text());
    ghost.pass(100);
    ghost.stand.window->Timer2_Timer();
    ghost.stand.key(Qt::Key_Right); // 100 ms into the run, the ghost took 300 to get here
    QCOMPARE(gap->text(), QStringLiteral("−0:0:2"));

    QWidget *panel = ghost.stand.child("Frame1");
    QCOMPARE(gap->parentWidget(), panel);
    for (QWidget *other : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != gap && !other->isHidden())
            QVERIFY2(!other->geometry().intersects(gap->geometry()), qPrintable(other->objectName()));
    }
    const QFontMetrics metrics(gap->font());
    QVERIFY(metrics.height() <= gap->height());
    for (const QString &text : {QStringLiteral("+59:59:9"), QStringLiteral("−59:59:9"), QStringLiteral("финиш 59:59:9"),
                                QStringLiteral("finish 59:59:9")})
        QVERIFY2(metrics.horizontalAdvance(text) <= gap->width(), qPrintable(text));
}

QTEST_MAIN(TestGameGhost)
#include "test_game_ghost.moc"
