// SPDX-License-Identifier: MIT
// The editor's level list, «Уровни» on F7: what each row shows, opening a level from it, moving a level
// and putting a new one in with every level keeping its record and runs, the open file followed to its new
// number, and the refusals that change nothing.
#include "editorwindow.h"
#include "filelock.h"
#include "gamewindow.h"
#include "levellist.h"
#include "renumberfolders.h"
#include "renumber.h"
#include "safefile.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace brumlo;
using namespace brumlo::renumberfolders;

// Drives the editor window, its level list and the game on temporary folders, with queued answers
// standing in for the dialogs a person would see. Each test fills a folder with numbered levels,
// acts through the list, the editor or the game, and then compares what is shown or what lies on
// disk. Answers have to be queued before the call that asks for them, and the folder filled before
// the list opens on it. After a move or an insertion the whole folder is checked against a list of
// former numbers in their new order.
class TestEditorLevelList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsShowEachLevel();
    void f7OpensTheListAndALevelFromIt();
    void moveFollowsTheOpenFile();
    void insertPutsInTheEditorsNewBoard();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void saveWaitsForAnUnfinishedRenumbering();
    void gameShowsTheMovedLevelFirstWithItsRecord();
};

namespace {

// Member order matters: folder and window are both built from dir.path(), and window works with
// prompts, so dir and prompts must come first. Destruction runs the other way, so the window is
// gone before its prompts and the directory is removed last. The constructor loads the form while
// the folder is still empty; tests put levels in afterwards.
struct Editor
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    QDir folder{dir.path()};
    EditorWindow window{prompts, QDir(dir.path())};
    Editor() { window.Form_Load(); }

    // F7, wherever the focus is in the editor's window.
    LevelListDialog *openList()
    {
        // A key press reaches the focus widget only in an active window, so the window is shown
        // and activated first. If activation fails the result is null, which callers check with
        // QVERIFY before using the list.
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return nullptr;
        // An active window may still have no focus widget; the key then goes to the window itself.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_F7);
        return window.levelList();
    }
};

// The order of a folder in which nothing moved, as orderFault takes it: identity(5) is {1, 2, 3,
// 4, 5}.
QList<int> identity(int count)
{
    QList<int> order;
    for (int id = 1; id <= count; ++id)
        order.append(id);
    return order;
}

// Rows count from 0 while levels count from 1, so level 2 is row 1. A cell without data gives an
// empty string, the same as an empty text.
QString cell(const LevelListModel &model, int row, int column)
{
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

} // namespace

void TestEditorLevelList::rowsShowEachLevel()
{
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    QVERIFY(makeFolder(dir, 3));
    // Level 4: a finish walled in; level 5: a grid cut short; Level7 is past the gap at 6 and not counted.
    Grid closed = cellsOf(0);
    // The finish at (17, 17) touches the ring on two sides; walls on its other two neighbours,
    // (16, 17) and (17, 16), leave no way in.
    closed.set(16, 17, CellWall);
    closed.set(17, 16, CellWall);
    QVERIFY(writeBytes(dir.filePath(levelFileName(4)), levelFileBytes(closed, QStringLiteral("Взаперти"))));
    QVERIFY(writeBytes(dir.filePath(levelFileName(5)), QByteArrayLiteral("255\r\n255\r\n")));
    QVERIFY(writeBytes(dir.filePath(levelFileName(7)), newLevelBytes()));

    ScriptedPrompts prompts;
    LevelListDialog list(prompts, dir, TileSet::forProgram(Program::Editor), newLevelBytes());
    const LevelListModel &model = *list.model();
    QCOMPARE(model.rowCount(), 5);
    // In the order of the columns: number, title, length of the walk, record. A walk of 32 is 16
    // steps across and 16 down, from (1, 1) to (17, 17). Level 4 reads but was written without a
    // record, so it says «нет»; level 5 does not read, so its last two cells are empty.
    const QStringList expected[] = {
        {QStringLiteral("1"), QStringLiteral("Уровень 1"), QStringLiteral("32"), QStringLiteral("1:0:1 Игрок 1")},
        {QStringLiteral("2"), QStringLiteral("Уровень 2"), QStringLiteral("32"), QStringLiteral("1:0:2 Игрок 2")},
        {QStringLiteral("3"), QStringLiteral("Уровень 3"), QStringLiteral("32"), QStringLiteral("1:0:3 Игрок 3")},
        {QStringLiteral("4"), QStringLiteral("Взаперти"), QStringLiteral("нет пути"), QStringLiteral("нет")},
        {QStringLiteral("5"), QStringLiteral("не читается"), QString(), QString()},
    };
    for (int row = 0; row < 5; ++row) {
        QStringList shown;
        for (int column = 0; column < LevelListModel::ColumnCount; ++column)
            shown.append(cell(model, row, column));
        QCOMPARE(shown, expected[row]);
    }
    // Each picture is its own board, a quarter of the size; a level that does not read has none.
    const auto picture = [&](int row) {
        return model.data(model.index(row, LevelListModel::LevelColumn), Qt::DecorationRole).value<QImage>();
    };
    QCOMPARE(picture(0).size(), QSize(76, 76));
    QVERIFY(picture(0) != picture(1));
    QVERIFY(picture(3) != picture(0));
    // One colour both in the middle and at the corner means no board was drawn; on a real picture
    // these two pixels differ, as checked below for level 1.
    QImage blank = picture(4);
    QCOMPARE(blank.pixel(38, 38), blank.pixel(0, 0));
    QVERIFY(picture(0).pixel(38, 38) != picture(0).pixel(0, 0)); // floor in the middle, wall at the corner
}

