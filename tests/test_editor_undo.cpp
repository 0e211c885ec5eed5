// SPDX-License-Identifier: MIT
// The editor loses no work. Undo and redo driven as an author does: keys, buttons, mouse strokes, the
// title box and the file commands, with Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z sent wherever the focus is; after
// each sequence the board, the texts and the bytes a save writes are those expected. The kept board: an
// exit keeps it and the next start offers it; two editors in one folder; a damaged kept file; a folder
// that takes no file.
#include "asplayer.h"
#include "boardplaces.h"
#include "editorwindow.h"
#include "keptboard.h"
#include "latinshortcuts.h"
#include "levelfile.h"
#include "painter.h"
#include "safefile.h"
#include "scriptedprompts.h"
#include "testfiles.h"
#include "twips.h"
#include "widgetprompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace brumlo;

namespace {

// Texts a new board shows. The table rows and the kept-board tests compare the window with them
// letter for letter.
const QString DefaultTitle = QStringLiteral("Безымянный левел");
const QString DefaultPath = QStringLiteral("Путь к файлу");
const QString DefaultCaption = QStringLiteral("Brumlo - Редактор уровней");
const QString LoadedTitle = QStringLiteral("Лабиринт, первый"); // the title of fixtures/editor/game-record.level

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
        // Editors that share a folder find the level already there and leave it as it is; only the
        // first one copies the fixture in.
        if (!QFileInfo::exists(loadedPath))
            QFile::copy(QFINDTESTDATA("fixtures/editor/game-record.level"), loadedPath);
        window.Form_Load();
        window.show();
        window.activateWindow();
        // Only a warning, since focus() falls back to the window when no widget has the focus.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("editor window did not become active");
        QTest::mouseClick(child("Picture1"), Qt::LeftButton);
    }

    // Finds a control by object name and type. A missing or renamed control ends the whole run
    // here, so callers use the result without a null check.
    template <typename T = QWidget> T *child(const QString &name)
    {
        T *found = window.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // The focus belongs to the application, not to one window: with several Editors open, the
    // widget returned may be in another of them.
    QWidget *focus() { return QApplication::focusWidget() ? QApplication::focusWidget() : &window; }

    // As X11 delivers it when no layout has Latin letters: no shortcut knows the key, so it comes to the
    // focus widget as the Cyrillic letter, with the Z key's or the Y key's keycode.
    void pressRussian(const QString &keys, bool release = true)
    {
        const bool shift = keys.startsWith(QLatin1String("Shift+"));
        const QString letter = keys.section(QLatin1Char('+'), -1);
        const quint32 keycode = letter == QStringLiteral("Я") ? 52 : 29;
        const Qt::KeyboardModifiers modifiers = Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier);
        QKeyEvent press(QEvent::KeyPress, letter.at(0).unicode(), modifiers, keycode, 0, 0, QString());
        QApplication::sendEvent(focus(), &press);
        if (!release)
            return;
        QKeyEvent up(QEvent::KeyRelease, letter.at(0).unicode(), modifiers, keycode, 0, 0, QString());
        QApplication::sendEvent(focus(), &up);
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
        } else if (verb == QLatin1String("ru-down")) { // the same, held down: the press alone
            pressRussian(what, false);
        } else {
            qFatal("unknown action %s", qPrintable(action));
        }
    }
};

// "x,y=code ..." applied to a grid.
void applyChanges(Grid &grid, const QString &changes)
{
    // "5,1=9999" sets column 5, row 1 to 9999. An empty string has no parts and leaves the grid as
    // it was, which is how a row says that nothing changed.
    for (const QString &change : changes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList place = change.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
        grid.set(place[0].toInt(), place[1].toInt(), qint16(change.section(QLatin1Char('='), 1).toInt()));
    }
}

// The kept files in a folder, and whatever else appeared there beside the level the editor loads.
QStringList keptFiles(const QString &folder)
{
    QStringList names;
    // The order of findKeptBoards is passed on as it is; severalKeptBoardsNewestFirst compares it.
    // Files held by running editors are in the list too.
    for (const QString &path : findKeptBoards(QDir(folder)))
        names.append(path);
    return names;
}

