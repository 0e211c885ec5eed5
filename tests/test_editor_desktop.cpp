// SPDX-License-Identifier: MIT
// The editor on a real X display, driven through the X server as a person's mouse and keyboard would:
// a private Xvfb, with the window manager openbox or with none ("--wm openbox" or "--wm none", the first
// arguments). A click on a cell and Enter paint and end nothing; Ctrl+S after a load writes that file and
// no other; the undo buttons undo and redo a stroke; the restore question comes up centred over the
// editor; a click on the editor while the trial is open leaves the keyboard in the trial; with the Russian
// layout alone Ctrl+Я and Ctrl+Н on the Z and Y keys undo and redo, and the keys that print "." and ","
// (or «Ю» and «Б») switch the game's levels under the French, Russian and Dvorak layouts. Skipped (77)
// where Xvfb, xdotool or the window manager is missing.
#include "boardplaces.h"
#include "editorwindow.h"
#include "gamewindow.h"
#include "privatedisplay.h"
#include "keptboard.h"
#include "levelfile.h"
#include "scriptedprompts.h"
#include "test_game_support.h"
#include "testfiles.h"
#include "toolkit.h"
#include "twips.h"
#include "widgetprompts.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>
#include <QtTest>

using namespace brumlo;

namespace {

bool withWindowManager = false;

// The X display's own window of a top-level widget.
QString xid(QWidget &window)
{
    return QString::number(window.winId());
}

// One xdotool command; the X server queues what it sends, and the program reads it while it waits next.
void xdo(const QStringList &arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
    QTest::qWait(150);
}

// A pixel of a window, from its own top-left corner, clicked with a button of the X pointer.
void clickAt(QWidget &window, QPoint pixel, int button = 1)
{
    xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), xid(window), QString::number(pixel.x()),
         QString::number(pixel.y()), QStringLiteral("click"), QString::number(button)});
}

void clickOn(QWidget *control)
{
    clickAt(*control->window(), control->mapTo(control->window(), control->rect().center()));
}

// The X server's keyboard focus is on the window, as it is once a person has clicked or activated it; on
// a loaded machine the window manager may take its time.
bool xFocusOn(QWidget &window)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QProcess query;
        query.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        query.waitForFinished(3000);
        if (query.readAllStandardOutput().trimmed() == xid(window).toLatin1() && window.isActiveWindow())
            return true;
        if (withWindowManager) {
            xdo({QStringLiteral("windowactivate"), xid(window)});
        } else {
            window.activateWindow();
            xdo({QStringLiteral("windowfocus"), xid(window)});
        }
        QTest::qWait(100);
    }
    return false;
}

void key(const QString &keys)
{
    xdo({QStringLiteral("key"), keys});
}

// An editor shown as the program shows it, in a folder of its own, and given the keyboard: through the
// window manager where there is one, straight from the X server otherwise.
struct Desk
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    EditorWindow window{prompts, QDir(dir.path())};

    Desk()
    {
        window.Form_Load();
        window.show();
        waitUntilPlaced(window);
        if (!xFocusOn(window))
            qWarning("the editor did not get the keyboard");
    }

    template <typename T = QWidget> T *child(const char *name)
    {
        T *found = window.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
};

} // namespace

class TestEditorDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickThenKeys_data();
    void clickThenKeys();
    void saveKeyAfterALoad();
    void undoButtonsUndoAndRedoAStroke();
    void restoreQuestionOverTheEditor();
    void trialKeepsTheKeyboard();
    void undoWithTheRussianLayoutAlone();
    void levelKeysByWhatTheyPrint_data();
    void levelKeysByWhatTheyPrint();
};

void TestEditorDesktop::clickThenKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("painted"); // besides the clicked cell (6, 6); (0, 0): none
    QTest::addColumn<QPoint>("cursor");

    QTest::newRow("Enter") << "Return" << QPoint() << QPoint(6, 6);
    QTest::newRow("Right, Enter") << "Right Return" << QPoint(7, 6) << QPoint(7, 6);
}