void TestEditorLevelList::f7OpensTheListAndALevelFromIt()
{
    Editor editor;
    QVERIFY(makeFolder(editor.folder, 4));
    editor.window.show();
    LevelListDialog *list = editor.openList();
    QVERIFY(list);
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("Уровни"));
    QCOMPARE(list->model()->rowCount(), 4);
    QCOMPARE(list->selectedNumber(), 1);
    list->selectNumber(3);
    // Return in the table opens the selected level and closes the list, after which levelList() is
    // null. A test that needs the list again has to call openList() again.
    QTest::keyClick(list->view(), Qt::Key_Return);
    QVERIFY(!editor.window.levelList());
    QCOMPARE(editor.window.findChild<QLineEdit *>(QStringLiteral("txtVal"))->text(), QStringLiteral("Уровень 3"));
    QCOMPARE(editor.window.findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             editor.folder.absoluteFilePath(levelFileName(3)));
    QCOMPARE(editor.window.board().Cells, cellsOf(3));
    QCOMPARE(editor.window.windowTitle(), QStringLiteral("Brumlo - Редактор уровней: Уровень 3"));
}

// Level 5 is open in the editor when the list moves it to number 2: the editor's file is now Level2, and
// Ctrl+S writes there, not over the level that took number 5.
void TestEditorLevelList::moveFollowsTheOpenFile()
{
    Editor editor;
    QVERIFY(makeFolder(editor.folder, 6));
    editor.window.show();
    LevelListDialog *list = editor.openList();
    QVERIFY(list);
    list->selectNumber(5);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(editor.window.board().Cells, cellsOf(5));

    list = editor.openList();
    QVERIFY(list);
    list->selectNumber(5);
    // moveSelected() asks for the new number, so the answer is queued first. The prompt offers the
    // level's present number, 5, as its default.
    editor.prompts.inputAnswers = {QStringLiteral("2")};
    list->moveSelected();
    QCOMPARE(editor.prompts.messageTexts(), QStringList());
    QCOMPARE(editor.prompts.ofKind(PromptCall::Input).size(), 1);
    QCOMPARE(editor.prompts.ofKind(PromptCall::Input).front().defaultText, QStringLiteral("5"));
    // Each place holds the former number of the level now standing there. Level 5 goes to place 2,
    // so 2, 3 and 4 each move up by one, while 1 and 6 stay.
    QList<int> order{1, 5, 2, 3, 4, 6};
    QString fault = orderFault(editor.folder, order);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(list->selectedNumber(), 2);
    QCOMPARE(cell(*list->model(), 1, LevelListModel::LevelColumn), QStringLiteral("Уровень 5"));
    list->reject();

    QCOMPARE(editor.window.findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             editor.folder.absoluteFilePath(levelFileName(2)));
    editor.window.saveToOpenFile();
    QFile saved(editor.folder.filePath(levelFileName(2)));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The expected bytes are built without a record: saving from the editor writes the board and
    // title alone, unlike the renumbering, which carries records along.
    QCOMPARE(saved.readAll(), levelFileBytes(cellsOf(5), QStringLiteral("Уровень 5")));
    // The level that took number 5 keeps its record.
    QFile fifth(editor.folder.filePath(levelFileName(5)));
    QVERIFY(fifth.open(QIODevice::ReadOnly));
    // Kept in a named variable because levelFileBytes takes the record by address.
    const LevelRecord fourth = recordOf(4);
    QCOMPARE(fifth.readAll(), levelFileBytes(cellsOf(4), QStringLiteral("Уровень 4"), &fourth));
}