// Every entry whose name starts with Level, folders and hidden ones included, so that a stray
// level file shows up in the comparison. Kept files have other names and do not appear.
QStringList levelNames(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("Level*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// A kept board as the restore question shows it: painted as the editor paints it, at half the size.
QImage smallPicture(const Board &board, const QPalette &palette)
{
    QImage surface = makeBoardSurface();
    paintBoard(surface, palette.color(QPalette::Window).rgb(), board, TileSet::forProgram(Program::Editor));
    return surface.scaled(surface.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The cells of a level file read through readLevel directly, so that the expected board does not
// come from the window under test.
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
    void undoButtons();
    void restoreQuestionOverTheEditor();
    void replacedDrawingOutlivesTheEditor_data();
    void replacedDrawingOutlivesTheEditor();
    void replacedDrawingKeptThroughItsRedo_data();
    void replacedDrawingKeptThroughItsRedo();
    void foreignKeptFilesAreLeftAlone();
    void keptFileGoneWhileAnotherIsOffered();
    void replacedDrawingsKeptWhileTheHistoryReachesThem_data();
    void replacedDrawingsKeptWhileTheHistoryReachesThem();
    void savedBeforeTheKeepingWasDue_data();
    void savedBeforeTheKeepingWasDue();
    void undoneBeforeTheKeepingWasDue();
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
    QTest::newRow("Ctrl+Y with the focus in txtX") << (paint + QStringList{"undo", "focus:txtX", "redo"}) << false
                                                   << "2,1=255" << "" << "" << false << 1 << 1;
    QTest::newRow("Ctrl+Shift+Z with the focus in txtX")
        << (paint + QStringList{"undo", "focus:txtX", "redo2"}) << false << "2,1=255" << "" << "" << false << 1 << 1;
    QTest::newRow("Ctrl+Y with the focus in txtY") << (paint + QStringList{"undo", "focus:txtY", "redo"}) << false
                                                   << "2,1=255" << "" << "" << false << 1 << 1;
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
    QTest::newRow("Russian layout: Ctrl+Я acts on the press")
        << (paint + QStringList{"ru-down:Я"}) << false << "" << "" << "" << false << 1 << 0;
    QTest::newRow("Russian layout: Ctrl+Я undoes one step of two")
        << (paint + paint + QStringList{"ru:Я"}) << false << "2,1=255" << "" << "" << false << 2 << 1;
    QTest::newRow("Russian layout: Ctrl+Н redoes one step of two")
        << (paint + paint + QStringList{"ru:Я", "ru:Я", "ru:Н"}) << false << "2,1=255" << "" << "" << false << 2 << 1;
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

    // Built up apart from the window: the starting board, then the row's changes. A loaded file
    // replaces Cells only.
    Board expected = initialBoard();
    if (loadedBoard)
        expected.Cells = loadedCells(editor.loadedPath);
    applyChanges(expected.Cells, cells);
    applyChanges(expected.Wave, wave);
    // Since empty stands for the default title, a row cannot expect an empty one.
    const QString expectedTitle = title.isEmpty() ? DefaultTitle : title;
    QCOMPARE(editor.window.board().Cells, expected.Cells);
    QCOMPARE(editor.window.board().Wave, expected.Wave);
    QCOMPARE(editor.child<QLineEdit>("txtVal")->text(), expectedTitle);
    QCOMPARE(editor.child<QLabel>("Label2")->text(), loadedTexts ? editor.loadedPath : DefaultPath);
    QCOMPARE(editor.window.windowTitle(), loadedTexts ? DefaultCaption + QStringLiteral(": ") + LoadedTitle : DefaultCaption);
    QCOMPARE(editor.window.undoStack()->count(), steps);
    QCOMPARE(editor.window.undoStack()->index(), at);
    // The expected board is painted whole and compared with the window's picture pixel by pixel. A
    // cell that changed in the grid but was not redrawn after an undo fails here even when the
    // grids agree.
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
    // Saving marks the current position as clean wherever it stands, so this holds also for rows
    // that end with undone steps.
    QVERIFY(editor.window.undoStack()->isClean());
    QCOMPARE(editor.prompts.messageTexts(), QStringList());
}

void TestEditorUndo::exitKeepsTheBoardForTheNextStart_data()
{
    QTest::addColumn<bool>("restore"); // Enter, the default, or Esc / «Нет»
    QTest::newRow("Enter restores") << true;
    QTest::newRow("Esc discards") << false;
}

// One editor draws and exits, a second in the same folder is offered the board, and a third checks
// that the offer is not made twice. The folder is declared before them all and outlives them.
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
        // Copied before the exit, to be compared with what the next editor restores after this one
        // is destroyed.
        drawn = first.window.board();
        texts = {QStringLiteral("Почти готов"), first.loadedPath, first.window.windowTitle()};
        QTest::mouseClick(first.child("cmdExit"), Qt::LeftButton);
        QVERIFY(!first.window.isVisible()); // at once, asking nothing
        QCOMPARE(first.prompts.calls.size(), 1); // the load's dialog only
        QCOMPARE(keptFiles(dir.path()).size(), 1);
    }
    const QString kept = keptFiles(dir.path()).value(0);
    // Keeping the board must not create or leave anything that looks like a level.
    QCOMPARE(levelNames(dir.path()), QStringList{QStringLiteral("Level1")});

    Editor next(dir.path());
    next.prompts.questionAnswers = {restore};
    next.window.offerKeptBoards();
    const QList<PromptCall> questions = next.prompts.ofKind(PromptCall::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, QStringLiteral("Найден несохранённый уровень «Почти готов». Восстановить его?"));
    QCOMPARE(next.prompts.messageTexts(), QStringList());
    // What the second editor must show: the drawn board after a yes, an untouched new board after
    // a no.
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
    // A restored board keeps its file because it is still unsaved; a refused one is deleted.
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

    // Undo back to the state of the new board: the drawing is unsaved work that redo reaches, so it stays
    // kept, and redo takes that same file back.
    editor.act(QStringLiteral("undo"));
    QTest::qWait(50);
    QCOMPARE(keptFiles(editor.folder), QStringList{kept});
    editor.act(QStringLiteral("redo"));
    QTest::qWait(editor.window.keepDelayMs + 100);
    QCOMPARE(keptFiles(editor.folder), QStringList{kept});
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
    // Held by pointer so that it can be destroyed in mid-test while the second editor goes on
    // running.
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
    // Refused, so the first editor's file is deleted and only the second's may remain.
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
             QStringLiteral("Несохранённый уровень в файле «.brumlo-kept.00000000000000ff» повреждён, и восстановить его нельзя. "
                            "Файл не удалён: он отложен под именем «.brumlo-damaged-kept.00000000000000ff»."));
    QCOMPARE(boxes[0].style, int(MessageStyle::Exclamation));
    QCOMPARE(editor.prompts.ofKind(PromptCall::Question).size(), 0);
    Board initial;
    initialiseBoard(initial);
    QCOMPARE(editor.window.board().Cells, initial.Cells);
    QCOMPARE(keptFiles(dir.path()), QStringList());
    // Never deleted for being hard to read: moved aside, every byte kept.
    QCOMPARE(readAll(QDir(dir.path()).filePath(QStringLiteral(".brumlo-damaged-kept.00000000000000ff"))), bytes);
    QCOMPARE(levelNames(dir.path()), QStringList{QStringLiteral("Level1")});

    Editor next(dir.path());
    next.window.offerKeptBoards();
    QCOMPARE(next.prompts.calls.size(), 0);
}

