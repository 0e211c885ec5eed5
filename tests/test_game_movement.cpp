// SPDX-License-Identifier: MIT
// Movement by real key presses into Picture1: edges, walls, the finish, and keys that do nothing.
#include "accessibility.h"
#include "painter.h"
#include "pictures.h"
#include "test_game_support.h"
#include "twips.h"

#include <QPainter>

using namespace brumlo;

namespace {

// Both axes use the same conversion, so a cell's place depends on its x and y alike. The results
// are compared with positions of children of the game window and with rectangles cut from a grab
// of that window.
QPoint spritePlace(QPoint cell)
{
    return twipsPoint(markerLeftTwips(cell.x()), markerLeftTwips(cell.y()));
}

// The regions of the paint events a widget receives.
class PaintedRegions : public QObject
{
public:
    // The union of the regions of the paint events seen so far; nothing clears it, so install the
    // filter after any painting that should not count.
    QRegion painted;

protected:
    // Adds up regions from paint events and lets other event types pass uncounted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // False passes the event on, so the widget still paints itself; true would swallow the
        // paint and leave the window's pixels stale.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// of the test it is named after. Each test builds its own GameStand, writes the level files before
// start() loads them, presses keys, and then compares the session, the child widgets and the
// recorded prompts. Since the stand is a local variable, one row's state does not reach the next.
class TestGameMovement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void avatarDrawnWhereItStands_data();
    void avatarDrawnWhereItStands();
    void edgesOnlyTurn_data();
    void edgesOnlyTurn();
    void wallSendsBackToStart_data();
    void wallSendsBackToStart();
    void finishOnTheFirstMove_data();
    void finishOnTheFirstMove();
    void modifiersAreIgnored_data();
    void modifiersAreIgnored();
    void everyKeyDownCountsOnce();
    void otherKeysDoNothing_data();
    void otherKeysDoNothing();
    void escapeCloses();
    void openWaysTold_data();
    void openWaysTold();
};

// One step from cell (2, 2) in each direction. y grows downwards, so up leads to (2, 1) and down
// to (2, 3). The facing numbers 0 to 3 mean up, down, right and left, as in the other tables here.
void TestGameMovement::avatarDrawnWhereItStands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("facing");

    QTest::newRow("up") << int(Qt::Key_Up) << QPoint(2, 1) << 0;
    QTest::newRow("down") << int(Qt::Key_Down) << QPoint(2, 3) << 1;
    QTest::newRow("right") << int(Qt::Key_Right) << QPoint(3, 2) << 2;
    QTest::newRow("left") << int(Qt::Key_Left) << QPoint(1, 2) << 3;
}

// On the window's pixels: the sprite of the facing over the board where the avatar now stands, and the
// bare board where it stood; both places are painted again after the key press.
void TestGameMovement::avatarDrawnWhereItStands()
{
    QFETCH(int, key);
    QFETCH(QPoint, to);
    QFETCH(int, facing);

    GameStand stand;
    const QPoint from(2, 2);
    stand.writeLevel(1, Layout{from, {9, 9}}, QStringLiteral("Р"));
    GameWindow &window = stand.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets the paints of showing the window finish before the filter goes in, so what it collects
    // comes from the key press.
    QApplication::processEvents();
    PaintedRegions paints;
    window.installEventFilter(&paints);

    stand.key(Qt::Key(key));
    QApplication::processEvents();
    // Taken off before grab(), which renders the window through paint events of its own; counted,
    // those would cover both squares whatever the key press had repainted.
    window.removeEventFilter(&paints);

    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect place(spritePlace(to), twipsSize(240, 240));
    const QRect before(spritePlace(from), twipsSize(240, 240));
    // grab() draws child widgets too, so a title label lying over either square would spoil the
    // pixel comparison below.
    QVERIFY(!stand.child("LevelName")->geometry().intersects(place | before));
    // The painted region is cut down to the square and must equal the whole of it: a partly
    // repainted square fails, while extra painting elsewhere does no harm.
    QCOMPARE(paints.painted & place, QRegion(place));
    QCOMPARE(paints.painted & before, QRegion(before));
    const QImage &board = window.boardSurface();
    // The board surface has its own origin, so a window rectangle is moved back by BoardOrigin
    // before it is cut out. The premultiplied format lets the sprite's transparent pixels blend
    // over the board.
    QImage expected = board.copy(place.translated(-BoardOrigin)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the painter before the image is converted and compared.
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(QPoint(), place.size()), pictures::avatar(facing));
    }
    // Both sides are brought to RGB32, because QImage's comparison also fails on differing
    // formats.
    QCOMPARE(shot.copy(place), expected.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(shot.copy(before), board.copy(before.translated(-BoardOrigin)).convertToFormat(QImage::Format_RGB32));
}

