// SPDX-License-Identifier: MIT
// The hidden developer controls of the game window and their handlers.
#include "test_game_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace brumlo;

// Calls the handlers of the hidden controls directly on the window, then compares what the session
// holds with what has been drawn. The two can differ: a handler may change the board's cells while
// the picture, the labels and the start cell wait for the next repaint or step. Tests therefore
// keep copies of the grid or the board image from before the call.
class TestGameDevControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allHiddenAtStart();
    void saveTxtChangesCellsNotTheScreen();
    void badSaveTxtLeavesCells_data();
    void badSaveTxtLeavesCells();
    void wallUnderTheAvatarWaitsForTheNextStep();
    void enterOnPicture1ChangesNothing();
    void hintRepaints_data();
    void hintRepaints();
    void restartRunsTheStartUpAgain();
    void aboutOpensOneBox();
};

void TestGameDevControls::allHiddenAtStart()
{
    GameStand stand;
    stand.writeLevel(1, Layout{});
    GameWindow &window = stand.start();
    // Without this the loop below would pass for nothing, since a child of a window not yet shown
    // is never visible.
    window.show();

    for (const char *name : {"Save", "Command1", "Zabor", "Way", "cmdClearMatrix", "cmdRestart", "cmdSearch",
                             "txtVal", "txtX", "txtY", "HScroll1", "VScroll1", "HScroll2", "VScroll2", "Shape1"})
        QVERIFY2(!stand.child(name)->isVisible(), name);
    QCOMPARE(stand.child<QLineEdit>("txtVal")->text(), QStringLiteral("0"));
    QVERIFY(stand.child<QLineEdit>("txtVal")->isReadOnly());
    // The default button is a hidden one that writes a wall, which is why
    // enterOnPicture1ChangesNothing checks what Enter does on the board.
    QVERIFY(stand.child<QPushButton>("Zabor")->isDefault());
    QCOMPARE(stand.child<QPushButton>("cmdSearch")->text(), QStringLiteral("Подсказка (Ы)"));
    QCOMPARE(stand.child<QPushButton>("cmdClearMatrix")->text(), QStringLiteral("Clear Matrix 2n3"));
    QVERIFY(!stand.timer("Timer1")->isActive());
    QCOMPARE(stand.timer("Timer1")->interval(), 100);
    // The mirrors follow the avatar.
    stand.key(Qt::Key_Right);
    // The avatar started at (1, 1), so one step right gives x = 2 in both the text box and the
    // scroll bar.
    QCOMPARE(stand.child<QLineEdit>("txtX")->text(), QStringLiteral("2"));
    QCOMPARE(stand.child<QScrollBar>("HScroll2")->value(), 2);
}

void TestGameDevControls::saveTxtChangesCellsNotTheScreen()
{
    GameStand stand;
    // The record line runs the other way round from the display: 4,12,1 is shown as 1:12:4.
    stand.writeLevel(1, Layout{}, QStringLiteral("Первый"), "4,12,1,\"Ann\"");
    const Layout other{{5, 5}, {9, 9}, {{{3, 3}, CellWall}}};
    stand.writeLevel(3, other, QStringLiteral("Третий"));
    // Save.txt is a complete level file with a title of its own, so the checks below can tell that
    // only its cells are taken.
    stand.writeFile(QStringLiteral("Save.txt"), stand.readFile(QStringLiteral("Level3")));
    GameWindow &window = stand.start();
    const QImage before = window.boardSurface();

    window.Command1_Click();

    QCOMPARE(window.session().board().Cells, other.grid());
    // Cells and picture now disagree on purpose: nothing is redrawn until a repaint is asked for.
    QCOMPARE(window.boardSurface(), before);
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Первый"));
    QCOMPARE(stand.text("Label5"), QStringLiteral("1:12:4"));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));
    // The new grid has its start at (5, 5), but the player still returns to column 1 until the
    // repaint reads it.
    QCOMPARE(window.session().player().SpawnX, qint16(1));
    QVERIFY(stand.prompts.calls.isEmpty());

    // The next repaint shows it, and takes its start cell.
    stand.key(Qt::Key_C);
    QVERIFY(window.boardSurface() != before);
    QCOMPARE(window.session().player().SpawnX, qint16(5));
    QCOMPARE(window.session().player().SpawnY, qint16(5));
}

