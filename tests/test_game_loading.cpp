// SPDX-License-Identifier: MIT
// Level loading: the record display, the holder label, damaged files and the fall-back past the last level.
#include "asplayer.h"
#include "test_game_support.h"
#include "twips.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace brumlo;

namespace {

// Parses the bytes with the program's own reader, asking for the grid alone, so a test can compare
// a board with its fixture cell by cell. The copy is there because QBuffer takes a pointer to a
// non-const array, and it has to outlive the buffer.
Grid gridOf(const QByteArray &levelBytes)
{
    QByteArray copy = levelBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LevelContent content;
    readLevel(buffer, content, LevelParts::Grid);
    return content.cells;
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs a slot with its rows by name:
// startCells_data feeds startCells. A slot runs once for each row and builds its own GameStand, so
// no test leans on what another left behind.
class TestGameLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordDisplay_data();
    void recordDisplay();
    void holderFontSize_data();
    void holderFontSize();
    void damagedGridLeavesEverything_data();
    void damagedGridLeavesEverything();
    void levelThroughAnotherUsersLink();
    void startCellOnTheRing();
    void completingTheLastOfThree();
    void levelAddedWhileRunningLoadsWhole();
    void startCells_data();
    void startCells();
};

// The file keeps a record's numbers in the reverse of the shown order: 4,12,1 appears as 1:12:4. A
// file that ends after the grid has no title, so the caption stays level 1's, while holder and
// record go back to empty and 0:0:0.
void TestGameLoading::recordDisplay_data()
{
    QTest::addColumn<QString>("fixture"); // loaded as level 2 after a level 1 titled "Первый"
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("record");

    QTest::newRow("record 4,12,1") << "with-record" << "Brumlo - Коридор, короткий" << "Ann" << "1:12:4";
    QTest::newRow("saved by the editor") << "editor-saved" << "Brumlo - Коридор, короткий" << "" << "0:0:0";
    QTest::newRow("ends after the grid") << "grid-only" << "Brumlo - Первый" << "" << "0:0:0";
}

void TestGameLoading::recordDisplay()
{
    QFETCH(QString, fixture);
    QFETCH(QString, caption);
    QFETCH(QString, holder);
    QFETCH(QString, record);

    GameStand stand;
    // Level 1 gets a title, holder and record that differ from the expected ones of level 2, so a
    // value left over from it shows up as a mismatch.
    stand.writeLevel(1, Layout{}, QStringLiteral("Первый"), "9,59,9,\"Прежний\"");
    stand.writeFile(QStringLiteral("Level2"), GAME_FIXTURE(fixture));
    GameWindow &window = stand.start();
    // LoadLevel is called directly here, so the session's index is set by hand to agree with its
    // argument.
    window.session().LevelIndex = 2;
    window.LoadLevel(2);

    QVERIFY(stand.prompts.calls.isEmpty());
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 2"));
    QCOMPARE(stand.text("Label4"), holder);
    QCOMPARE(stand.text("Label5"), record);
    QCOMPARE(window.session().player().RecordHolder, holder);
    QCOMPARE(window.session().board().Cells, gridOf(GAME_FIXTURE(fixture)));
}

// Rows are named by the holder's length in letters and sit on both sides of each step: up to 5
// letters give 15 points, 6 to 10 give 10, 11 to 15 give 8, and 16 gives 6. Cyrillic names make a
// count of UTF-8 bytes fail, as five letters would then count as ten.
void TestGameLoading::holderFontSize_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("points");

    QTest::newRow("3") << "Ann" << 15;
    QTest::newRow("5") << "Борис" << 15;
    QTest::newRow("6") << "Аркади" << 10;
    QTest::newRow("10") << "Александра" << 10;
    QTest::newRow("11") << "Александрин" << 8;
    QTest::newRow("15") << "Константинополь" << 8;
    QTest::newRow("16") << "Константинополец" << 6;
}

