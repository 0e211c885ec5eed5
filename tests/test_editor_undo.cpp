// SPDX-License-Identifier: MIT
// The editor loses no work. Undo and redo driven as an author does: keys, buttons, mouse strokes, the
// title box and the file commands, with Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z sent wherever the focus is; after
// each sequence the board, the texts and the bytes a save writes are those expected. The kept board: an
// exit keeps it and the next start offers it; two editors in one folder; a damaged kept file; a folder
// that takes no file.
#include "editorwindow.h"
#include "keptboard.h"
#include "latinshortcuts.h"
#include "levelfile.h"
#include "painter.h"
#include "scriptedprompts.h"
#include "testfiles.h"
#include "twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace brumlo;

namespace {

const QString DefaultTitle = QStringLiteral("Безымянный левел");
const QString DefaultPath = QStringLiteral("Путь к файлу");
const QString DefaultCaption = QStringLiteral("Brumlo - Редактор уровней");
const QString LoadedTitle = QStringLiteral("Лабиринт, первый"); // the title of fixtures/editor/game-record.level

QPoint cellCentre(int x, int y)
{
    return twipsPoint(tileLeftTwips(x) + CellTwips / 2, tileLeftTwips(y) + CellTwips / 2);
}

struct Editor
{
    QTemporaryDir ownDir;
    QString folder;
    ScriptedPrompts prompts;
    EditorWindow window;
    QString loadedPath = QDir(folder).filePath(QStringLiteral("Level1"));
    QString copyPath = QDir(folder).filePath(QStringLiteral("Копия"));

    // A new editor in a folder of its own, or in the given one.
    explicit Editor(const QString &in = {})
        : folder(in.isEmpty() ? ownDir.path() : in)
        , window(prompts, QDir(folder))
    {
        if (!QFileInfo::exists(loadedPath))
            QFile::copy(QFINDTESTDATA("fixtures/editor/game-record.level"), loadedPath);
        window.Form_Load();
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("editor window did not become active");
        QTest::mouseClick(child("Picture1"), Qt::LeftButton);
    }

    template <typename T = QWidget> T *child(const QString &name)
    {
        T *found = window.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    QWidget *focus() { return QApplication::focusWidget() ? QApplication::focusWidget() : &window; }

    // As X11 delivers it when no layout has Latin letters: no shortcut knows the key, so it comes to the
    // focus widget as the Cyrillic letter, with the Z key's or the Y key's keycode.
    void pressRussian(const QString &keys)
    {
        const bool shift = keys.startsWith(QLatin1String("Shift+"));
        const QString letter = keys.section(QLatin1Char('+'), -1);
        const quint32 keycode = letter == QStringLiteral("Я") ? 52 : 29;
        const Qt::KeyboardModifiers modifiers = Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier);
        QKeyEvent press(QEvent::KeyPress, letter.at(0).unicode(), modifiers, keycode, 0, 0, QString());
        QApplication::sendEvent(focus(), &press);
        QKeyEvent release(QEvent::KeyRelease, letter.at(0).unicode(), modifiers, keycode, 0, 0, QString());
        QApplication::sendEvent(focus(), &release);
    }