// Avatar cells run from 1 to 17 on both axes; each row starts on one of these limits and presses
// the key that points outwards.
void TestGameMovement::edgesOnlyTurn_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("facing");

    QTest::newRow("left at x = 1") << QPoint(1, 5) << int(Qt::Key_Left) << 3;
    QTest::newRow("up at y = 1") << QPoint(5, 1) << int(Qt::Key_Up) << 0;
    QTest::newRow("right at x = 17") << QPoint(17, 5) << int(Qt::Key_Right) << 2;
    QTest::newRow("down at y = 17") << QPoint(5, 17) << int(Qt::Key_Down) << 1;
}

// An outward key changes the facing and nothing else: same cell, no box or beep.
void TestGameMovement::edgesOnlyTurn()
{
    QFETCH(QPoint, start);
    QFETCH(int, key);
    QFETCH(int, facing);

    GameStand stand;
    stand.writeLevel(1, Layout{start, {9, 9}});
    GameWindow &window = stand.start();

    stand.key(Qt::Key(key));

    QCOMPARE(stand.avatar(), start);
    QCOMPARE(stand.facing(), facing);
    // There is one sprite child per facing, with the facing in its name, as in Image1(3) for left;
    // the one for the new facing must sit on the unchanged cell.
    QCOMPARE(stand.child(qPrintable(QStringLiteral("Image1(%1)").arg(facing)))->pos(), spritePlace(start));
    // A turn at the edge is not a step, so the clock stays stopped, and MoveLock is expected to be
    // 1 here, unlike the 0 after a wall hit.
    QVERIFY(!stand.timer("Timer2")->isActive());
    QCOMPARE(window.session().player().MoveLock, qint16(1));
    QVERIFY(stand.prompts.calls.isEmpty());
}

// The start is (1, 1) throughout. In the common route Right goes to (2, 1) and Down then runs into
// the wall at (2, 2), which leaves facing 1.
void TestGameMovement::wallSendsBackToStart_data()
{
    QTest::addColumn<int>("wall");
    QTest::addColumn<QPoint>("wallCell");
    QTest::addColumn<QList<int>>("keys"); // the last one steps onto the wall
    QTest::addColumn<int>("facing");

    const QList<int> step = {Qt::Key_Right, Qt::Key_Down};
    QTest::newRow("wall") << int(CellWall) << QPoint(2, 2) << step << 1;
    QTest::newRow("white wall") << int(CellWhiteWall) << QPoint(2, 2) << step << 1;
    QTest::newRow("concrete") << int(CellConcrete) << QPoint(2, 2) << step << 1;
    // x already equals the start's: only the y holder changes on the way back.
    QTest::newRow("below the start") << int(CellWall) << QPoint(1, 2)
                                     << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Down} << 1;
    // Goes by (2, 1), (3, 1) and (3, 2) to (3, 3), from where Left meets the wall at (2, 3), so
    // both coordinates have to be put back.
    QTest::newRow("left of a cell") << int(CellWall) << QPoint(2, 3)
                                    << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down,
                                                  Qt::Key_Left} << 3;
}