void TestGameLoading::holderFontSize()
{
    QFETCH(QString, holder);
    QFETCH(int, points);

    GameStand stand;
    // The holder is written as cp1251, one byte a letter, and has to come back as the same QString
    // in the label.
    stand.writeLevel(1, Layout{}, QStringLiteral("Т"), "1,0,0,\"" + toCp1251(holder) + '"');
    stand.start();

    QLabel *label = stand.child<QLabel>("Label4");
    QCOMPARE(label->text(), holder);
    QCOMPARE(label->font().pointSize(), points);
    // Sized to its text, centred in the box's height, its left edge where it was designed.
    const QFontMetrics metrics(label->font());
    QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(holder), metrics.height()));
    QCOMPARE(label->x(), twipsToPixels(480));
    // Works in twips within a box 615 high: a label 300 twips high would start at 307 - 150 = 157.
    // Only the result is turned into pixels.
    const int top = 615 / 2 - pixelsToTwips(label->height()) / 2;
    QCOMPARE(label->y(), twipsToPixels(top));
}

void TestGameLoading::damagedGridLeavesEverything_data()
{
    QTest::addColumn<QString>("fixture");

    QTest::newRow("200 values") << "short-grid";
    QTest::newRow("a word among the values") << "bad-value";
}

// A grid that can't be read must stop the load before it touches the board, the drawn surface, the
// caption, the labels or the avatar.
void TestGameLoading::damagedGridLeavesEverything()
{
    QFETCH(QString, fixture);

    GameStand stand;
    stand.writeLevel(1, Layout{}, QStringLiteral("Первый"), "4,12,1,\"Ann\"");
    stand.writeFile(QStringLiteral("Level2"), GAME_FIXTURE(fixture));
    GameWindow &window = stand.start();
    // One step first, so that the avatar ends at (2, 1), off its start. If the failed load put
    // level 1 back afresh, the last check would catch it.
    QTest::keyClick(stand.child("Picture1"), Qt::Key_Right);
    // Taken after the step and before the load, since this is the state that has to survive.
    const Grid cells = window.session().board().Cells;
    const QImage screen = window.boardSurface();

    window.session().LevelIndex = 2;
    window.LoadLevel(2);

    const QList<PromptCall> messages = stand.prompts.ofKind(PromptCall::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, LoadErrorMessage);
    QCOMPARE(messages[0].title, QStringLiteral("Крит :("));
    QCOMPARE(messages[0].style, int(MessageStyle::Critical));
    QCOMPARE(window.session().board().Cells, cells);
    QCOMPARE(window.boardSurface(), screen);
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Первый"));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));
    QCOMPARE(stand.text("Label5"), QStringLiteral("1:12:4"));
    QCOMPARE(stand.avatar(), QPoint(2, 1));
}

// In a folder open to all (1777), another user's link in the place of a level: the game neither reads
// nor later writes through it; a box names the link and its owner, and the board stays as it was. A link
// of the player's own is played as ever.
void TestGameLoading::levelThroughAnotherUsersLink()
{
    // Giving a link to another user with lchown takes root, so an ordinary run skips the test
    // instead of failing it.
    if (::geteuid() != 0)
        QSKIP("another user's link needs the tests to run as root");
    // An empty answer means the test can go on; otherwise the text is the reason shown for the
    // skip.
    if (const QByteArray why = AsPlayer::unavailable(); !why.isEmpty())
        QSKIP(why.constData());
    GameStand stand;
    stand.writeLevel(1, Layout{}, QStringLiteral("Первый"), "4,12,1,\"Ann\"");
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("Level9"));
    // The target is a copy of a good level, and both links lead to it. Level2 and Level3 thus
    // differ in the link's owner and not in content, which ties the refusal to the owner.
    QVERIFY(QFile::copy(stand.path("Level1"), target));
    QCOMPARE(::chmod(QFile::encodeName(stand.dir.path()).constData(), 01777), 0);
    const QString link = stand.path("Level2");
    QVERIFY(QFile::link(target, link));
    // lchown changes the link itself; chown would follow it and change the target, leaving the
    // link the player's own.
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    const QString own = stand.path("Level3");
    QVERIFY(QFile::link(target, own));
    GameWindow &window = stand.start();
    const Grid cells = window.session().board().Cells;

    window.session().LevelIndex = 2;
    window.LoadLevel(2);
    const QList<PromptCall> messages = stand.prompts.ofKind(PromptCall::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.startsWith(QStringLiteral("Уровень Level2 не открыт: ")) && messages[0].text.contains(link)
                 && messages[0].text.contains(QStringLiteral("nobody")),
             qPrintable(messages[0].text));
    QCOMPARE(window.session().board().Cells, cells);
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));

    // Emptied so that the check below sees just the messages of the second load.
    stand.prompts.calls.clear();
    window.session().LevelIndex = 3;
    window.LoadLevel(3);
    QCOMPARE(stand.prompts.messageTexts(), QStringList());
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 3"));
}