void TestEditorUndo::folderThatTakesNoFileIsToldOnce()
{
    Editor editor;
    const QByteArray name = QFile::encodeName(editor.folder);
    // Done after the Editor is built, because its constructor still has to copy Level1 into the
    // folder. The permission bits do not bind root, so run as root the folder would go on taking
    // files and no message would come.
    QCOMPARE(::chmod(name.constData(), 0555), 0);
    // Declared after the editor and so run before its destructor: the folder is writable again
    // when QTemporaryDir comes to delete it. It also runs when a check fails and returns early.
    auto writable = qScopeGuard([&] { ::chmod(name.constData(), 0755); });
    // Shorter than the 30 ms waits in the loop below, so that each round leaves time for another
    // attempt at keeping.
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
    // The first Enter painted (1, 1), and the three rounds of Right and Enter painted columns 2 to
    // 4.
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
    // Each question shows its own board, small.
    const QList<PromptCall> questions = editor.prompts.ofKind(PromptCall::Question);
    for (int i = 0; i < 2; ++i) {
        Board shown;
        initialiseBoard(shown);
        shown.Cells.set(3, 5 - i, CellConcrete);
        QCOMPARE(questions[i].picture, smallPicture(shown, editor.window.palette()));
    }
    QVERIFY(questions[0].picture != questions[1].picture);
    QCOMPARE(keptFiles(dir.path()), (QStringList{paths[1], paths[0]}));
}