void TestGameMovement::wallSendsBackToStart()
{
    QFETCH(int, wall);
    QFETCH(QPoint, wallCell);
    QFETCH(QList<int>, keys);
    QFETCH(int, facing);

    GameStand stand;
    stand.writeLevel(1, Layout{{1, 1}, {17, 17}, {{wallCell, qint16(wall)}}});
    GameWindow &window = stand.start();
    // A copy by value: QImage shares its pixels until one side is painted on, so this one keeps
    // the board as loaded.
    const QImage clean = window.boardSurface();
    // The last key is held back, so that the clock and the trail can be set up between the walk
    // and the hit.
    const int last = keys.takeLast();
    for (int key : std::as_const(keys))
        stand.key(Qt::Key(key));
    // Ticks are called by hand, so the label does not hang on real time; two of them give two
    // tenths, 0:0:2.
    window.Timer2_Timer();
    window.Timer2_Timer();
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:2"));
    // A hint route on screen.
    window.session().board().Trail.set(9, 9, TrailMark);
    window.DrawLevel();
    // Shows that the trail really changed the surface; without this the closing comparison with
    // the clean board would prove nothing.
    QVERIFY(window.boardSurface() != clean);

    stand.key(Qt::Key(last));

    QCOMPARE(stand.prompts.beeps(), 1);
    // With the beep counted above, one call in all means that no box was shown.
    QCOMPARE(stand.prompts.calls.size(), 1);
    QCOMPARE(stand.avatar(), QPoint(1, 1));
    QCOMPARE(stand.facing(), facing);
    QCOMPARE(stand.child(qPrintable(QStringLiteral("Image1(%1)").arg(facing)))->pos(), spritePlace({1, 1}));
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:0"));
    QVERIFY(!stand.timer("Timer2")->isActive());
    QCOMPARE(window.session().player().MoveLock, qint16(0));
    QCOMPARE(window.session().board().Trail, Grid());
    QCOMPARE(window.boardSurface(), clean);
}

void TestGameMovement::finishOnTheFirstMove_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("finish");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("facing");

    QTest::newRow("right") << QPoint(1, 1) << QPoint(2, 1) << int(Qt::Key_Right) << 2;
    QTest::newRow("up") << QPoint(3, 3) << QPoint(3, 2) << int(Qt::Key_Up) << 0;
    QTest::newRow("left") << QPoint(3, 3) << QPoint(2, 3) << int(Qt::Key_Left) << 3;
}

// One key press both starts and finishes the run, with no tick between, hence the time 0:0:0.
// Level 2 has to exist, as the game is expected to move on to it.
void TestGameMovement::finishOnTheFirstMove()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, finish);
    QFETCH(int, key);
    QFETCH(int, facing);

    GameStand stand;
    stand.writeLevel(1, Layout{start, finish});
    stand.writeLevel(2, Layout{{6, 6}, {9, 9}}, QStringLiteral("Второй"));
    GameWindow &window = stand.start();

    stand.key(Qt::Key(key));

    QCOMPARE(stand.prompts.messageTexts(), QStringList{QStringLiteral("Уровень пройден! Твоё время: 0:0:0")});
    QCOMPARE(stand.prompts.ofKind(PromptCall::Message)[0].title, QStringLiteral("You Win!"));
    QCOMPARE(stand.prompts.beeps(), 1);
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 2"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Второй"));
    // On the next level's start, facing the way of the key that finished.
    QCOMPARE(stand.avatar(), QPoint(6, 6));
    QCOMPARE(stand.facing(), facing);
    QCOMPARE(stand.child(qPrintable(QStringLiteral("Image1(%1)").arg(facing)))->pos(), spritePlace({6, 6}));
}

void TestGameMovement::modifiersAreIgnored_data()
{
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Shift") << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl") << int(Qt::ControlModifier);
    QTest::newRow("Alt") << int(Qt::AltModifier);
}

// A first step with the modifier held must move the avatar and start the clock just as a bare
// arrow does.
void TestGameMovement::modifiersAreIgnored()
{
    QFETCH(int, modifiers);

    GameStand stand;
    stand.writeLevel(1, Layout{{1, 1}, {9, 9}});
    stand.start();

    stand.key(Qt::Key_Right, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(stand.avatar(), QPoint(2, 1));
    QVERIFY(stand.timer("Timer2")->isActive());
}

// Three key downs give three steps, so y goes from 1 to 4. rawKey() is expected to return true for
// these, and false for the keys in otherKeysDoNothing().
void TestGameMovement::everyKeyDownCountsOnce()
{
    GameStand stand;
    stand.writeLevel(1, Layout{{1, 1}, {9, 9}});
    stand.start();

    QVERIFY(stand.rawKey(Qt::Key_Down, QString()));
    QVERIFY(stand.rawKey(Qt::Key_Down, QString(), true));
    QVERIFY(stand.rawKey(Qt::Key_Down, QString(), true));

    QCOMPARE(stand.avatar(), QPoint(1, 4));
}

void TestGameMovement::otherKeysDoNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");

    QTest::newRow("S, the hint's letter") << int(Qt::Key_S) << "s";
    // Qt has no named constant for Cyrillic letters; their key code is the Unicode value of the
    // capital. Ы shares its key with S in the Russian layout.
    QTest::newRow("Ы") << 0x042B << "ы";
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "\r";
    QTest::newRow("Space") << int(Qt::Key_Space) << " ";
    QTest::newRow("1") << int(Qt::Key_1) << "1";
    QTest::newRow("F1") << int(Qt::Key_F1) << "";
}