    // One action of the little language of the table below.
    void act(const QString &action)
    {
        const QString verb = action.section(QLatin1Char(':'), 0, 0);
        const QString what = action.section(QLatin1Char(':'), 1);
        static const QHash<QString, Qt::Key> keys = {
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down},
            {"Space", Qt::Key_Space}, {"Enter", Qt::Key_Return}, {"C", Qt::Key_C}, {"1", Qt::Key_1},
            {"4", Qt::Key_4}, {"5", Qt::Key_5}};
        if (verb == QLatin1String("key")) { // into the key field, which the click takes the focus to
            QTest::mouseClick(child("Picture1"), Qt::LeftButton);
            const int times = what.contains(QLatin1Char('*')) ? what.section(QLatin1Char('*'), 1).toInt() : 1;
            for (int i = 0; i < times; ++i)
                QTest::keyClick(child("Picture1"), keys.value(what.section(QLatin1Char('*'), 0, 0)));
        } else if (verb == QLatin1String("click")) { // a button, with the mouse: it takes the focus
            QTest::mouseClick(child(what), Qt::LeftButton);
        } else if (verb == QLatin1String("stroke")) { // a left drag along a row: "y,fromX,toX"
            const QStringList n = what.split(QLatin1Char(','));
            const int y = n[0].toInt();
            QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, cellCentre(n[1].toInt(), y));
            QTest::mouseMove(&window, cellCentre(n[2].toInt(), y));
            QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, cellCentre(n[2].toInt(), y));
        } else if (verb == QLatin1String("stroke2")) { // the same, the right button pressed and released midway
            const QStringList n = what.split(QLatin1Char(','));
            const int y = n[0].toInt();
            const QPoint middle = cellCentre((n[1].toInt() + n[2].toInt()) / 2, y);
            QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, cellCentre(n[1].toInt(), y));
            QTest::mouseMove(&window, middle);
            QTest::mousePress(&window, Qt::RightButton, Qt::NoModifier, middle);
            QTest::mouseRelease(&window, Qt::RightButton, Qt::NoModifier, middle);
            QTest::mouseMove(&window, cellCentre(n[2].toInt(), y));
            QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, cellCentre(n[2].toInt(), y));
        } else if (verb == QLatin1String("title") || verb == QLatin1String("typing")) {
            // Typed into the title box; "title" then clicks the key field, "typing" leaves the focus there.
            auto *title = child<QLineEdit>("txtVal");
            QTest::mouseClick(title, Qt::LeftButton);
            title->selectAll();
            for (const QChar c : what) // each letter as its own key, Cyrillic ones too
                QTest::sendKeyEvent(QTest::Click, title, Qt::Key_unknown, QString(c), Qt::NoModifier);
            if (verb == QLatin1String("title"))
                QTest::mouseClick(child("Picture1"), Qt::LeftButton);
        } else if (verb == QLatin1String("load") || verb == QLatin1String("load-copy")) {
            // "load-copy": the same bytes as the level loaded, under another name.
            if (verb == QLatin1String("load-copy") && !QFileInfo::exists(copyPath))
                QFile::copy(loadedPath, copyPath);
            prompts.fileAnswers = {FileChoice{false, verb == QLatin1String("load") ? loadedPath : copyPath}};
            QTest::mouseClick(child("Command1"), Qt::LeftButton);
        } else if (verb == QLatin1String("here")) { // a key to whatever holds the focus
            QTest::keyClick(focus(), keys.value(what));
        } else if (verb == QLatin1String("focus")) {
            child(what)->setFocus(Qt::TabFocusReason);
        } else if (verb == QLatin1String("undo")) {
            QTest::keyClick(focus(), Qt::Key_Z, Qt::ControlModifier);
        } else if (verb == QLatin1String("redo")) {
            QTest::keyClick(focus(), Qt::Key_Y, Qt::ControlModifier);
        } else if (verb == QLatin1String("redo2")) {
            QTest::keyClick(focus(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (verb == QLatin1String("ru")) { // Ctrl+Я, Ctrl+Н or Ctrl+Shift+Я with the Russian layout alone
            pressRussian(what);
        } else {
            qFatal("unknown action %s", qPrintable(action));
        }
    }
};

Board initialBoard()
{
    Board board;
    initialiseBoard(board);
    return board;
}

// "x,y=code ..." applied to a grid.
void applyChanges(Grid &grid, const QString &changes)
{
    for (const QString &change : changes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList place = change.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
        grid.set(place[0].toInt(), place[1].toInt(), qint16(change.section(QLatin1Char('='), 1).toInt()));
    }
}

// The kept files in a folder, and whatever else appeared there beside the level the editor loads.
QStringList keptFiles(const QString &folder)
{
    QStringList names;
    for (const QString &path : findKeptBoards(QDir(folder)))
        names.append(path);
    return names;
}

QStringList levelNames(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("Level*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

Grid loadedCells(const QString &path)
{
    QFile file(path);
    openForReading(file);
    LevelContent content;
    readLevel(file, content, LevelParts::GridAndTitle);
    return content.cells;
}

} // namespace

class TestEditorUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stepsUndoAndRedo_data();
    void stepsUndoAndRedo();
    void exitKeepsTheBoardForTheNextStart_data();
    void exitKeepsTheBoardForTheNextStart();
    void keptWhileUnsavedOnly();
    void twoEditorsInOneFolder();
    void damagedKeptFileIsToldOnce();
    void folderThatTakesNoFileIsToldOnce();
    void severalKeptBoardsNewestFirst();
};

void TestEditorUndo::initTestCase()
{
    // Both programs install it at start-up; here the keys' places are those of X11.
    qApp->installEventFilter(new LatinShortcuts(qApp, KeyPlaces::XkbKeycodes));
}

void TestEditorUndo::stepsUndoAndRedo_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("loadedBoard"); // expected cells start from the loaded file instead of the initial board
    QTest::addColumn<QString>("cells");    // against that board
    QTest::addColumn<QString>("wave");     // against the initial board's Wave
    QTest::addColumn<QString>("title");    // empty: the title of the new board
    QTest::addColumn<bool>("loadedTexts"); // path line and caption of the loaded file
    QTest::addColumn<int>("steps");        // steps in the history, and where it stands
    QTest::addColumn<int>("at");

    const QStringList paint = {"key:Right", "key:Enter"}; // a wall at (2, 1)
    QTest::newRow("paint, undo") << (paint + QStringList{"undo"}) << false << "" << "" << "" << false << 1 << 0;
    QTest::newRow("paint, undo, redo") << (paint + QStringList{"undo", "redo"}) << false << "2,1=255" << "" << ""
                                       << false << 1 << 1;
    QTest::newRow("paint, undo, Ctrl+Shift+Z")
        << (paint + QStringList{"undo", "redo2"}) << false << "2,1=255" << "" << "" << false << 1 << 1;
    QTest::newRow("Ctrl+Z right after a click on a button")
        << QStringList{"key:Right", "click:Zabor", "undo"} << false << "" << "" << "" << false << 1 << 0;
    QTest::newRow("Ctrl+Z with the focus in txtX") << (paint + QStringList{"focus:txtX", "undo"}) << false << ""
                                                   << "" << "" << false << 1 << 0;
    QTest::newRow("painting the code a cell holds is no step")
        << (paint + QStringList{"key:Left", "key:5", "key:Enter", "undo"}) << false << "" << "" << "" << false << 1 << 0;
    QTest::newRow("Path on a painted finish, undone: finish and its mark back")
        << QStringList{"key:Right*4", "key:4", "key:Enter", "click:Way", "undo"} << false << "5,1=222" << "5,1=9999" << ""
        << false << 2 << 1;
    QTest::newRow("a finish undone takes its wave mark too")
        << QStringList{"key:Right*4", "key:4", "key:Enter", "undo"} << false << "" << "" << "" << false << 1 << 0;
    QTest::newRow("a stroke is one step") << QStringList{"stroke:3,3,9", "undo"} << false << "" << "" << "" << false << 1 << 0;
    QTest::newRow("a stroke redone")
        << QStringList{"stroke:3,3,9", "undo", "redo"} << false << "3,3=255 4,3=255 5,3=255 6,3=255 7,3=255 8,3=255 9,3=255"
        << "" << "" << false << 1 << 1;
    QTest::newRow("the clearing undone") << QStringList{"key:Enter", "key:C", "undo"} << false << "1,1=255" << ""
                                         << "" << false << 2 << 1;
    QTest::newRow("Reset undone")
        << QStringList{"key:Right", "key:Enter", "key:Right", "key:Enter", "click:cmdRestart", "undo"} << false
        << "2,1=255 3,1=255" << "" << "" << false << 3 << 2;
    QTest::newRow("a title edit is one step") << QStringList{"title:Мой уровень", "undo"} << false << "" << "" << ""
                                              << false << 1 << 0;
    QTest::newRow("a title edit redone") << QStringList{"title:Мой уровень", "undo", "redo"} << false << "" << ""
                                         << "Мой уровень" << false << 1 << 1;
    // The box's own undo is an edit of the title like any other: a step once the edit is finished.
    QTest::newRow("Ctrl+Z in the title box undoes its typing only")
        << (paint + QStringList{"title:abc", "focus:txtVal", "undo", "focus:Picture1"}) << false << "2,1=255" << "" << "" << false << 3 << 3;
    // The Russian layout alone: the keys printed Z and Y.
    QTest::newRow("Russian layout: Ctrl+Я undoes") << (paint + QStringList{"ru:Я"}) << false << "" << "" << ""
                                                   << false << 1 << 0;
    QTest::newRow("Russian layout: Ctrl+Н redoes") << (paint + QStringList{"ru:Я", "ru:Н"}) << false << "2,1=255"
                                                   << "" << "" << false << 1 << 1;
    QTest::newRow("Russian layout: Ctrl+Shift+Я redoes")
        << (paint + QStringList{"ru:Я", "ru:Shift+Я"}) << false << "2,1=255" << "" << "" << false << 1 << 1;
    QTest::newRow("Russian layout: Ctrl+Я in the title box undoes its typing only")
        << (paint + QStringList{"title:abc", "focus:txtVal", "ru:Я", "focus:Picture1"}) << false << "2,1=255" << ""
        << "" << false << 3 << 3;
    QTest::newRow("a load") << QStringList{"load"} << true << "" << "" << LoadedTitle << true << 1 << 1;
    QTest::newRow("a load undone: board, title, path line and caption back")
        << (paint + QStringList{"title:Свой", "load", "undo"}) << false << "2,1=255" << "" << "Свой" << false << 3 << 2;
    QTest::newRow("a load undone and redone") << QStringList{"load", "undo", "redo"} << true << "" << "" << LoadedTitle
                                              << true << 1 << 1;
    QTest::newRow("after a load, painting undone keeps the load")
        << QStringList{"load", "key:Right*5", "key:Down*5", "key:Enter", "undo"} << true << "" << "" << LoadedTitle
        << true << 2 << 1;
    QTest::newRow("a title typed, then a stroke from the title box: two steps")
        << QStringList{"typing:Мой", "stroke:3,3,5", "undo"} << false << "" << "" << "Мой" << false << 2 << 1;
    QTest::newRow("a title typed, then a stroke from the title box: both undone, the old title back")
        << QStringList{"typing:Мой", "stroke:3,3,5", "undo", "undo"} << false << "" << "" << "" << false << 2 << 0;
    QTest::newRow("a title typed, then Enter in the title box: both undone, the old title back")
        << QStringList{"typing:Мой", "here:Enter", "focus:Picture1", "undo", "undo"} << false << "" << "" << "" << false << 2 << 0;
    QTest::newRow("the other button pressed and released during a stroke: still one step")
        << QStringList{"stroke2:3,3,9", "undo"} << false << "" << "" << "" << false << 1 << 0;
    QTest::newRow("the other button during a stroke: the stroke redone whole")
        << QStringList{"stroke2:3,3,9", "undo", "redo"} << false << "3,3=255 4,3=255 5,3=255 6,3=255 7,3=255 8,3=255 9,3=255"
        << "" << "" << false << 1 << 1;
    QTest::newRow("a second load of the same level under another name, undone: the first one's path line")
        << QStringList{"load", "load-copy", "undo"} << true << "" << "" << LoadedTitle << true << 2 << 1;
    QTest::newRow("a new step after undo drops the redo")
        << (paint + QStringList{"undo", "key:Down", "key:Enter", "redo"}) << false << "2,2=255" << "" << "" << false << 1 << 1;
}