// The two buttons right of «Играть (F5)»: where they are, what they tell, when they can be clicked, and
// that a click undoes and redoes as the keys do, a whole stroke at a time.
void TestEditorUndo::undoButtons()
{
    Editor editor;
    auto *undo = editor.child<QPushButton>("cmdUndo");
    auto *redo = editor.child<QPushButton>("cmdRedo");
    auto *play = editor.child<QPushButton>("cmdPlay");
    QCOMPARE(undo->text(), QStringLiteral("↶"));
    QCOMPARE(redo->text(), QStringLiteral("↷"));
    QCOMPARE(undo->toolTip(), QStringLiteral("Отменить (Ctrl+Z)"));
    QCOMPARE(redo->toolTip(), QStringLiteral("Вернуть (Ctrl+Y, Ctrl+Shift+Z)"));
    QCOMPARE(play->toolTip(), QStringLiteral("Проверить уровень и сыграть его (F5)"));
    for (QPushButton *button : {undo, redo}) {
        QVERIFY(button->isVisible());
        QCOMPARE(button->parentWidget(), &editor.window);
        QCOMPARE(button->geometry().top(), play->geometry().top());
        QVERIFY(button->geometry().left() > play->geometry().right());
        QVERIFY(editor.window.rect().contains(button->geometry()));
        for (QWidget *other : editor.window.findChildren<QWidget *>()) {
            if (other != button && other->isVisible() && other->parentWidget() == &editor.window)
                QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
        }
    }
    QCOMPARE(play->nextInFocusChain(), undo);
    QCOMPARE(undo->nextInFocusChain(), redo);
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    editor.act(QStringLiteral("stroke:3,3,9"));
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    Board expected = initialBoard();
    applyChanges(expected.Cells, QStringLiteral("3,3=255 4,3=255 5,3=255 6,3=255 7,3=255 8,3=255 9,3=255"));
    QCOMPARE(editor.window.board().Cells, expected.Cells);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    // A title being typed can be undone from the button, which takes the whole edit back.
    QTest::mouseClick(undo, Qt::LeftButton);
    QVERIFY(redo->isEnabled());
    auto *title = editor.child<QLineEdit>("txtVal");
    QTest::mouseClick(title, Qt::LeftButton);
    QTest::keyClicks(title, QStringLiteral("xy"));
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled()); // the edit becomes a step first, which drops the redo
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(title->text(), DefaultTitle);
    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
}

// The real question box: centred over the editor wherever it stands, with the kept board's picture in
// place of the question mark, and its text as it is.
void TestEditorUndo::restoreQuestionOverTheEditor()
{
    QTemporaryDir dir;
    Board kept;
    initialiseBoard(kept);
    kept.Cells.set(9, 9, CellWhiteWall);
    QVERIFY(writeAll(QDir(dir.path()).filePath(QStringLiteral(".brumlo-kept.00000000000000ab")),
                     keptBoardBytes(KeptBoard{kept.Cells, kept.Wave, {QStringLiteral("Башня"), DefaultPath, DefaultCaption}})));
    WidgetPrompts prompts(QStringLiteral("Brumlo Level Editor"));
    EditorWindow window(prompts, QDir(dir.path()));
    prompts.setParent(&window);
    window.Form_Load();
    window.move(310, 170);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QRect boxPlace;
    QString boxText;
    QPixmap boxPicture;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Placed once shown: looked at on the next tick.
        if (boxPlace.isNull()) {
            boxPlace = QRect(0, 0, 1, 1);
            return;
        }
        watcher.stop();
        boxPlace = box->frameGeometry();
        boxText = box->text();
        boxPicture = box->iconPixmap();
        box->reject();
    });
    watcher.start(20);
    window.offerKeptBoards();

    QCOMPARE(boxText, QStringLiteral("Найден несохранённый уровень «Башня». Восстановить его?"));
    QVERIFY2((boxPlace.center() - window.frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box at %1,%2 %3x%4").arg(boxPlace.x()).arg(boxPlace.y())
                            .arg(boxPlace.width()).arg(boxPlace.height())));
    QCOMPARE(boxPicture.toImage().convertToFormat(QImage::Format_RGB32),
             smallPicture(kept, window.palette()).convertToFormat(QImage::Format_RGB32));
    // Esc, «Нет»: the board stays the new one.
    QCOMPARE(window.board().Cells.at(9, 9), CellPath);
}