void TestEditorDesktop::clickThenKeys()
{
    QFETCH(QString, keys);
    QFETCH(QPoint, painted);
    QFETCH(QPoint, cursor);

    Desk desk;
    QCOMPARE(QApplication::focusWidget(), desk.child("cmdExit"));
    clickAt(desk.window, cellCentre(6, 6));
    QTRY_COMPARE(QApplication::focusWidget(), desk.child("Picture1"));
    QVERIFY(xFocusOn(desk.window));
    for (const QString &name : keys.split(QLatin1Char(' ')))
        key(name);

    Board expected = initialBoard();
    expected.Cells.set(6, 6, CellWall);
    if (!painted.isNull())
        expected.Cells.set(painted.x(), painted.y(), CellWall);
    const auto changed = [&] {
        QStringList cells;
        for (int x = 0; x < BoardSize; ++x)
            for (int y = 0; y < BoardSize; ++y)
                if (desk.window.board().Cells.at(x, y) != initialBoard().Cells.at(x, y))
                    cells.append(QStringLiteral("%1,%2=%3").arg(x).arg(y).arg(desk.window.board().Cells.at(x, y)));
        return cells.join(QLatin1Char(' '));
    };
    QTRY_VERIFY2(desk.window.board().Cells == expected.Cells,
                 qPrintable(changed() + (withWindowManager ? QStringLiteral(" (openbox)") : QString())));
    QTRY_COMPARE(QPoint(desk.child<QScrollBar>("HScroll1")->value(), desk.child<QScrollBar>("VScroll1")->value()),
                 cursor);
    QTest::qWait(200);
    QVERIFY(desk.window.isVisible());
}

void TestEditorDesktop::saveKeyAfterALoad()
{
    Desk desk;
    const QString level = desk.dir.filePath(QStringLiteral("Level1"));
    const QString other = desk.dir.filePath(QStringLiteral("Level2"));
    QVERIFY(writeAll(level, levelFileBytes(initialBoard().Cells, QStringLiteral("Первый"))));
    QVERIFY(writeAll(other, levelFileBytes(initialBoard().Cells, QStringLiteral("Второй"))));
    desk.prompts.fileAnswers = {FileChoice{false, level}};
    clickOn(desk.child("Command1"));
    QTRY_COMPARE(desk.child<QLabel>("Label2")->text(), level);
    clickAt(desk.window, cellCentre(4, 9));
    QTRY_COMPARE(desk.window.board().Cells.at(4, 9), CellWall);
    key(QStringLiteral("ctrl+s"));

    Board expected = initialBoard();
    expected.Cells.set(4, 9, CellWall);
    QTRY_COMPARE(readAll(level), levelFileBytes(expected.Cells, QStringLiteral("Первый")));
    QCOMPARE(readAll(other), levelFileBytes(initialBoard().Cells, QStringLiteral("Второй")));
    QCOMPARE(entries(desk.dir.path()).filter(QRegularExpression(QStringLiteral("^[^.]"))),
             (QStringList{QStringLiteral("Level1"), QStringLiteral("Level2")}));
    QCOMPARE(desk.prompts.ofKind(PromptCall::FileDialog).size(), 1); // the load's only
}

void TestEditorDesktop::undoButtonsUndoAndRedoAStroke()
{
    Desk desk;
    const QString window = xid(desk.window);
    const auto at = [&](int x, int y) {
        const QPoint pixel = cellCentre(x, y);
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                           QString::number(pixel.x()), QString::number(pixel.y())};
    };
    xdo(at(3, 8));
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int x = 4; x <= 10; ++x)
        xdo(at(x, 8));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    Board drawn = initialBoard();
    for (int x = 3; x <= 10; ++x)
        drawn.Cells.set(x, 8, CellWall);
    QTRY_COMPARE(desk.window.board().Cells, drawn.Cells);
    QTRY_COMPARE(desk.window.undoStack()->count(), 1);

    clickOn(desk.child("cmdUndo"));
    QTRY_COMPARE(desk.window.board().Cells, initialBoard().Cells);
    QTRY_VERIFY(!desk.child("cmdUndo")->isEnabled());
    clickOn(desk.child("cmdRedo"));
    QTRY_COMPARE(desk.window.board().Cells, drawn.Cells);
    QTRY_VERIFY(!desk.child("cmdRedo")->isEnabled());
    QCOMPARE(desk.window.boardSurface(), [&] {
        QImage surface = makeBoardSurface();
        paintBoard(surface, desk.window.palette().color(QPalette::Window).rgb(), drawn,
                   TileSet::forProgram(Program::Editor));
        return surface;
    }());
}