void TestEditorUndo::stepsUndoAndRedo()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, loadedBoard);
    QFETCH(QString, cells);
    QFETCH(QString, wave);
    QFETCH(QString, title);
    QFETCH(bool, loadedTexts);
    QFETCH(int, steps);
    QFETCH(int, at);

    Editor editor;
    for (const QString &action : actions)
        editor.act(action);

    Board expected = initialBoard();
    if (loadedBoard)
        expected.Cells = loadedCells(editor.loadedPath);
    applyChanges(expected.Cells, cells);
    applyChanges(expected.Wave, wave);
    const QString expectedTitle = title.isEmpty() ? DefaultTitle : title;
    QCOMPARE(editor.window.board().Cells, expected.Cells);
    QCOMPARE(editor.window.board().Wave, expected.Wave);
    QCOMPARE(editor.child<QLineEdit>("txtVal")->text(), expectedTitle);
    QCOMPARE(editor.child<QLabel>("Label2")->text(), loadedTexts ? editor.loadedPath : DefaultPath);
    QCOMPARE(editor.window.windowTitle(), loadedTexts ? DefaultCaption + QStringLiteral(": ") + LoadedTitle : DefaultCaption);
    QCOMPARE(editor.window.undoStack()->count(), steps);
    QCOMPARE(editor.window.undoStack()->index(), at);
    QImage painted = makeBoardSurface();
    paintBoard(painted, editor.window.palette().color(QPalette::Window).rgb(), expected,
               TileSet::forProgram(Program::Editor));
    QCOMPARE(editor.window.boardSurface(), painted);

    // Saved, the board is the file, byte for byte; the history stays and the saved state is marked.
    const QString saved = QDir(editor.folder).filePath(QStringLiteral("Level9"));
    editor.prompts.fileAnswers = {FileChoice{false, saved}};
    QTest::mouseClick(editor.child("Save"), Qt::LeftButton);
    QCOMPARE(readAll(saved), levelFileBytes(expected.Cells, expectedTitle));
    QCOMPARE(editor.window.undoStack()->count(), steps);
    QVERIFY(editor.window.undoStack()->isClean());
    QCOMPARE(editor.prompts.messageTexts(), QStringList());
}