void TestEditorUndo::replacedDrawingOutlivesTheEditor_data()
{
    QTest::addColumn<QString>("replace"); // the command that replaces the drawing
    QTest::addColumn<bool>("killed");     // killed (no close at all), or ended with «X»

    QTest::newRow("«Сброс», then a kill") << "cmdRestart" << true;
    QTest::newRow("«Сброс», then «X»") << "cmdRestart" << false;
    QTest::newRow("«Загрузить», then a kill") << "load" << true;
    QTest::newRow("«Загрузить», then «X»") << "load" << false;
}

// A drawing that «Сброс» or «Загрузить» replaced lives on in the undo history: it stays on disk too, so a
// kill or «X» right after still has it offered at the next start. Undone back to it, the editor keeps it
// in that same file; saved, the file goes.
void TestEditorUndo::replacedDrawingOutlivesTheEditor()
{
    QFETCH(QString, replace);
    QFETCH(bool, killed);

    QTemporaryDir dir;
    Board drawn;
    {
        auto first = std::make_unique<Editor>(dir.path());
        first->window.keepDelayMs = 60000; // nothing kept by the timer: only what the command itself keeps
        first->act(QStringLiteral("key:Right*3"));
        first->act(QStringLiteral("key:Enter"));
        first->act(QStringLiteral("title:Недорисованный"));
        drawn = first->window.board();
        QCOMPARE(keptFiles(dir.path()), QStringList());
        first->act(replace == QLatin1String("load") ? QStringLiteral("load") : QStringLiteral("click:cmdRestart"));
        QCOMPARE(keptFiles(dir.path()).size(), 1);
        QCOMPARE(readKeptBoard(keptFiles(dir.path()).value(0)).board.texts.title, QStringLiteral("Недорисованный"));

        if (!killed) {
            // Undone back to it and on again: still one file for that drawing.
            first->act(QStringLiteral("undo"));
            first->window.keepDelayMs = 0;
            first->act(QStringLiteral("redo"));

            QTest::mouseClick(first->child("cmdExit"), Qt::LeftButton);
        }
        QCOMPARE(first->prompts.messageTexts(), QStringList());
        // A kill: the window goes without closing, its locks with the process.
        first.reset();
    }
    // The reset keeps the title: its board with that title is unsaved too, and «X» keeps it as well, newer.
    const bool resetKeptToo = replace == QLatin1String("cmdRestart") && !killed;
    QCOMPARE(keptFiles(dir.path()).size(), resetKeptToo ? 2 : 1);

    Editor next(dir.path());
    if (resetKeptToo)
        next.prompts.questionAnswers = {false, true};
    next.window.offerKeptBoards();
    const QList<PromptCall> questions = next.prompts.ofKind(PromptCall::Question);
    QCOMPARE(questions.size(), resetKeptToo ? 2 : 1);
    QCOMPARE(questions.last().text, QStringLiteral("Найден несохранённый уровень «Недорисованный». Восстановить его?"));
    QCOMPARE(next.window.board().Cells, drawn.Cells);

    next.prompts.fileAnswers = {FileChoice{false, QDir(dir.path()).filePath(QStringLiteral("Level2"))}};
    QTest::mouseClick(next.child("Save"), Qt::LeftButton);
    QCOMPARE(keptFiles(dir.path()), QStringList());
}

void TestEditorUndo::replacedDrawingKeptThroughItsRedo_data()
{
    QTest::addColumn<QString>("replace");
    QTest::newRow("«Сброс» of a new board") << "cmdRestart";
    QTest::newRow("«Загрузить» of the level drawn on") << "load";
}