// As the program starts: shown, placed, then the question; it comes up over the editor's middle.
void TestEditorDesktop::restoreQuestionOverTheEditor()
{
    QTemporaryDir dir;
    Board kept = initialBoard();
    kept.Cells.set(9, 9, CellConcrete);
    QVERIFY(writeAll(QDir(dir.path()).filePath(QStringLiteral(".brumlo-kept.00000000000000cd")),
                     keptBoardBytes(KeptBoard{kept.Cells, kept.Wave,
                                              {QStringLiteral("Башня"), QStringLiteral("Путь к файлу"),
                                               QStringLiteral("Brumlo - Редактор уровней")}})));
    WidgetPrompts prompts(QStringLiteral("Brumlo Level Editor"));
    EditorWindow window(prompts, QDir(dir.path()));
    prompts.setParent(&window);
    window.Form_Load();
    window.show();
    waitUntilPlaced(window);

    QRect boxPlace;
    QRect editorPlace;
    QTimer watcher;
    int looks = 0;
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || ++looks < 10) // given the time a person would see it in
            return;
        watcher.stop();
        boxPlace = box->frameGeometry();
        editorPlace = window.frameGeometry();
        key(QStringLiteral("Escape"));
        if (box->isVisible())
            box->reject();
    });
    watcher.start(50);
    window.offerKeptBoards();

    QVERIFY(!boxPlace.isNull());
    QVERIFY2((boxPlace.center() - editorPlace.center()).manhattanLength() <= 24,
             qPrintable(QStringLiteral("box centred at %1,%2, the editor at %3,%4")
                            .arg(boxPlace.center().x()).arg(boxPlace.center().y())
                            .arg(editorPlace.center().x()).arg(editorPlace.center().y())));
    QCOMPARE(window.board().Cells, initialBoard().Cells); // Esc: not restored
}

// A click on the part of the editor that the trial leaves free: the keyboard stays in the trial, whose
// keys and Esc go on working.
void TestEditorDesktop::trialKeepsTheKeyboard()
{
    Desk desk;
    key(QStringLiteral("F5"));
    QTRY_VERIFY(desk.window.trialWindow() && desk.window.trialWindow()->isVisible());
    GameWindow *trial = desk.window.trialWindow();
    QTRY_COMPARE(QApplication::activeWindow(), trial);
    // A point of the editor's board the trial does not cover.
    const QRect covered = QRect(desk.window.mapFromGlobal(trial->frameGeometry().topLeft()), trial->frameGeometry().size());
    QPoint free;
    for (int y = 0; y < desk.window.height() && free.isNull(); y += 4) {
        for (int x = 2; x < desk.window.width() && free.isNull(); x += 4) {
            if (!covered.contains(QPoint(x, y)) && !desk.window.childAt(x, y))
                free = QPoint(x, y);
        }
    }
    QVERIFY(!free.isNull());
    clickAt(desk.window, free);
    QTest::qWait(300);
    QTRY_COMPARE(QApplication::activeWindow(), trial);
    key(QStringLiteral("Right"));
    QTRY_COMPARE(trial->findChild<QScrollBar *>(QStringLiteral("HScroll1"))->value(), 2);
    key(QStringLiteral("Escape"));
    QTRY_VERIFY(!trial->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &desk.window);
}

namespace {

// The X server's keyboard layout for the rest of a test, and back to the US one after it.
struct KeyboardLayout
{
    explicit KeyboardLayout(const QString &name)
    {
        QStringList arguments = name.split(QLatin1Char(' '));
        QProcess::execute(QStringLiteral("setxkbmap"), arguments);
        QTest::qWait(300);
    }
    ~KeyboardLayout()
    {
        QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
        QTest::qWait(300);
    }
};

bool haveSetxkbmap()
{
    return !QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty();
}

} // namespace

