// SPDX-License-Identifier: MIT
// Level choice: the "<" and ">" keys with their wrap-around, and the panel Frame2 with "ok" and "otmena".
#include "test_game_support.h"

#include "aboutbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

using namespace brumlo;

namespace {

// The name must be that of a button, since the result of the cast is used unchecked.
// QAbstractButton::click() works on a hidden button too, so tests can press the panel's buttons
// while the panel is closed.
void click(GameStand &stand, const char *button)
{
    qobject_cast<QAbstractButton *>(stand.child(button))->click();
}

// Levels whose start cells tell them apart: level n starts at (n + 1, 2).
void writeLevels(GameStand &stand, int count)
{
    // All starts share row 2, so a step down gives (number + 1, 3) and the column still names the
    // level. A second call with a larger count writes the earlier levels again with the same
    // content and adds the rest.
    for (int number = 1; number <= count; ++number)
        stand.writeLevel(number, Layout{{number + 1, 2}, {17, 17}}, QStringLiteral("Уровень номер %1").arg(number));
}

} // namespace

// Writes numbered levels into a scratch game, starts it, switches level by key, by button or by
// panel, then reads back which level stands. The start column, the label and the window title each
// name the level, and a clock at 0:0:0 with the avatar on its start shows that a load took place.
// Levels are written before the start because the game counts them there; one added later exists
// as a file but lies past the count.
class TestGameChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchingKeys_data();
    void switchingKeys();
    void noLevelCounted();
    void okWithoutTouchingReloads();
    void okLoadsThePickedLevel();
    void otmenaKeepsTheNumber();
    void keyboardPressesThePanelsButtons_data();
    void keyboardPressesThePanelsButtons();
    void keysGoBackToTheClockBox_data();
    void keysGoBackToTheClockBox();
};

void TestGameChoice::switchingKeys_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("to");

    QTest::newRow("< on the first wraps to the last") << 3 << 1 << int(Qt::Key_Comma) << "," << 3;
    QTest::newRow("> on the last wraps to the first") << 3 << 3 << int(Qt::Key_Period) << "." << 1;
    QTest::newRow("< steps down") << 3 << 2 << int(Qt::Key_Comma) << "," << 1;
    QTest::newRow("> steps up") << 3 << 2 << int(Qt::Key_Period) << "." << 3;
    QTest::newRow("Shift+comma is <") << 3 << 2 << int(Qt::Key_Less) << "<" << 1;
    QTest::newRow("Shift+period is >") << 3 << 2 << int(Qt::Key_Greater) << ">" << 3;
    // On the Russian layout Qt reports the capital letter's code point as the key while the text
    // carries the small letter, so these two rows pass different letters in the two columns.
    QTest::newRow("Russian layout б is <") << 3 << 1 << 0x0411 << "б" << 3;
    QTest::newRow("Russian layout ю is >") << 3 << 3 << 0x042E << "ю" << 1;
    QTest::newRow("one level, <") << 1 << 1 << int(Qt::Key_Comma) << "," << 1;
    QTest::newRow("one level, >") << 1 << 1 << int(Qt::Key_Period) << "." << 1;
    // A level numbered past the count: ">" does nothing, "<" goes down by one.
    QTest::newRow("> past the count") << 2 << 3 << int(Qt::Key_Period) << "." << 3;
    // No wrap here: 3 steps to 2, which is the last counted level.
    QTest::newRow("< past the count") << 2 << 3 << int(Qt::Key_Comma) << "," << 2;
}