// «Сброс» or «Загрузить» brings the saved board back; undone, the drawing it replaced is there again, and
// redone, the saved board: the drawing is still within undo's reach, so it stays kept, and a kill then
// still has it offered at the next start.
void TestEditorUndo::replacedDrawingKeptThroughItsRedo()
{
    QFETCH(QString, replace);
    QTemporaryDir dir;
    Board drawn;
    {
        auto first = std::make_unique<Editor>(dir.path());
        first->window.keepDelayMs = 0;
        if (replace == QLatin1String("load"))
            first->act(QStringLiteral("load"));
        first->act(QStringLiteral("key:Right*3"));
        first->act(QStringLiteral("key:Enter"));
        drawn = first->window.board();
        QTRY_COMPARE(keptFiles(dir.path()).size(), 1);
        first->act(replace == QLatin1String("load") ? QStringLiteral("load") : QStringLiteral("click:cmdRestart"));
        QVERIFY(first->window.board().Cells != drawn.Cells);
        first->act(QStringLiteral("undo"));
        QCOMPARE(first->window.board().Cells, drawn.Cells);
        first->act(QStringLiteral("redo"));
        QVERIFY(first->window.board().Cells != drawn.Cells);
        // Whatever the editor does once the event loop turns.
        QTest::qWait(50);
        QCOMPARE(keptFiles(dir.path()).size(), 1);
        QCOMPARE(readKeptBoard(keptFiles(dir.path()).value(0)).board.cells, drawn.Cells);
        first->act(QStringLiteral("undo"));
        QCOMPARE(first->window.board().Cells, drawn.Cells);
        QTest::qWait(50);
        QCOMPARE(keptFiles(dir.path()).size(), 1);
        first->act(QStringLiteral("redo"));
        QTest::qWait(50);
        QCOMPARE(first->prompts.messageTexts(), QStringList());
        // A kill: the window goes without closing, its locks with the process.
        first.reset();
    }
    QCOMPARE(keptFiles(dir.path()).size(), 1);
    Editor next(dir.path());
    next.prompts.questionAnswers = {true};
    next.window.offerKeptBoards();
    QCOMPARE(next.prompts.ofKind(PromptCall::Question).size(), 1);
    QCOMPARE(next.window.board().Cells, drawn.Cells);
}

// Only kept files of the exact shape that are this user's regular files are read, offered or removed: a
// person's ".brumlo-kept.notes", names of another shape, a link and (as root) another user's file stay
// byte for byte, and nothing is asked or said about them.
void TestEditorUndo::foreignKeptFilesAreLeftAlone()
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    KeptBoard board;
    Board b;
    initialiseBoard(b);
    board.cells = b.Cells;
    board.wave = b.Wave;
    board.texts = {QStringLiteral("Чужой"), DefaultPath, DefaultCaption};
    const QByteArray whole = keptBoardBytes(board);
    const QMap<QString, QByteArray> files = {
        {QStringLiteral(".brumlo-kept.notes"), QByteArray("my notes\n")},
        {QStringLiteral(".brumlo-kept.0123456789ABCDEF"), whole},
        {QStringLiteral(".brumlo-kept.0123456789abcdef0"), whole},
        {QStringLiteral(".brumlo-kept.0123456789abcdeg"), QByteArray("damaged")},
    };
    for (auto file = files.begin(); file != files.end(); ++file)
        QVERIFY(writeAll(folder.filePath(file.key()), file.value()));
    const QString target = folder.filePath(QStringLiteral("target"));
    QVERIFY(writeAll(target, whole));
    QVERIFY(QFile::link(target, folder.filePath(QStringLiteral(".brumlo-kept.00000000000000a1"))));
    const QString others = folder.filePath(QStringLiteral(".brumlo-kept.00000000000000a2"));
    // Another user's file, where there is another user to give it to.
    const bool otherUser = ::geteuid() == 0 && AsPlayer::unavailable().isEmpty();
    if (otherUser) {
        QVERIFY(writeAll(others, "another user's\n"));
        QCOMPARE(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
    }

    Editor editor(dir.path());
    editor.window.offerKeptBoards();
    QCOMPARE(editor.prompts.calls.size(), 0);
    for (auto file = files.begin(); file != files.end(); ++file)
        QCOMPARE(readAll(folder.filePath(file.key())), file.value());
    QCOMPARE(readAll(target), whole);
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral(".brumlo-kept.00000000000000a1"))).isSymLink());
    if (otherUser)
        QCOMPARE(readAll(others), QByteArray("another user's\n"));
}