void TestEditorUndo::exitKeepsTheBoardForTheNextStart_data()
{
    QTest::addColumn<bool>("restore"); // Enter, the default, or Esc / «Нет»
    QTest::newRow("Enter restores") << true;
    QTest::newRow("Esc discards") << false;
}

void TestEditorUndo::exitKeepsTheBoardForTheNextStart()
{
    QFETCH(bool, restore);
    QTemporaryDir dir;
    Board drawn;
    LevelTexts texts;
    {
        Editor first(dir.path());
        first.act(QStringLiteral("load"));
        first.act(QStringLiteral("key:Right*5"));
        first.act(QStringLiteral("key:Enter"));
        first.act(QStringLiteral("title:Почти готов"));
        drawn = first.window.board();
        texts = {QStringLiteral("Почти готов"), first.loadedPath, first.window.windowTitle()};
        QTest::mouseClick(first.child("cmdExit"), Qt::LeftButton);
        QVERIFY(!first.window.isVisible()); // at once, asking nothing
        QCOMPARE(first.prompts.calls.size(), 1); // the load's dialog only
        QCOMPARE(keptFiles(dir.path()).size(), 1);
    }
    const QString kept = keptFiles(dir.path()).value(0);
    QCOMPARE(levelNames(dir.path()), QStringList{QStringLiteral("Level1")});

    Editor next(dir.path());
    next.prompts.questionAnswers = {restore};
    next.window.offerKeptBoards();
    const QList<PromptCall> questions = next.prompts.ofKind(PromptCall::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, QStringLiteral("Найден несохранённый уровень «Почти готов». Восстановить его?"));
    QCOMPARE(next.prompts.messageTexts(), QStringList());
    const Board shown = restore ? drawn : [] { Board b; initialiseBoard(b); return b; }();
    QCOMPARE(next.window.board().Cells, shown.Cells);
    QCOMPARE(next.window.board().Wave, shown.Wave);
    QCOMPARE(next.child<QLineEdit>("txtVal")->text(), restore ? texts.title : DefaultTitle);
    QCOMPARE(next.child<QLabel>("Label2")->text(), restore ? texts.path : DefaultPath);
    QCOMPARE(next.window.windowTitle(), restore ? texts.caption : DefaultCaption);
    QImage painted = makeBoardSurface();
    paintBoard(painted, next.window.palette().color(QPalette::Window).rgb(), shown, TileSet::forProgram(Program::Editor));
    QCOMPARE(next.window.boardSurface(), painted);
    if (restore) {
        // Unsaved: this editor keeps it on, in the same file, and nothing is left to undo.
        QCOMPARE(next.window.keptPath(), kept);
        QVERIFY(!next.window.undoStack()->isClean());
        QCOMPARE(next.window.undoStack()->count(), 0);
    }
    QCOMPARE(keptFiles(dir.path()), restore ? QStringList{kept} : QStringList());

    // Not asked about again: taken by a running editor, or gone.
    Editor third(dir.path());
    third.window.offerKeptBoards();
    QCOMPARE(third.prompts.ofKind(PromptCall::Question).size(), 0);

    // Saved, the kept file goes.
    next.prompts.fileAnswers = {FileChoice{false, QDir(dir.path()).filePath(QStringLiteral("Level2"))}};
    QTest::mouseClick(next.child("Save"), Qt::LeftButton);
    QCOMPARE(keptFiles(dir.path()), QStringList());
}