void TestGameDevControls::badSaveTxtLeavesCells_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    // Tells a missing file from an empty one, as the content is empty in both rows.
    QTest::addColumn<bool>("present");

    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("200 values") << GAME_FIXTURE("short-grid") << true;
    QTest::newRow("a word among the values") << GAME_FIXTURE("bad-value") << true;
    QTest::newRow("empty") << QByteArray() << true;
}

void TestGameDevControls::badSaveTxtLeavesCells()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, present);

    GameStand stand;
    // The concrete cell at (4, 4) marks this board, so that a grid cleared by a failed read would
    // not pass for the old one.
    stand.writeLevel(1, Layout{{1, 1}, {17, 17}, {{{4, 4}, CellConcrete}}});
    if (present)
        stand.writeFile(QStringLiteral("Save.txt"), content);
    GameWindow &window = stand.start();
    // A copy, not a reference; a reference would follow the change it is meant to detect.
    const Grid cells = window.session().board().Cells;
    const QImage screen = window.boardSurface();

    window.Command1_Click();

    QCOMPARE(window.session().board().Cells, cells);
    QCOMPARE(window.boardSurface(), screen);
    // A failed read is silent: no box and no beep.
    QVERIFY(stand.prompts.calls.isEmpty());
}

void TestGameDevControls::wallUnderTheAvatarWaitsForTheNextStep()
{
    GameStand stand;
    stand.writeLevel(1, Layout{});
    GameWindow &window = stand.start();
    stand.key(Qt::Key_Right);

    window.Zabor_Click();

    // The wall goes into the avatar's own cell, (2, 1), where the step right had brought it.
    QCOMPARE(window.session().board().Cells.at(2, 1), CellWall);
    QCOMPARE(stand.avatar(), QPoint(2, 1));
    QCOMPARE(stand.prompts.beeps(), 0);

    // Stepping off to (3, 1) is free, because a step checks the cell it enters and not the one it
    // leaves. The step back enters (2, 1), beeps once and returns the avatar to its start.
    stand.key(Qt::Key_Right);
    QCOMPARE(stand.prompts.beeps(), 0);
    stand.key(Qt::Key_Left);
    QCOMPARE(stand.prompts.beeps(), 1);
    QCOMPARE(stand.avatar(), QPoint(1, 1));

    // Open floor written back under the avatar lets it through again.
    stand.key(Qt::Key_Down);
    // The avatar is now at (1, 2), clear of the wall still standing at (2, 1). Its cell becomes
    // wall, then floor, and the way out to (2, 2) and back adds no second beep.
    window.Zabor_Click();
    window.Way_Click();
    stand.key(Qt::Key_Right);
    stand.key(Qt::Key_Left);
    QCOMPARE(stand.prompts.beeps(), 1);
    QCOMPARE(stand.avatar(), QPoint(1, 2));
}

void TestGameDevControls::enterOnPicture1ChangesNothing()
{
    GameStand stand;
    stand.writeLevel(1, Layout{});
    GameWindow &window = stand.start();
    window.show();
    QWidget *picture = stand.child("Picture1");
    picture->setFocus();
    QCOMPARE(window.focusWidget(), picture);
    stand.key(Qt::Key_Right);
    // Copied after the step, with the avatar on (2, 1): a wall written there by Enter would show
    // in the comparison.
    const Grid cells = window.session().board().Cells;

    QTest::keyClick(picture, Qt::Key_Return);
    // Qt has separate codes for the main Enter key and the keypad's, so both are sent.
    QTest::keyClick(picture, Qt::Key_Enter);

    QVERIFY(window.isVisible());
    QCOMPARE(window.session().board().Cells, cells);
    QCOMPARE(stand.avatar(), QPoint(2, 1));
    QCOMPARE(window.focusWidget(), picture);
    QVERIFY(stand.prompts.calls.isEmpty());
}