void TestGameChoice::switchingKeys()
{
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(int, qtKey);
    QFETCH(QString, text);
    QFETCH(int, to);

    GameStand stand;
    writeLevels(stand, count);
    GameWindow &window = stand.start();
    // With count 2 and from 3, the game has already counted two levels when Level3 is written, so
    // it can be loaded and still lies past the count.
    if (from > count)
        writeLevels(stand, from);
    // The index is set along with the load, so that the number the keys step from and the level on
    // the board agree.
    window.session().LevelIndex = qint16(from);
    window.LoadLevel(qint16(from));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень %1").arg(from));
    // An attempt under way, which the switch drops.
    stand.key(Qt::Key_Down);
    // The tick is called by hand, which puts the clock at 0:0:1 without waiting for the real
    // timer.
    window.Timer2_Timer();

    QVERIFY(stand.rawKey(qtKey, text));

    QVERIFY(stand.prompts.calls.isEmpty());
    QCOMPARE(window.session().LevelIndex, qint16(to));
    // Holds whether or not the key loaded a level, so it is checked before the two outcomes part.
    QCOMPARE(window.session().player().MoveLock, qint16(1));
    // The count matters: with a single level, "<" and ">" also end on the number they began with,
    // but they do reload it, and those rows must reach the checks below.
    if (to == from && count > 1) {
        // Nothing was loaded: the attempt goes on where it was.
        QCOMPARE(stand.avatar(), QPoint(from + 1, 3));
        QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:1"));
        return;
    }
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень %1").arg(to));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Уровень номер %1").arg(to));
    QCOMPARE(stand.avatar(), QPoint(to + 1, 2));
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:0"));
    QVERIFY(!stand.timer("Timer2")->isActive());
}

void TestGameChoice::noLevelCounted()
{
    GameStand stand;
    GameWindow &window = stand.start();
    // Taken after the start, so the test asks only that the label stays the same, not what it says
    // when there are no levels.
    const QString label = stand.text("Label2");

    stand.key(Qt::Key_Comma);
    stand.key(Qt::Key_Period);
    click(stand, "Command3");
    click(stand, "Command4");

    QVERIFY(stand.prompts.calls.isEmpty());
    QCOMPARE(stand.text("Label2"), label);
    QCOMPARE(window.session().LevelCount, qint16(0));
    QCOMPARE(stand.child<QScrollBar>("Scroller")->minimum(), 1);
    // With no levels the scroll bar keeps the range 1 to 1 instead of following the count down to
    // 0.
    QCOMPARE(stand.child<QScrollBar>("Scroller")->maximum(), 1);
    QVERIFY(stand.child("Frame2")->isHidden());
}

void TestGameChoice::okWithoutTouchingReloads()
{
    GameStand stand;
    writeLevels(stand, 3);
    GameWindow &window = stand.start();
    // Moves to level 2, so that the panel has to show the current number and not merely its lowest
    // one.
    stand.key(Qt::Key_Period);
    stand.key(Qt::Key_Down);
    window.Timer2_Timer();

    click(stand, "Command3");
    QVERIFY(!stand.child("Frame2")->isHidden());
    QCOMPARE(stand.child<QLineEdit>("Text1")->text(), QStringLiteral("2"));
    click(stand, "Command4");

    QVERIFY(stand.child("Frame2")->isHidden());
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 2"));
    // The step down had left the avatar at (3, 3); being back at (3, 2) with the clock at zero
    // shows that "ok" reloads even the level already in play.
    QCOMPARE(stand.avatar(), QPoint(3, 2));
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:0"));
    QVERIFY(!stand.timer("Timer2")->isActive());
}

void TestGameChoice::okLoadsThePickedLevel()
{
    GameStand stand;
    writeLevels(stand, 3);
    GameWindow &window = stand.start();
    auto *scroller = stand.child<QScrollBar>("Scroller");
    QCOMPARE(scroller->maximum(), 3);

    click(stand, "Command3");
    // A click in the track moves by one level, like the arrows.
    scroller->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(stand.child<QLineEdit>("Text1")->text(), QStringLiteral("2"));
    // Five steps from 2 would reach 7; the scroll bar stops at its maximum, 3.
    for (int i = 0; i < 5; ++i)
        scroller->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(stand.child<QLineEdit>("Text1")->text(), QStringLiteral("3"));
    click(stand, "Command4");

    QCOMPARE(window.session().LevelIndex, qint16(3));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 3"));
    QCOMPARE(stand.avatar(), QPoint(4, 2));
}