void TestEditorUndo::keptWhileUnsavedOnly()
{
    Editor editor;
    QCOMPARE(keptFiles(editor.folder), QStringList()); // the new board needs no keeping
    editor.act(QStringLiteral("stroke:4,2,6"));
    QTRY_COMPARE(keptFiles(editor.folder).size(), 1);
    const QString kept = keptFiles(editor.folder).value(0);
    QTRY_COMPARE(readKeptBoard(kept).board.cells, editor.window.board().Cells);
    QVERIFY(!QFileInfo(kept).fileName().startsWith(QLatin1String("Level"), Qt::CaseInsensitive));

    // Undo back to the state of the new board: nothing to keep, at once.
    editor.act(QStringLiteral("undo"));
    QTRY_COMPARE(keptFiles(editor.folder), QStringList());
    editor.act(QStringLiteral("redo"));
    QTRY_COMPARE(keptFiles(editor.folder).size(), 1);
    // Typing into the title box, before the edit is finished, is kept too.
    auto *title = editor.child<QLineEdit>("txtVal");
    QTest::mouseClick(title, Qt::LeftButton);
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClick(title, Qt::Key_X);
    QTRY_COMPARE(readKeptBoard(keptFiles(editor.folder).value(0)).board.texts.title, DefaultTitle + QLatin1Char('x'));

    editor.prompts.fileAnswers = {FileChoice{false, QDir(editor.folder).filePath(QStringLiteral("Level2"))}};
    QTest::mouseClick(editor.child("Save"), Qt::LeftButton);
    QCOMPARE(keptFiles(editor.folder), QStringList());
    // Undo after the save leaves the saved state: kept again; redo brings the saved state back: gone.
    editor.act(QStringLiteral("undo"));
    QTRY_COMPARE(keptFiles(editor.folder).size(), 1);
    editor.act(QStringLiteral("redo"));
    QTRY_COMPARE(keptFiles(editor.folder), QStringList());
    QCOMPARE(editor.prompts.messageTexts(), QStringList());
}