void TestEditorDesktop::undoWithTheRussianLayoutAlone()
{
    if (!haveSetxkbmap())
        QSKIP("setxkbmap is not installed");
    Desk desk;
    const KeyboardLayout russian(QStringLiteral("ru"));
    clickAt(desk.window, cellCentre(6, 6));
    QTRY_COMPARE(desk.window.board().Cells.at(6, 6), CellWall);
    QVERIFY(xFocusOn(desk.window));
    key(QStringLiteral("ctrl+Cyrillic_ya"));
    QTRY_COMPARE(desk.window.board().Cells.at(6, 6), CellPath);
    key(QStringLiteral("ctrl+Cyrillic_en"));
    QTRY_COMPARE(desk.window.board().Cells.at(6, 6), CellWall);

    // In the title box its own undo takes the typing back.
    auto *title = desk.child<QLineEdit>("txtVal");
    clickOn(title);
    QTRY_COMPARE(QApplication::focusWidget(), title);
    const QString before = title->text();
    key(QStringLiteral("End"));
    key(QStringLiteral("Cyrillic_a"));
    QTRY_COMPARE(title->text(), before + QStringLiteral("а"));
    key(QStringLiteral("ctrl+Cyrillic_ya"));
    QTRY_COMPARE(title->text(), before);
}

void TestEditorDesktop::levelKeysByWhatTheyPrint_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("next");     // xdotool's name of the symbol pressed
    QTest::addColumn<QString>("previous");

    QTest::newRow("French: the key printed \".\" is Shift+;") << "fr" << "period" << "comma";
    QTest::newRow("Russian: Ю and Б") << "ru" << "Cyrillic_yu" << "Cyrillic_be";
    QTest::newRow("Dvorak") << "us -variant dvorak" << "period" << "comma";
    QTest::newRow("German: the key left of Z") << "de" << "greater" << "less";
}

void TestEditorDesktop::levelKeysByWhatTheyPrint()
{
    QFETCH(QString, layout);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    if (!haveSetxkbmap())
        QSKIP("setxkbmap is not installed");

    GameStand stand;
    for (int n = 1; n <= 3; ++n)
        stand.writeLevel(n, brumlo::Layout{}, QStringLiteral("Уровень %1").arg(n));
    GameWindow &window = stand.start();
    window.show();
    waitUntilPlaced(window);
    QVERIFY(xFocusOn(window));
    clickOn(stand.child("Picture1"));
    QTRY_COMPARE(QApplication::focusWidget(), stand.child("Picture1"));

    const KeyboardLayout keyboard(layout);
    key(next);
    QTRY_COMPARE(stand.text("Label2"), QStringLiteral("Уровень 2"));
    key(previous);
    QTRY_COMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));
    key(previous);
    QTRY_COMPARE(stand.text("Label2"), QStringLiteral("Уровень 3"));
}

int main(int argc, char *argv[])
{
    QStringList wm;
    QList<char *> arguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--wm" && i + 1 < argc)
            wm.append(QString::fromLocal8Bit(argv[++i]));
        else
            arguments.append(argv[i]);
    }
    withWindowManager = wm.value(0) == QLatin1String("openbox");
    for (const char *tool : {"Xvfb", "xdotool", withWindowManager ? "openbox" : "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            std::printf("editor desktop test: %s is not installed\n", tool);
            return 77;
        }
    }
    HelperProcess xvfb;
    const QString display = startDisplay(xvfb);
    if (display.isEmpty()) {
        std::printf("editor desktop test: Xvfb did not start\n");
        return 77;
    }
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("XAUTHORITY");
    HelperProcess openbox;
    if (withWindowManager) {
        openbox.process.start(QStringLiteral("openbox"), {});
        // Running once it has taken the root window's focus handling: a second of grace is plenty.
        QThread::msleep(1000);
    }

    QApplication app(argc, argv);
    prepareToolkit(app);
    TestEditorDesktop test;
    int count = int(arguments.size());
    return QTest::qExec(&test, count, arguments.data());
}

#include "test_editor_desktop.moc"