void TestGameChoice::otmenaKeepsTheNumber()
{
    GameStand stand;
    writeLevels(stand, 3);
    GameWindow &window = stand.start();
    auto *scroller = stand.child<QScrollBar>("Scroller");

    click(stand, "Command3");
    // Two steps take the panel from 1 to 3 while level 1 stays loaded.
    scroller->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    scroller->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    click(stand, "Command5");

    QVERIFY(stand.child("Frame2")->isHidden());
    QCOMPARE(window.session().LevelIndex, qint16(1));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));
    click(stand, "Command3");
    // Opening the panel does not reset it: the number picked before "otmena" is still there,
    // although the game is on level 1.
    QCOMPARE(stand.child<QLineEdit>("Text1")->text(), QStringLiteral("3"));
    // The next load sets the panel back to the current level.
    stand.key(Qt::Key_Period);
    // The ">" key counts from the loaded level 1 and gives 2. Counted from the panel's 3 it would
    // have wrapped to 1.
    QCOMPARE(stand.child<QLineEdit>("Text1")->text(), QStringLiteral("2"));
}

void TestGameChoice::keyboardPressesThePanelsButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // The panel is set to level 2 in each row, so "Уровень 2" means the pick was loaded and
    // "Уровень 1" that it was dropped.
    QTest::addColumn<QString>("level"); // Label2 afterwards

    QTest::newRow("Enter on ok") << "Command4" << int(Qt::Key_Return) << "Уровень 2";
    QTest::newRow("Space on ok") << "Command4" << int(Qt::Key_Space) << "Уровень 2";
    QTest::newRow("Enter on otmena") << "Command5" << int(Qt::Key_Return) << "Уровень 1";
}

// The panel's buttons, reached with Tab, are pressed by Enter and Space like every button of the game.
void TestGameChoice::keyboardPressesThePanelsButtons()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, level);

    GameStand stand;
    writeLevels(stand, 3);
    GameWindow &window = stand.start();
    window.show();
    click(stand, "Command3");
    stand.child<QScrollBar>("Scroller")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QWidget *target = stand.child(qPrintable(button));
    target->setFocus(Qt::TabFocusReason);

    // Sent to the button itself, not through the stand, because its own key handling is under
    // test. Press and release are both needed: a Qt button clicks on the release of Space.
    QTest::keyClick(target, Qt::Key(key));

    QVERIFY(stand.child("Frame2")->isHidden());
    QCOMPARE(stand.text("Label2"), level);
}

// After «Сменить ник», the level panel's «ok» and «otmena», and the about box, the next arrow moves the
// avatar, as after the records table: the button pressed keeps no hold on the keys.
void TestGameChoice::keysGoBackToTheClockBox_data()
{
    // Holds the object name; the row titles carry the captions.
    QTest::addColumn<QString>("button");

    QTest::newRow("«Сменить ник»") << "Command2";
    QTest::newRow("«ok»") << "Command4";
    QTest::newRow("«otmena»") << "Command5";
    QTest::newRow("«О программе», then the box closed") << "About";
}

void TestGameChoice::keysGoBackToTheClockBox()
{
    QFETCH(QString, button);

    GameStand stand;
    writeLevels(stand, 2);
    GameWindow &window = stand.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // "ok" and "otmena" sit on the level panel, so it is opened first; the other two buttons need
    // no panel.
    if (button != QLatin1String("Command2") && button != QLatin1String("About"))
        click(stand, "Command3");
    // Answers the nickname prompt that "Command2" brings up; the other rows leave it unused.
    stand.prompts.inputAnswers = {QStringLiteral("Петя")};
    auto *pressed = qobject_cast<QAbstractButton *>(stand.child(qPrintable(button)));
    pressed->setFocus();
    // Makes sure the button really had the focus. Otherwise finding it on Picture1 at the end
    // would prove nothing.
    QCOMPARE(window.focusWidget(), pressed);
    pressed->click();
    if (button == QLatin1String("About")) {
        AboutBox *box = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // The box is a window of its own, so it is looked for among the top-level widgets, and
            // only a visible one counts.
            if (auto *about = qobject_cast<AboutBox *>(top); about && about->isVisible())
                box = about;
        }
        QVERIFY(box);
        box->close();
    }

    // Checked after the about box has closed, when its row too must have the focus back on the
    // board.
    QCOMPARE(window.focusWidget(), stand.child("Picture1"));
    QTest::keyClick(window.focusWidget(), Qt::Key_Down);
    // Level 1 starts at (2, 2), and "ok" loads that same level again, so one step down ends at (2,
    // 3) in all four rows.
    QCOMPARE(stand.avatar(), QPoint(2, 3));
}

// QTEST_MAIN sets up the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestGameChoice)
#include "test_game_choice.moc"
