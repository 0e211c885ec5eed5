// SPDX-License-Identifier: MIT
// The windows' event chains, pinned where a tidy-up could plausibly cut them: the run clock starts from
// every change of the avatar's position, not from the arrow keys; the program's own placements of the
// avatar check no cell on the way; a number typed into the editor's txtX or txtY moves only the frame.
#include "boardplaces.h"
#include "editorwindow.h"
#include "painter.h"
#include "test_game_support.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>

using namespace brumlo;

class TestEventChains : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyFirstMoveStartsTheClock_data();
    void everyFirstMoveStartsTheClock();
    void ringStartLoadLeavesTheClockRunning();
    void programPlacementsCheckNoCell_data();
    void programPlacementsCheckNoCell();
    void boardChangesRepaintTheWindow_data();
    void boardChangesRepaintTheWindow();
    void typedCoordinateMovesOnlyTheFrame_data();
    void typedCoordinateMovesOnlyTheFrame();
};

void TestEventChains::everyFirstMoveStartsTheClock_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("to");

    QTest::newRow("left") << int(Qt::Key_Left) << QPoint(8, 9);
    QTest::newRow("up") << int(Qt::Key_Up) << QPoint(9, 8);
    QTest::newRow("right") << int(Qt::Key_Right) << QPoint(10, 9);
    QTest::newRow("down") << int(Qt::Key_Down) << QPoint(9, 10);
}

// A first move along either axis times the run: a vertical one that did not would time runs short.
void TestEventChains::everyFirstMoveStartsTheClock()
{
    QFETCH(int, key);
    QFETCH(QPoint, to);

    GameStand stand;
    stand.writeLevel(1, Layout{{9, 9}, {17, 17}});
    GameWindow &window = stand.start();
    QVERIFY(!stand.timer("Timer2")->isActive());

    stand.key(Qt::Key(key));

    QCOMPARE(stand.avatar(), to);
    QVERIFY(stand.timer("Timer2")->isActive());
    window.Timer2_Timer();
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:1"));
}

// The load of a level whose start lies on the outer ring moves the avatar to the start's row before the
// ring column is refused; that move, which no key made, starts the clock, and the clock goes on running
// behind the error box and after it.
void TestEventChains::ringStartLoadLeavesTheClockRunning()
{
    GameStand stand;
    stand.writeLevel(1, Layout{{3, 3}}, QStringLiteral("Первый"));
    stand.writeFile(QStringLiteral("Level2"), GAME_FIXTURE("start-on-ring"));
    GameWindow &window = stand.start();
    QVERIFY(!stand.timer("Timer2")->isActive());

    stand.key(Qt::Key_Period);

    QCOMPARE(stand.prompts.messageTexts(), QStringList{LoadErrorMessage});
    QCOMPARE(stand.prompts.seenAtBoxes().first(),
             QStringLiteral("avatar 3,3 right | clock 0:0:0 runs | record \"\" 0:0:0 | Brumlo - Старт на стене | "
                            "Уровень 1"));
    QVERIFY(stand.timer("Timer2")->isActive());
    window.Timer2_Timer();
    window.Timer2_Timer();
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:2"));
    QCOMPARE(stand.avatar(), QPoint(3, 5));
}

void TestEventChains::programPlacementsCheckNoCell_data()
{
    QTest::addColumn<QList<int>>("keys"); // the last one places the avatar
    QTest::addColumn<QString>("level");   // Label2 afterwards
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QPoint>("place"); // the avatar's cell afterwards

    // From (1, 1) down, right, right, down to (3, 3); going back, x first passes the finish at (1, 3), y
    // first the wall at (3, 1).
    const QList<int> walk = {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down};
    QTest::newRow("\">\"") << (walk + QList<int>{Qt::Key_Period}) << "Уровень 2" << 0 << QPoint(6, 6);
    QTest::newRow("\"<\"") << (walk + QList<int>{Qt::Key_Comma}) << "Уровень 2" << 0 << QPoint(6, 6);
    // Onto the wall at (4, 3): the return to the start passes the finish at (1, 3).
    QTest::newRow("wall hit") << (walk + QList<int>{Qt::Key_Right}) << "Уровень 1" << 1 << QPoint(1, 1);
}