void TestEditorLevelList::insertPutsInTheEditorsNewBoard()
{
    Editor editor;
    QVERIFY(makeFolder(editor.folder, 3));
    editor.window.show();
    LevelListDialog *list = editor.openList();
    QVERIFY(list);
    list->selectNumber(2);
    editor.prompts.inputAnswers = {QStringLiteral("2")};
    list->insertNew();
    QCOMPARE(editor.prompts.messageTexts(), QStringList());
    // The 0 stands for the new board; the former levels 2 and 3 now have numbers 3 and 4.
    const QString fault = orderFault(editor.folder, {1, 0, 2, 3});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(list->model()->rowCount(), 4);
    QCOMPARE(list->selectedNumber(), 2);
    QCOMPARE(cell(*list->model(), 1, LevelListModel::WalkColumn), QStringLiteral("32"));
}

void TestEditorLevelList::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("locked");   // a level held by another program, or 0
    QTest::addColumn<QString>("message");

    // The upper limit depends on the operation. With five levels a move can go to 5 at most, while
    // an insertion can also go right after the last, to 6.
    const QString noNumber = QStringLiteral("Такого номера нет: «%1». Можно от 1 до %2.");
    QTest::newRow("not a number") << QStringLiteral("move") << QStringLiteral("три") << 0
                                  << noNumber.arg(QStringLiteral("три")).arg(5);
    QTest::newRow("past the last") << QStringLiteral("move") << QStringLiteral("6") << 0
                                   << noNumber.arg(QStringLiteral("6")).arg(5);
    QTest::newRow("insert past the end") << QStringLiteral("insert") << QStringLiteral("7") << 0
                                         << noNumber.arg(QStringLiteral("7")).arg(6);
    QTest::newRow("cancelled") << QStringLiteral("move") << QString() << 0 << QString();
    // Moving level 4 to number 1 shifts levels 1 to 3, so holding level 3 blocks the move although
    // it is neither the level moved nor its target. The %1 stays in the text until the test knows
    // its temporary folder.
    QTest::newRow("a level held") << QStringLiteral("move") << QStringLiteral("1") << 3
                                  << QStringLiteral("Файл %1 сейчас занят другой программой. Попробуй чуть позже. "
                                                    "Уровни остались как были.");
}

void TestEditorLevelList::refusalsChangeNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, answer);
    QFETCH(int, locked);
    QFETCH(QString, message);

    Editor editor;
    QVERIFY(makeFolder(editor.folder, 5));
    // Empty unless the row names a level to hold. Once taken, the lock lasts to the end of the
    // test, through the operation and the checks, and is released before the editor's directory is
    // removed.
    std::optional<TargetLock> lock;
    if (locked) {
        lock.emplace(editor.folder.filePath(levelFileName(locked)), 0);
        QCOMPARE(lock->state(), TargetLock::State::Held);
        message = message.arg(editor.folder.filePath(levelFileName(locked)));
    }
    editor.window.show();
    LevelListDialog *list = editor.openList();
    QVERIFY(list);
    list->selectNumber(4);
    editor.prompts.inputAnswers = {answer};
    if (operation == QLatin1String("move"))
        list->moveSelected();
    else
        list->insertNew();
    // An empty message in the row means that nothing at all may be said, as after a cancelled
    // prompt.
    QCOMPARE(editor.prompts.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    const QString fault = orderFault(editor.folder, identity(5));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(list->selectedNumber(), 4);
}