void TestGameDevControls::hintRepaints_data()
{
    QTest::addColumn<bool>("walledIn");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("a route") << false << QStringList();
    QTest::newRow("finish walled in") << true << QStringList{"222"};
}

void TestGameDevControls::hintRepaints()
{
    QFETCH(bool, walledIn);
    QFETCH(QStringList, messages);

    GameStand stand;
    Layout layout;
    if (walledIn)
        layout.cells = {{{16, 17}, CellWall}, {{17, 16}, CellWall}};
    stand.writeLevel(1, layout);
    GameWindow &window = stand.start();
    const QImage before = window.boardSurface();

    window.cmdSearch_Click();

    QCOMPARE(stand.prompts.messageTexts(), messages);
    if (walledIn) {
        QCOMPARE(stand.prompts.calls[0].style, int(MessageStyle::Plain));
        QCOMPARE(stand.prompts.calls[0].title, QString());
        // When no route is found the board stays exactly as drawn, and the untitled box is the
        // only sign.
        QCOMPARE(window.boardSurface(), before);
    } else {
        // The route is kept in Trail, apart from the cells, so it can be wiped without touching
        // the level.
        QVERIFY(window.session().board().Trail != Grid());
        QVERIFY(window.boardSurface() != before);
        // The C key wipes the route off the board.
        stand.key(Qt::Key_C);
        QCOMPARE(window.session().board().Trail, Grid());
        // The same picture as before the hint, so the route was its only mark on the board.
        QCOMPARE(window.boardSurface(), before);
    }
}

void TestGameDevControls::restartRunsTheStartUpAgain()
{
    GameStand stand;
    stand.writeLevel(1, Layout{{3, 3}, {9, 9}});
    stand.writeLevel(2, Layout{{6, 6}, {9, 9}});
    GameWindow &window = stand.start(QStringLiteral("Вася"));
    stand.key(Qt::Key_Period);
    // Written while the game runs, so only a fresh count can find it.
    stand.writeLevel(3, Layout{{7, 7}, {9, 9}});
    stand.prompts.inputAnswers = {QStringLiteral("Петя")};

    window.cmdRestart_Click();

    QCOMPARE(stand.prompts.ofKind(PromptCall::Input).size(), 1);
    // The prompt comes up empty and does not offer the name already in use.
    QCOMPARE(stand.prompts.ofKind(PromptCall::Input)[0].defaultText, QString());
    QCOMPARE(stand.text("Label3"), QStringLiteral("Петя"));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));
    QCOMPARE(stand.avatar(), QPoint(3, 3));
    // Three, where the first start had found two: the restart counts the files again.
    QCOMPARE(stand.text("Label10"), QStringLiteral("Всего уровней: 3"));
}

void TestGameDevControls::aboutOpensOneBox()
{
    GameStand stand;
    stand.writeLevel(1, Layout{});
    GameWindow &window = stand.start();
    window.show();

    qobject_cast<QAbstractButton *>(stand.child("About"))->click();
    // The second click comes while the first box is still open and must not add another.
    qobject_cast<QAbstractButton *>(stand.child("About"))->click();

    QList<QWidget *> boxes;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over; only boxes on the screen count.
        if (top->objectName() == QLatin1String("frmAbout") && top->isVisible())
            boxes.append(top);
    }
    QCOMPARE(boxes.size(), 1);
    QVERIFY(window.isVisible());
    // The game window stays usable behind it.
    stand.key(Qt::Key_Right);
    QCOMPARE(stand.avatar(), QPoint(2, 1));
    // The box is a top-level window of its own, so the test closes it before it ends.
    boxes[0]->close();
}

QTEST_MAIN(TestGameDevControls)
#include "test_game_devcontrols.moc"