void TestEventChains::programPlacementsCheckNoCell()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, level);
    QFETCH(int, beeps);
    QFETCH(QPoint, place);

    GameStand stand;
    const Layout first{{1, 1}, {1, 3}, {{{3, 1}, CellWall}, {{4, 3}, CellWall}}};
    stand.writeLevel(1, first, QStringLiteral("Первый"));
    stand.writeLevel(2, Layout{{6, 6}, {9, 9}}, QStringLiteral("Второй"));
    const QByteArray firstBytes = stand.readFile(QStringLiteral("Level1"));
    GameWindow &window = stand.start();

    for (int key : std::as_const(keys))
        stand.key(Qt::Key(key));

    QCOMPARE(stand.prompts.beeps(), beeps);
    QVERIFY(stand.prompts.messageTexts().isEmpty());
    QCOMPARE(stand.readFile(QStringLiteral("Level1")), firstBytes);
    QCOMPARE(stand.text("Label2"), level);
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:0"));
    QVERIFY(!stand.timer("Timer2")->isActive());
    QCOMPARE(stand.avatar(), place);
    QCOMPARE(stand.avatarAsDrawn(), QStringLiteral("%1,%2").arg(place.x()).arg(place.y()));
    QCOMPARE(window.session().LevelIndex, qint16(level.back().digitValue()));
}

namespace {

// Collects the regions the window is asked to paint.
class PaintWatcher : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

void TestEventChains::boardChangesRepaintTheWindow_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("a wall hit") << int(Qt::Key_Down);
    QTest::newRow("the next level") << int(Qt::Key_Period);
    QTest::newRow("C") << int(Qt::Key_C);
}

// What the board painter draws reaches the screen: each change of the board has the window repaint the
// whole board, not only where the avatar moved.
void TestEventChains::boardChangesRepaintTheWindow()
{
    QFETCH(int, key);

    GameStand stand;
    stand.writeLevel(1, Layout{{1, 1}, {17, 17}, {{{1, 2}, CellWall}}});
    stand.writeLevel(2, Layout{{5, 5}, {9, 9}});
    GameWindow &window = stand.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    PaintWatcher watcher;
    window.installEventFilter(&watcher);

    stand.key(Qt::Key(key));
    QCoreApplication::processEvents();

    const QRect board(BoardOrigin, makeBoardSurface().size());
    QVERIFY2(watcher.painted.contains(board),
             qPrintable(QStringLiteral("painted %1 rectangles").arg(watcher.painted.rectCount())));
}

void TestEventChains::typedCoordinateMovesOnlyTheFrame_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QPoint>("typedFrame");  // the frame's cell after typing 5
    QTest::addColumn<int>("sameAxisKey");    // moves the cursor along the typed axis
    QTest::addColumn<int>("otherAxisKey");   // moves it along the other one
    QTest::addColumn<QPoint>("afterOther");  // the frame's cell after the other axis' move
    QTest::addColumn<QPoint>("afterSame");   // and after the typed axis' move

    QTest::newRow("txtX") << "txtX" << QPoint(5, 2) << int(Qt::Key_Right) << int(Qt::Key_Down) << QPoint(5, 3)
                          << QPoint(3, 3);
    QTest::newRow("txtY") << "txtY" << QPoint(2, 5) << int(Qt::Key_Down) << int(Qt::Key_Right) << QPoint(3, 5)
                          << QPoint(3, 3);
}

// The typed number moves the frame and nothing else: the cursor stays, the next "Стена (Enter)" paints the
// cursor's cell, and only a move along that axis brings the frame back to the cursor.
void TestEventChains::typedCoordinateMovesOnlyTheFrame()
{
    QFETCH(QString, box);
    QFETCH(QPoint, typedFrame);
    QFETCH(int, sameAxisKey);
    QFETCH(int, otherAxisKey);
    QFETCH(QPoint, afterOther);
    QFETCH(QPoint, afterSame);

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    EditorWindow window(prompts, QDir(dir.path()));
    window.Form_Load();
    auto *frame = window.findChild<QWidget *>(QStringLiteral("Shape1"));
    auto *field = window.findChild<QWidget *>(QStringLiteral("Picture1"));
    auto *typed = window.findChild<QLineEdit *>(box);
    auto *x = window.findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    auto *y = window.findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(frame->pos(), framePlace(2, 2));

    typed->selectAll();
    QTest::keyClicks(typed, QStringLiteral("5"));

    QCOMPARE(frame->pos(), framePlace(typedFrame.x(), typedFrame.y()));
    QCOMPARE(QPoint(x->value(), y->value()), QPoint(2, 2));
    window.findChild<QPushButton *>(QStringLiteral("Zabor"))->click();
    QCOMPARE(window.board().Cells.at(2, 2), CellWall);
    QCOMPARE(window.board().Cells.at(typedFrame.x(), typedFrame.y()), CellPath);

    QTest::keyClick(field, Qt::Key(otherAxisKey));
    QCOMPARE(frame->pos(), framePlace(afterOther.x(), afterOther.y()));
    QCOMPARE(typed->text(), QStringLiteral("5"));

    QTest::keyClick(field, Qt::Key(sameAxisKey));
    QCOMPARE(QPoint(x->value(), y->value()), QPoint(3, 3));
    QCOMPARE(frame->pos(), framePlace(afterSame.x(), afterSame.y()));
    QCOMPARE(typed->text(), QStringLiteral("3"));
}

QTEST_MAIN(TestEventChains)
#include "test_event_chains.moc"