// A renumbering another program left cut short: a save first finishes it; one that cannot be finished
// (another file stands where it expected one of its own) keeps the file from being saved over, said as a
// busy file, since finishing it later would take the save away from its name.
void TestEditorLevelList::saveWaitsForAnUnfinishedRenumbering()
{
    Editor editor;
    QVERIFY(makeFolder(editor.folder, 6));
    // The trial value makes the move stop partway; the outcome is checked because the rest of the
    // test needs an unfinished renumbering in the folder.
    QCOMPARE(moveLevel(editor.folder, 6, 2, 0, RenumberTrial{1}).outcome, RenumberOutcome::Unfinished);
    const QString fifth = editor.folder.filePath(levelFileName(5));
    editor.prompts.fileAnswers = {FileChoice{false, fifth}};
    editor.window.Save_Click();
    QCOMPARE(editor.prompts.messageTexts(), QStringList());
    // The journal is gone once the renumbering is finished, and the save has to come after that:
    // written earlier, the new Level5 would have been renumbered along with the others.
    QVERIFY(!QFile::exists(editor.folder.filePath(QLatin1String(RenumberJournalName))));
    QFile saved(fifth);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), levelFileBytes(editor.window.board().Cells, QStringLiteral("Безымянный левел")));

    // Filled afresh, so that the second case starts from six whole levels and not from the file
    // just saved.
    QVERIFY(makeFolder(editor.folder, 6));
    QCOMPARE(moveLevel(editor.folder, 6, 2, 0, RenumberTrial{1}).outcome, RenumberOutcome::Unfinished);
    // The number the levels pass through, written anew by another program.
    const QString sixth = editor.folder.filePath(levelFileName(6));
    QFile parked(sixth);
    QVERIFY(parked.open(QIODevice::ReadOnly));
    const QByteArray bytes = parked.readAll();
    // Closed before the file is written anew, since on Windows an open handle can keep a file from
    // being replaced.
    parked.close();
    // The same bytes go back, so only the file itself is different. Equal contents must not be
    // enough for the renumbering to take it for its own.
    QVERIFY(!writeFileWhole(sixth, bytes).isError());
    // Whatever the interrupted move left under number 5, read before the save so that the refusal
    // can be shown to change nothing. The lambda closes the file before Save_Click needs it.
    const QByteArray before = [&] {
        QFile file(fifth);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    editor.prompts.fileAnswers = {FileChoice{false, fifth}};
    editor.window.Save_Click();
    // The message names the file being saved, Level5, and not Level6, which holds up the
    // renumbering.
    QCOMPARE(editor.prompts.messageTexts(),
             QStringList{QStringLiteral("Ашипко номер 70 :(((( Ругаецо так: Нет доступа (файл занят другой программой: ")
                         + fifth + QLatin1Char(')')});
    QFile kept(fifth);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), before);
}

// Level 3 moved to number 1 in the list: the game started on the folder shows it first, with its record.
void TestEditorLevelList::gameShowsTheMovedLevelFirstWithItsRecord()
{
    Editor editor;
    QVERIFY(makeFolder(editor.folder, 4));
    LevelListDialog *list = editor.openList();
    QVERIFY(list);
    list->selectNumber(3);
    editor.prompts.inputAnswers = {QStringLiteral("1")};
    list->moveSelected();
    list->reject();

    ScriptedPrompts player;
    player.inputAnswers = {QStringLiteral("Игрок")};
    GameWindow game(player, editor.folder);
    game.Form_Load();
    // The title belongs to the level and moves with its file, so it still says 3, while the number
    // in Label2 comes from the new place, 1. The name and time below are those level 3 was made
    // with.
    QCOMPARE(game.windowTitle(), QStringLiteral("Brumlo - Уровень 3"));
    QCOMPARE(game.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Уровень 1"));
    QCOMPARE(game.findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("Игрок 3"));
    QCOMPARE(game.findChild<QLabel *>(QStringLiteral("Label5"))->text(), QStringLiteral("1:0:3"));
    QCOMPARE(game.findChild<QLabel *>(QStringLiteral("Label10"))->text(), QStringLiteral("Всего уровней: 4"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEditorLevelList)
#include "test_editor_levellist.moc"