void TestEditorUndo::twoEditorsInOneFolder()
{
    QTemporaryDir dir;
    auto first = std::make_unique<Editor>(dir.path());
    Editor second(dir.path());
    first->act(QStringLiteral("title:Первый"));
    second.act(QStringLiteral("title:Второй"));
    QTRY_COMPARE(keptFiles(dir.path()).size(), 2);
    const QString secondKept = second.window.keptPath();

    // Neither is offered while both run.
    Editor third(dir.path());
    third.window.offerKeptBoards();
    QCOMPARE(third.prompts.ofKind(PromptCall::Question).size(), 0);
    QCOMPARE(keptFiles(dir.path()).size(), 2);

    // The first ends; its board is offered, the second's stays its own.
    first->window.close();
    first.reset();
    Editor fourth(dir.path());
    fourth.prompts.questionAnswers = {false};
    fourth.window.offerKeptBoards();
    const QList<PromptCall> questions = fourth.prompts.ofKind(PromptCall::Question);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions[0].text.contains(QStringLiteral("«Первый»")));
    QCOMPARE(keptFiles(dir.path()), QStringList{secondKept});
    QCOMPARE(readKeptBoard(secondKept).board.texts.title, QStringLiteral("Второй"));
}

void TestEditorUndo::damagedKeptFileIsToldOnce()
{
    QTemporaryDir dir;
    const QString damaged = QDir(dir.path()).filePath(QStringLiteral(".brumlo-kept.00000000000000ff"));
    QByteArray bytes = keptBoardBytes(KeptBoard{});
    bytes.truncate(bytes.size() / 2);
    QVERIFY(writeAll(damaged, bytes));

    Editor editor(dir.path());
    editor.window.offerKeptBoards();
    const QList<PromptCall> boxes = editor.prompts.ofKind(PromptCall::Message);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Несохранённый уровень в файле «.brumlo-kept.00000000000000ff» повреждён, и восстановить его нельзя."));
    QCOMPARE(boxes[0].style, int(MessageStyle::Exclamation));
    QCOMPARE(editor.prompts.ofKind(PromptCall::Question).size(), 0);
    Board initial;
    initialiseBoard(initial);
    QCOMPARE(editor.window.board().Cells, initial.Cells);
    QCOMPARE(keptFiles(dir.path()), QStringList());

    Editor next(dir.path());
    next.window.offerKeptBoards();
    QCOMPARE(next.prompts.calls.size(), 0);
}

