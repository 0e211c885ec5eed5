// SPDX-License-Identifier: MIT
// The game given a pack of levels: installed under the player's folder and played there with its title in
// «Рекорды», the player's own levels and name file untouched; a pack that fails the check refused with a
// box that names the reason, and the player's own levels played as without it.
#include "board.h"
#include "cp1251.h"
#include "gamewindow.h"
#include "levelfile.h"
#include "packfile.h"
#include "packopening.h"
#include "recordswindow.h"
#include "scriptedprompts.h"
#include "testfiles.h"

#include <QApplication>
#include <QSysInfo>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace brumlo;

namespace {

// A standard board with one extra wall at (mark, 5). Different marks give level files with
// different bytes, so the tests can tell which level a file holds: 3 and 4 in the pack, 9 for the
// player's own.
Grid cellsMarked(int mark)
{
    Board board;
    initialiseBoard(board);
    board.Cells.set(mark, 5, CellWall);
    return board.Cells;
}

// A pack that passes the check. Every call builds the same content anew, so a test may damage its
// own copy, or call again to get the bytes it expects on disk.
Pack mazes()
{
    Pack pack;
    // The first value, mazes, is also the folder name expected under packs; the second is the
    // title shown in the records window.
    pack.manifest = {QStringLiteral("mazes"), QStringLiteral("Лабиринты"), QStringLiteral("Автор"),
                     QStringLiteral("CC-BY-4.0"), QStringLiteral("1")};
    pack.levels.append({QStringLiteral("Из набора"), levelFileBytes(cellsMarked(3), QStringLiteral("Из набора")), {}});
    pack.levels.append({QStringLiteral("Второй"), levelFileBytes(cellsMarked(4), QStringLiteral("Второй")), {}});
    return pack;
}

} // namespace

// Both tests lay out a player's folder in a temporary directory, pass a pack file through
// levelsForPack() and give the resulting level source to a GameWindow. One follows a good pack
// into play and onto the disk, the other a refused one back to the player's own levels.
class TestGamePacks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedPackIsPlayedWithItsTitle();
    void refusedPackIsToldAndTheOwnLevelsPlayed_data();
    void refusedPackIsToldAndTheOwnLevelsPlayed();
};