// The start cell lies at (0, 5). Unlike a damaged grid, this fails in the middle of the load, so
// the test pins down which steps were already done.
void TestGameLoading::startCellOnTheRing()
{
    GameStand stand;
    // Level 1 starts at (3, 3), so the avatar's final (3, 5) tells the axis that moved from the
    // one that didn't.
    stand.writeLevel(1, Layout{{3, 3}}, QStringLiteral("Первый"), "4,12,1,\"Ann\"");
    const QString holder = QStringLiteral("Константинополец");
    // The record is appended to the fixture to give a holder of 16 letters, far longer than level
    // 1's "Ann".
    stand.writeFile(QStringLiteral("Level2"),
                    GAME_FIXTURE("start-on-ring") + "9,5,0,\"" + toCp1251(holder) + "\"\r\n");
    GameWindow &window = stand.start();

    window.session().LevelIndex = 2;
    window.LoadLevel(2);

    QCOMPARE(stand.prompts.messageTexts(), QStringList{LoadErrorMessage});
    // The steps before the refused position stay done, the ones after it are never reached.
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Старт на стене"));
    QCOMPARE(stand.text("Label5"), QStringLiteral("0:5:9"));
    // The holder is shown whole, sized to its text in the size the label had, not cut to the old name.
    QLabel *label = stand.child<QLabel>("Label4");
    QCOMPARE(label->text(), holder);
    // A finished load would give 16 letters 6 points; 15 is what "Ann" had, so the font is chosen
    // after the step that failed.
    QCOMPARE(label->font().pointSize(), 15);
    const QFontMetrics metrics(label->font());
    QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(holder), metrics.height()));
    // The spawn cell is stored before the marker is placed, so it already holds the refused
    // position.
    QCOMPARE(window.session().player().SpawnX, qint16(0));
    QCOMPARE(window.session().player().SpawnY, qint16(5));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));
    // y is placed before x: y went to the ring start's row, x was refused.
    QCOMPARE(stand.avatar(), QPoint(3, 5));
}

// With no level after the third, finishing it must save the record, say so, and load the third
// again instead of moving on.
void TestGameLoading::completingTheLastOfThree()
{
    GameStand stand;
    // The finish is one step right of the start, so a single key completes a level. Numbered
    // titles let the caption show which one is loaded.
    for (int number = 1; number <= 3; ++number)
        stand.writeLevel(number, Layout{{1, 1}, {2, 1}}, QStringLiteral("Уровень номер %1").arg(number));
    GameWindow &window = stand.start(QStringLiteral("Вася"));
    stand.key(Qt::Key_Comma); // from the first level round to the last
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 3"));

    // Set before the winning step, because the message and the saved record both take their time
    // from this clock.
    window.session().setClock(RunTime{0, 3, 2});
    stand.key(Qt::Key_Right);

    // The order matters: the time comes first, then the notice that there are no more levels.
    QCOMPARE(stand.prompts.messageTexts(),
             QStringList({QStringLiteral("Уровень пройден! Твоё время: 0:3:2"), LastLevelMessage}));
    QCOMPARE(stand.prompts.ofKind(PromptCall::Message)[1].title, QStringLiteral("That's all"));
    QCOMPARE(stand.prompts.ofKind(PromptCall::Message)[1].style, int(MessageStyle::Exclamation));
    QCOMPARE(window.session().LevelIndex, qint16(3));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 3"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Уровень номер 3"));
    // The last level is loaded again and shows the record just written.
    QCOMPARE(stand.text("Label5"), QStringLiteral("0:3:2"));
    // The name passed to start is the one saved as holder.
    QCOMPARE(stand.text("Label4"), QStringLiteral("Вася"));
    QCOMPARE(stand.avatar(), QPoint(1, 1));
    QCOMPARE(stand.facing(), 2);
}