// Another editor restores the older of two kept boards while this one asks about the newer: the board that
// went is not offered, neither as an empty board nor under an empty title.
void TestEditorUndo::keptFileGoneWhileAnotherIsOffered()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 2; ++i) {
        Board b;
        initialiseBoard(b);
        b.Cells.set(3, 3 + i, CellConcrete);
        paths.append(QDir(dir.path()).filePath(QStringLiteral(".brumlo-kept.00000000000000c%1").arg(i)));
        QVERIFY(writeAll(paths[i], keptBoardBytes(KeptBoard{b.Cells, b.Wave,
                                                            {QStringLiteral("Доска %1").arg(i), DefaultPath, DefaultCaption}})));
        QFile file(paths[i]);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-100 + 10 * i), QFileDevice::FileModificationTime));
    }

    Editor editor(dir.path());
    editor.prompts.questionAnswers = {false, false};
    editor.prompts.observe = [&] {
        QFile::remove(paths[0]);
        return QString();
    };
    editor.window.offerKeptBoards();
    QStringList asked;
    for (const PromptCall &call : editor.prompts.ofKind(PromptCall::Question))
        asked.append(call.text);
    QCOMPARE(asked, QStringList{QStringLiteral("Найден несохранённый уровень «Доска 1». Восстановить его?")});
    QCOMPARE(editor.prompts.messageTexts(), QStringList());
    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
    QCOMPARE(editor.child<QLineEdit>("txtVal")->text(), DefaultTitle);
    QCOMPARE(keptFiles(dir.path()), QStringList());
    QCOMPARE(levelNames(dir.path()), QStringList{QStringLiteral("Level1")});
}

void TestEditorUndo::replacedDrawingsKeptWhileTheHistoryReachesThem_data()
{
    QTest::addColumn<QString>("replace"); // the command that replaces each drawing
    QTest::addColumn<bool>("newStroke");  // after the undo, a new stroke drops all that redo reached; else a kill

    QTest::newRow("«Сброс» after each drawing, all undone, a kill") << "cmdRestart" << false;
    QTest::newRow("«Загрузить» after each drawing, all undone, a kill") << "load" << false;
    QTest::newRow("«Сброс» after each drawing, all undone, a new stroke") << "cmdRestart" << true;
    QTest::newRow("«Загрузить» after each drawing, all undone, a new stroke") << "load" << true;
}

// More drawings replaced in one session than the cap of boards set aside: each one stays kept while the
// history still reaches it, also undone back through all of them. A kill then has every one offered at the
// next start; a new stroke instead puts them out of reach, and of those only the last few stay.
void TestEditorUndo::replacedDrawingsKeptWhileTheHistoryReachesThem()
{
    QFETCH(QString, replace);
    QFETCH(bool, newStroke);
    constexpr int Drawings = int(KeptBoardFile::MostAside) + 3;

    QTemporaryDir dir;
    auto editor = std::make_unique<Editor>(dir.path());
    editor->window.keepDelayMs = 0;
    if (replace == QLatin1String("load"))
        editor->act(QStringLiteral("load"));
    QList<KeptBoard> drawings;
    for (int i = 1; i <= Drawings; ++i) {
        editor->act(QStringLiteral("title:Рисунок %1").arg(i));
        editor->act(QStringLiteral("stroke:%1,3,%2").arg(i + 1).arg(i + 5));
        drawings.append({editor->window.board().Cells, {}, {QStringLiteral("Рисунок %1").arg(i), {}, {}, {}}});
        editor->act(replace == QLatin1String("load") ? QStringLiteral("load") : QStringLiteral("click:cmdRestart"));
        QTest::qWait(1);
    }
    // The drawings that some kept file holds, by their titles.
    const auto keptDrawings = [&] {
        QStringList titles;
        for (const QString &path : keptFiles(dir.path())) {
            const KeptRead read = readKeptBoard(path);
            for (const KeptBoard &drawing : std::as_const(drawings)) {
                if (read.board.cells == drawing.cells && read.board.texts.title == drawing.texts.title)
                    titles.append(drawing.texts.title);
            }
        }
        titles.sort();
        return titles;
    };
    QStringList all;
    for (const KeptBoard &drawing : std::as_const(drawings))
        all.append(drawing.texts.title);
    all.sort();
    QCOMPARE(keptDrawings(), all);

    while (editor->window.undoStack()->canUndo()) {
        editor->act(QStringLiteral("undo"));
        QTest::qWait(1);
    }
    QCOMPARE(keptDrawings(), all);
    QCOMPARE(editor->prompts.messageTexts(), QStringList());

    if (newStroke) {
        editor->act(QStringLiteral("stroke:9,3,15"));
        QTest::qWait(1);
        // The boards set aside are out of reach now: the last three of them stay, with the board kept now.
        QCOMPARE(keptFiles(dir.path()).size(), int(KeptBoardFile::MostAside) + 1);
        QCOMPARE(readKeptBoard(editor->window.keptPath()).board.cells, editor->window.board().Cells);
        // «X» holds the cap as well.
        QTest::mouseClick(editor->child("cmdExit"), Qt::LeftButton);
        QCOMPARE(keptFiles(dir.path()).size(), int(KeptBoardFile::MostAside) + 1);
        return;
    }
    // A kill: the window goes without closing, its locks with the process.
    editor.reset();
    QCOMPARE(keptDrawings(), all);
    Editor next(dir.path());
    next.prompts.questionAnswers = QList<bool>(4 * Drawings, false);
    next.window.offerKeptBoards();
    QStringList asked;
    for (const PromptCall &question : next.prompts.ofKind(PromptCall::Question))
        asked.append(question.text);
    for (const QString &title : std::as_const(all)) {
        QVERIFY2(asked.contains(QStringLiteral("Найден несохранённый уровень «%1». Восстановить его?").arg(title)),
                 qPrintable(asked.join(QLatin1Char('\n'))));
    }
}