void TestGamePacks::openedPackIsPlayedWithItsTitle()
{
    QTemporaryDir temp;
    const QDir player(temp.filePath("brumlo"));
    QVERIFY(QDir().mkpath(player.path()));
    const QByteArray own = levelFileBytes(cellsMarked(9), QStringLiteral("Мой"));
    QVERIFY(writeAll(player.filePath("Level1"), own));
    const QByteArray nameFile = toCp1251(QStringLiteral("\"Игрок\"\r\n"));
    QVERIFY(writeAll(player.filePath("LastPlayerName.txt"), nameFile));
    const QString file = temp.filePath("mazes.brumlopack");
    QVERIFY(writeAll(file, packFileBytes(mazes())));

    ScriptedPrompts prompts;
    // Must be set before Form_Load() asks for the nickname. It repeats the stored name, so the
    // name file has to read the same afterwards.
    prompts.inputAnswers = {QStringLiteral("Игрок")};
    {
        GameWindow window(prompts, levelsForPack(prompts, file, player));
        window.Form_Load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(prompts.messageTexts(), QStringList());
        QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Из набора"));
        // Two is the pack's count; the player's own folder holds a single level.
        QCOMPARE(window.findChild<QLabel *>("Label10")->text(), QStringLiteral("Всего уровней: 2"));
        // The nickname is offered from the player's own name file.
        QCOMPARE(prompts.ofKind(PromptCall::Input).value(0).defaultText, QStringLiteral("Игрок"));

        QTest::keyClick(&window, Qt::Key_F2);
        // The records window is looked up among the game window's children, and the test goes on
        // while it is open, so F2 must not block.
        RecordsWindow *records = window.findChild<RecordsWindow *>();
        QVERIFY(records);
        QCOMPARE(records->windowTitle(), QStringLiteral("Рекорды: набор «Лабиринты»"));
        QCOMPARE(records->table()->model()->rowCount(), 2);
        // Model rows count from 0, so row 1 is the pack's second level.
        QCOMPARE(records->table()->model()->index(1, RecordsWindow::TitleColumn).data().toString(),
                 QStringLiteral("Второй"));
        records->reject();
        window.close();
    }
    QCOMPARE(readAll(player.filePath("Level1")), own);
    QCOMPARE(readAll(player.filePath("packs/mazes/Level1")), mazes().levels.at(0).bytes);
    QCOMPARE(readAll(player.filePath("LastPlayerName.txt")), nameFile);
    // The packs folder is the one new entry beside the player's own files.
    QCOMPARE(entries(player.path()), QStringList({"LastPlayerName.txt", "Level1", "packs"}));

    // Opened again, the pack's folder loses the lock that a killed write left there, as the player's does.
    const QString leftover = player.filePath("packs/mazes/.brumlo-lock.Level2");
    // Written as QLockFile lays out its file: process id, application name and host name, a line
    // each. The host must be this machine, because a process id says nothing about a holder on
    // another one.
    QVERIFY(writeAll(leftover, "2147480000\nbrumlo\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
    const LevelSource again = levelsForPack(prompts, file, player);
    // Opening the same pack again leads back to the same folder.
    QCOMPARE(again.levelFolder().path(), player.filePath("packs/mazes"));
    QVERIFY(!QFileInfo::exists(leftover));
    QCOMPARE(entries(player.filePath("packs/mazes")), QStringList({"Level1", "Level2", "manifest.json"}));
}

// Each of the first two rows spoils one thing in a fresh copy of the good pack, so the reason told
// can only come from that change; the last is not an archive at all.
void TestGamePacks::refusedPackIsToldAndTheOwnLevelsPlayed_data()
{
    QTest::addColumn<QByteArray>("pack");
    QTest::addColumn<QString>("reason");

    Pack walled = mazes();
    Grid cells = cellsMarked(4);
    // The finish is at (17, 17), in the corner by the ring. Its two inner neighbours, (16, 17) and
    // (17, 16), become walls, so no route reaches it.
    cells.set(16, 17, CellWall);
    cells.set(17, 16, CellWall);
    // Index 1 is the second level, which the reason names Level2.
    walled.levels[1].bytes = levelFileBytes(cells, QStringLiteral("Второй"));
    QTest::newRow("a level that cannot be finished") << packFileBytes(walled)
                                                     << QStringLiteral("уровень Level2 нельзя пройти");
    Pack unlicensed = mazes();
    unlicensed.manifest.licence = QStringLiteral("free for all");
    QTest::newRow("no SPDX licence") << packFileBytes(unlicensed)
                                     << QStringLiteral("лицензия «free for all» не выражение SPDX");
    QTest::newRow("no archive") << QByteArray("Level1\r\n") << QStringLiteral("это не архив zip");
}

// The refusal is told while levelsForPack() runs, so the box is checked before Form_Load(). The
// window then loads from the player's own folder.
void TestGamePacks::refusedPackIsToldAndTheOwnLevelsPlayed()
{
    QFETCH(QByteArray, pack);
    QFETCH(QString, reason);
    QTemporaryDir temp;
    const QDir player(temp.filePath("brumlo"));
    QVERIFY(QDir().mkpath(player.path()));
    QVERIFY(writeAll(player.filePath("Level1"), levelFileBytes(cellsMarked(9), QStringLiteral("Мой"))));
    const QString file = temp.filePath("bad.brumlopack");
    QVERIFY(writeAll(file, pack));

    ScriptedPrompts prompts;
    GameWindow window(prompts, levelsForPack(prompts, file, player));
    const QList<PromptCall> boxes = prompts.ofKind(PromptCall::Message);
    QCOMPARE(boxes.size(), 1);
    // The two-argument arg() fills both places in one pass, so a percent sign in the path cannot
    // be taken for a placeholder.
    QCOMPARE(boxes[0].text, QStringLiteral("Набор уровней %1 не открыт: %2.").arg(file, reason));
    QCOMPARE(boxes[0].style, int(MessageStyle::Critical));
    window.Form_Load();
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Мой"));
    // A refused pack leaves nothing behind, not even an empty packs folder.
    QCOMPARE(entries(player.path()), QStringList{"Level1"});
}

QTEST_MAIN(TestGamePacks)
#include "test_game_packs.moc"