// A level file that appears after the start must be reached by finishing the one before it, with
// caption, number, scroll range and avatar all brought up to date.
void TestGameLoading::levelAddedWhileRunningLoadsWhole()
{
    GameStand stand;
    stand.writeLevel(1, Layout{{1, 1}, {2, 1}});
    stand.writeLevel(2, Layout{{1, 1}, {2, 1}});
    GameWindow &window = stand.start();
    // Moves on to level 2, the last one there is until the next line writes a third.
    stand.key(Qt::Key_Period);
    stand.writeLevel(3, Layout{{4, 4}, {9, 9}}, QStringLiteral("Новый"));

    stand.key(Qt::Key_Right);

    QCOMPARE(stand.prompts.messageTexts(), QStringList{QStringLiteral("Уровень пройден! Твоё время: 0:0:0")});
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 3"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Новый"));
    QCOMPARE(stand.child<QScrollBar>("Scroller")->maximum(), 3);
    QCOMPARE(stand.child<QLineEdit>("Text1")->text(), QStringLiteral("3"));
    QCOMPARE(stand.avatar(), QPoint(4, 4));
    QCOMPARE(stand.text("LevelName"), QStringLiteral("Новый"));
}

// When there are several starts the greater x wins, and at equal x the greater y: (4, 2) beats (3,
// 12), and (3, 12) beats (3, 9). With none, the avatar keeps the cell of the level before.
void TestGameLoading::startCells_data()
{
    QTest::addColumn<QList<QPoint>>("starts");
    QTest::addColumn<QPoint>("avatar");

    QTest::newRow("one start") << QList<QPoint>{{6, 9}} << QPoint(6, 9);
    QTest::newRow("two starts, the one painted last") << QList<QPoint>{{3, 9}, {3, 12}} << QPoint(3, 12);
    QTest::newRow("greater x wins") << QList<QPoint>{{3, 12}, {4, 2}} << QPoint(4, 2);
    QTest::newRow("no start: the level before's") << QList<QPoint>{} << QPoint(7, 7);
}

void TestGameLoading::startCells()
{
    QFETCH(QList<QPoint>, starts);
    QFETCH(QPoint, avatar);

    GameStand stand;
    stand.writeLevel(1, Layout{{7, 7}});
    Layout second{{7, 7}};
    // Paints over the layout's own start at (7, 7). In the row without starts the avatar can then
    // have (7, 7) only from level 1.
    second.cells.append({{7, 7}, CellPath});
    for (const QPoint &start : std::as_const(starts))
        second.cells.append({start, CellStart});
    stand.writeLevel(2, second);
    GameWindow &window = stand.start();

    window.session().LevelIndex = 2;
    window.LoadLevel(2);

    QVERIFY(stand.prompts.calls.isEmpty());
    QCOMPARE(stand.avatar(), avatar);
    // The marker on screen must agree with the session's cell; the same conversion serves both
    // axes.
    QCOMPARE(stand.child("Image1(2)")->pos(), twipsPoint(markerLeftTwips(avatar.x()), markerLeftTwips(avatar.y())));
    QCOMPARE(stand.facing(), 2);
    // Loading alone leaves the run unstarted: the clock label reads zero and Timer2 is idle.
    QCOMPARE(window.session().player().MoveLock, qint16(1));
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:0"));
    QVERIFY(!stand.timer("Timer2")->isActive());
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration, for the slots to be found and linked.
QTEST_MAIN(TestGameLoading)
#include "test_game_loading.moc"