void TestEditorUndo::savedBeforeTheKeepingWasDue_data()
{
    QTest::addColumn<QStringList>("drawn"); // with the keeping at once
    QTest::addColumn<QStringList>("moved"); // then, with the keeping's timer far off, just before the save

    const QStringList drawing = {"title:Рисунок", "key:Right*3", "key:Enter"};
    QTest::newRow("«Сброс» undone, redone, saved") << (drawing + QStringList{"click:cmdRestart", "undo"})
                                                   << QStringList{"redo"};
    QTest::newRow("«Загрузить» undone, redone, saved") << (QStringList{"load"} + drawing + QStringList{"load", "undo"})
                                                       << QStringList{"redo"};
    QTest::newRow("a stroke undone, saved") << (drawing + QStringList{"stroke:4,2,6"}) << QStringList{"undo"};
}

// The save comes before the board it saves was kept: the kept file still holds another drawing, one that
// undo or redo reaches from the saved board, and the save leaves it kept, for a kill after.
void TestEditorUndo::savedBeforeTheKeepingWasDue()
{
    QFETCH(QStringList, drawn);
    QFETCH(QStringList, moved);

    QTemporaryDir dir;
    auto editor = std::make_unique<Editor>(dir.path());
    editor->window.keepDelayMs = 0;
    for (const QString &action : std::as_const(drawn)) {
        editor->act(action);
        QTest::qWait(1);
    }
    const KeptRead kept = readKeptBoard(editor->window.keptPath());
    QCOMPARE(kept.state, KeptReadState::Whole);
    QCOMPARE(kept.board.cells, editor->window.board().Cells);
    editor->window.keepDelayMs = 60000;
    for (const QString &action : std::as_const(moved))
        editor->act(action);
    QVERIFY(editor->window.board().Cells != kept.board.cells);
    editor->prompts.fileAnswers = {FileChoice{false, QDir(dir.path()).filePath(QStringLiteral("Level2"))}};
    QTest::mouseClick(editor->child("Save"), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Level2"))));
    QCOMPARE(editor->prompts.messageTexts(), QStringList());
    // A kill: the window goes without closing, its locks with the process.
    editor.reset();
    int holding = 0;
    for (const QString &path : keptFiles(dir.path()))
        holding += readKeptBoard(path).board == kept.board ? 1 : 0;
    QCOMPARE(holding, 1);
}

// Drawn and undone back to the new board before the keeping was due: the board undo left last is kept
// there and then, as redo still reaches it, and a kill then has it offered at the next start.
void TestEditorUndo::undoneBeforeTheKeepingWasDue()
{
    QTemporaryDir dir;
    auto editor = std::make_unique<Editor>(dir.path());
    editor->window.keepDelayMs = 60000;
    editor->act(QStringLiteral("stroke:4,2,6"));
    const Grid first = editor->window.board().Cells;
    editor->act(QStringLiteral("stroke:6,2,9"));
    editor->act(QStringLiteral("undo"));
    QCOMPARE(keptFiles(dir.path()), QStringList());
    editor->act(QStringLiteral("undo"));
    QTest::qWait(50);
    QCOMPARE(keptFiles(dir.path()).size(), 1);
    // A kill: the window goes without closing, its locks with the process.
    editor.reset();
    Editor next(dir.path());
    next.window.offerKeptBoards();
    QCOMPARE(next.prompts.ofKind(PromptCall::Question).size(), 1);
    QCOMPARE(next.window.board().Cells, first);
}

// Provides main with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestEditorUndo)
#include "test_editor_undo.moc"