// The game is first brought off its fresh state, to cell (4, 3) and clock 0:0:1, so that a restart
// or a reload would show. The second level is there so that a jump to it would show in Label2.
void TestGameMovement::otherKeysDoNothing()
{
    QFETCH(int, key);
    QFETCH(QString, text);

    GameStand stand;
    stand.writeLevel(1, Layout{{3, 3}, {9, 9}});
    stand.writeLevel(2, Layout{{3, 3}, {9, 9}});
    GameWindow &window = stand.start();
    window.show();
    stand.key(Qt::Key_Right);
    window.Timer2_Timer();
    // The board and its picture are taken after the step and the tick, right before the key under
    // test.
    const Grid cells = window.session().board().Cells;
    const QImage screen = window.boardSurface();

    QVERIFY(!stand.rawKey(key, text));

    QVERIFY(window.isVisible());
    QVERIFY(stand.prompts.calls.isEmpty());
    QCOMPARE(stand.avatar(), QPoint(4, 3));
    QCOMPARE(window.session().board().Cells, cells);
    QCOMPARE(window.boardSurface(), screen);
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:1"));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));
    QVERIFY(stand.child("Frame2")->isHidden());
}

void TestGameMovement::escapeCloses()
{
    GameStand stand;
    stand.writeLevel(1, Layout{});
    GameWindow &window = stand.start(QStringLiteral("Вася"));
    window.show();

    stand.key(Qt::Key_Escape);

    QVERIFY(!window.isVisible());
    // The name is stored between quotes in Windows-1251 with a CRLF: for these four letters 1 + 4
    // + 1 + 2 = 8 bytes.
    QCOMPARE(stand.readFile("LastPlayerName.txt"), "\"" + toCp1251(QStringLiteral("Вася")) + "\"\r\n");
}

// Both columns list the ways in the order up, down, right, left. At the start (2, 2) the concrete
// at (2, 1) closes up and the wall at (3, 2) closes right, which leaves down and left. From (1, 2)
// left would lead to x = 0, in the ring.
void TestGameMovement::openWaysTold_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("arrows"); // shown
    QTest::addColumn<QString>("words");  // told

    // The start (2, 2) in the corner by the ring; a wall at (3, 2), the finish at (2, 4).
    QTest::newRow("on the start") << QList<int>{} << "↓ ←" << "вниз, влево";
    QTest::newRow("a step down: the finish below is open") << QList<int>{Qt::Key_Down} << "↑ ↓ → ←"
                                                             << "вверх, вниз, вправо, влево";
    QTest::newRow("after a wall hit, from the start again") << QList<int>{Qt::Key_Right} << "↓ ←" << "вниз, влево";
    QTest::newRow("by the ring: no way into it") << QList<int>{Qt::Key_Left} << "↑ ↓ →" << "вверх, вниз, вправо";
}

// What a screen reader is told with the clock names the ways open from the avatar's cell; the window
// shows them as arrows under the board.
void TestGameMovement::openWaysTold()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, arrows);
    QFETCH(QString, words);

    GameStand stand;
    stand.writeLevel(1, Layout{{2, 2}, {2, 4}, {{{3, 2}, CellWall}, {{2, 1}, CellConcrete}}});
    stand.start();
    // No keys leaves the avatar on the start, so the first row checks what is told right after
    // loading.
    for (int key : std::as_const(keys))
        stand.key(Qt::Key(key));

    QCOMPARE(stand.text("Ways"), arrows);
    QWidget *ways = stand.child("Ways");
    QCOMPARE(ways->accessibleName(), QStringLiteral("Открыто"));
    // The accessible name stays a fixed caption, and the ways themselves are the value; a change
    // to the arrows has to be matched in the words.
    QCOMPARE(accessibleValue(ways), words);
}

// Makes the application object and runs the slots. The class has Q_OBJECT in a .cpp file, so its
// moc output must be included after it.
QTEST_MAIN(TestGameMovement)
#include "test_game_movement.moc"