void TestEditorUndo::folderThatTakesNoFileIsToldOnce()
{
    Editor editor;
    const QByteArray name = QFile::encodeName(editor.folder);
    QCOMPARE(::chmod(name.constData(), 0555), 0);
    auto writable = qScopeGuard([&] { ::chmod(name.constData(), 0755); });
    editor.window.keepDelayMs = 10;

    editor.act(QStringLiteral("key:Enter"));
    QTRY_COMPARE(editor.prompts.ofKind(PromptCall::Message).size(), 1);
    const PromptCall box = editor.prompts.ofKind(PromptCall::Message).constFirst();
    QVERIFY2(box.text.startsWith(QStringLiteral("Не удаётся сохранить копию несохранённого уровня в папке «")),
             qPrintable(box.text));
    QCOMPARE(box.style, int(MessageStyle::Exclamation));
    for (int i = 0; i < 3; ++i) {
        editor.act(QStringLiteral("key:Right"));
        editor.act(QStringLiteral("key:Enter"));
        QTest::qWait(30);
    }
    editor.window.close();
    QCOMPARE(editor.prompts.ofKind(PromptCall::Message).size(), 1); // once per run
    // Drawing went on and the board in memory is whole.
    Board expected;
    initialiseBoard(expected);
    for (int x = 1; x <= 4; ++x)
        expected.Cells.set(x, 1, CellWall);
    QCOMPARE(editor.window.board().Cells, expected.Cells);
    QCOMPARE(levelNames(editor.folder), QStringList{QStringLiteral("Level1")});
    QCOMPARE(keptFiles(editor.folder), QStringList());
}

void TestEditorUndo::severalKeptBoardsNewestFirst()
{
    QTemporaryDir dir;
    const QStringList titles = {QStringLiteral("Старый"), QStringLiteral("Средний"), QStringLiteral("Новый")};
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        KeptBoard board;
        Board b;
        initialiseBoard(b);
        b.Cells.set(3, 3 + i, CellConcrete);
        board.cells = b.Cells;
        board.wave = b.Wave;
        board.texts = {titles[i], DefaultPath, DefaultCaption};
        paths.append(QDir(dir.path()).filePath(QStringLiteral(".brumlo-kept.000000000000000%1").arg(i)));
        QFile file(paths[i]);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(keptBoardBytes(board));
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-100 + 10 * i), QFileDevice::FileModificationTime));
    }

    Editor editor(dir.path());
    editor.prompts.questionAnswers = {false, true};
    editor.window.offerKeptBoards();
    QStringList asked;
    for (const PromptCall &call : editor.prompts.ofKind(PromptCall::Question))
        asked.append(call.text);
    // The newest discarded, the next restored; the oldest waits for the next start.
    QCOMPARE(asked, (QStringList{QStringLiteral("Найден несохранённый уровень «Новый». Восстановить его?"),
                                 QStringLiteral("Найден несохранённый уровень «Средний». Восстановить его?")}));
    QCOMPARE(editor.child<QLineEdit>("txtVal")->text(), QStringLiteral("Средний"));
    QCOMPARE(int(editor.window.board().Cells.at(3, 4)), int(CellConcrete));
    QCOMPARE(keptFiles(dir.path()), (QStringList{paths[1], paths[0]}));
}

QTEST_MAIN(TestEditorUndo)
#include "test_editor_undo.moc"
