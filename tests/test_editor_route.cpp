// SPDX-License-Identifier: MIT
// The route an author sees while drawing: the one shortest-route search of the level library, the editor's
// status line that tells its length or why there is none after every change, and F6's marks on the board.
#include "boardcheck.h"
#include "editorwindow.h"
#include "keycodes.h"
#include "language.h"
#include "levelfile.h"
#include "moverules.h"
#include "scriptedprompts.h"
#include "twips.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace brumlo;

namespace {

struct CellCode
{
    int x;
    int y;
    qint16 code;
};

// The ring of wall and open floor inside, with no start and no finish: each row of the table says all
// it puts there.
Grid openBoard(const QList<CellCode> &cells)
{
    Board board;
    initialiseBoard(board);
    Grid grid = board.Cells;
    grid.set(1, 1, CellPath);
    grid.set(17, 17, CellPath);
    for (const CellCode &cell : cells)
        grid.set(cell.x, cell.y, cell.code);
    return grid;
}

QList<CellCode> startAndFinish(QPoint start, QPoint finish)
{
    return {{start.x(), start.y(), CellStart}, {finish.x(), finish.y(), CellFinish}};
}

// Walls in every even column from 2 to 16, each open at one end, the ends alternating: one corridor
// that runs down column 1, up column 3, and so on to the finish at the foot of column 17.
QList<CellCode> serpentine()
{
    QList<CellCode> cells = startAndFinish({1, 1}, {17, 17});
    for (int x = 2; x <= 16; x += 2) {
        const int gap = (x / 2) % 2 == 1 ? 17 : 1;
        for (int y = 1; y <= 17; ++y) {
            if (y != gap)
                cells.append({x, y, CellWall});
        }
    }
    return cells;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Editor
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    EditorWindow window{prompts, QDir(dir.path())};

    Editor() { window.Form_Load(); }

    QLabel *status() { return window.findChild<QLabel *>(QStringLiteral("lblRoute")); }
    // The board taken in as the author would: a level file loaded.
    void load(const Grid &cells)
    {
        const QString path = dir.filePath(QStringLiteral("Level1"));
        QVERIFY(writeBytes(path, levelFileBytes(cells, QStringLiteral("Маршрут"))));
        prompts.fileAnswers.append(FileChoice{false, path});
        window.Command1_Click();
        QCOMPARE(window.board().Cells, cells);
    }
};

// The English catalogue, for one test, and gone again after it.
struct English
{
    QTranslator translator;
    English()
    {
        if (translator.load(QStringLiteral("brumlo_en"), QStringLiteral(":/i18n")))
            QCoreApplication::installTranslator(&translator);
    }
    ~English() { QCoreApplication::removeTranslator(&translator); }
    bool ok() const { return !translator.isEmpty(); }
};

QPoint cellCentre(QPoint cell)
{
    return twipsPoint(tileLeftTwips(cell.x()) + CellTwips / 2, tileLeftTwips(cell.y()) + CellTwips / 2);
}

} // namespace

class TestEditorRoute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routes_data();
    void routes();
    void statusFollowsEveryChange();
    void statusFitsAtAnyDesktopFont_data();
    void statusFitsAtAnyDesktopFont();
    void routeMarksShownByF6();
    void routeChoiceIsRemembered();
};

void TestEditorRoute::routes_data()
{
    QTest::addColumn<Grid>("cells");
    QTest::addColumn<int>("steps"); // -1: no route
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");

    Board initial;
    initialiseBoard(initial);
    QTest::newRow("the new board") << initial.Cells << 32 << "Кратчайший путь: 32 шага" << "Shortest route: 32 steps";
    QTest::newRow("one step") << openBoard(startAndFinish({1, 1}, {2, 1})) << 1 << "Кратчайший путь: 1 шаг"
                              << "Shortest route: 1 step";
    QTest::newRow("five steps") << openBoard(startAndFinish({1, 1}, {1, 6})) << 5 << "Кратчайший путь: 5 шагов"
                                << "Shortest route: 5 steps";
    QTest::newRow("twelve steps") << openBoard(startAndFinish({1, 1}, {1, 13})) << 12
                                  << "Кратчайший путь: 12 шагов" << "Shortest route: 12 steps";
    QTest::newRow("twenty-one steps") << openBoard(startAndFinish({1, 1}, {6, 17})) << 21
                                      << "Кратчайший путь: 21 шаг" << "Shortest route: 21 steps";
    QTest::newRow("twenty-two steps") << openBoard(startAndFinish({1, 1}, {7, 17})) << 22
                                      << "Кратчайший путь: 22 шага" << "Shortest route: 22 steps";
    QTest::newRow("the longest corridor") << openBoard(serpentine()) << 160 << "Кратчайший путь: 160 шагов"
                                          << "Shortest route: 160 steps";
    // The game starts at the start painted last: the greatest column, and in it the lowest.
    QTest::newRow("two starts") << openBoard({{1, 1, CellStart}, {9, 9, CellStart}, {17, 17, CellFinish}}) << 16
                                << "Стартов: 2\nКратчайший путь: 16 шагов" << "Starts: 2\nShortest route: 16 steps";
    QTest::newRow("the nearer of two finishes")
        << openBoard({{1, 1, CellStart}, {17, 17, CellFinish}, {1, 4, CellFinish}}) << 3
        << "Кратчайший путь: 3 шага" << "Shortest route: 3 steps";
    QTest::newRow("a finish walled in")
        << openBoard({{1, 1, CellStart}, {17, 17, CellFinish}, {16, 17, CellWall}, {17, 16, CellConcrete}}) << -1
        << "Финиш недостижим" << "Finish unreachable";
    // Walls of all three kinds send Brumlo back; a code without a picture is walked on like floor.
    QList<CellCode> throughOdd = startAndFinish({1, 1}, {3, 1});
    for (int y = 2; y <= 17; ++y)
        throughOdd.append({2, y, qint16(y % 3 == 0 ? CellWhiteWall : CellWall)});
    throughOdd.append({2, 1, 7});
    QTest::newRow("through a code without a picture") << openBoard(throughOdd) << 2 << "Кратчайший путь: 2 шага"
                                                      << "Shortest route: 2 steps";
    QTest::newRow("no start") << openBoard({{17, 17, CellFinish}}) << -1 << "Нет старта" << "No start";
    QTest::newRow("no finish") << openBoard({{1, 1, CellStart}}) << -1 << "Нет финиша" << "No finish";
    QTest::newRow("nothing") << openBoard({}) << -1 << "Нет старта\nНет финиша" << "No start\nNo finish";
    QTest::newRow("the start on the ring") << openBoard({{0, 5, CellStart}, {17, 17, CellFinish}}) << -1
                                           << "Старт на внешней стене" << "Start on the outer wall";
}

// The one search: the level checker's walk, F5's check and the status line all take its answer.
void TestEditorRoute::routes()
{
    QFETCH(Grid, cells);
    QFETCH(int, steps);
    QFETCH(QString, russian);
    QFETCH(QString, english);

    const BoardCheck check = checkBoard(cells);
    QCOMPARE(check.shortestWalk.value_or(-1), steps);
    QCOMPARE(int(check.route.size()), std::max(steps, 0));
    if (steps > 0) {
        // A walk the game allows: one cell at a time, from the start, over no wall, ending on a finish.
        QCOMPARE(shortestRoute(cells, *check.start).value(), check.route);
        QPoint at = *check.start;
        for (const QPoint next : check.route) {
            QCOMPARE((next - at).manhattanLength(), 1);
            QVERIFY(avatarCanStand(next.x(), next.y()));
            QVERIFY(!isWall(cells.at(next.x(), next.y())));
            at = next;
        }
        QCOMPARE(cells.at(at.x(), at.y()), CellFinish);
        QCOMPARE(shortestWalk(cells, *check.start), std::optional<int>(steps));
    }

    Editor editor;
    editor.load(cells);
    QCOMPARE(editor.status()->text(), russian);
    QCOMPARE(editor.window.route(), check.route);
    // A screen reader finds it by its name, with the same words.
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(editor.status());
    QVERIFY(line);
    QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Маршрут"));
    QCOMPARE(line->text(QAccessible::Description), russian);

    English language;
    QVERIFY(language.ok());
    Editor inEnglish;
    inEnglish.load(cells);
    QCOMPARE(inEnglish.status()->text(), english);
    QCOMPARE(QAccessible::queryAccessibleInterface(inEnglish.status())->text(QAccessible::Name), QStringLiteral("Route"));
}

// After a key, a stroke, undo, redo, a load and the reset, the line tells of the board on screen.
void TestEditorRoute::statusFollowsEveryChange()
{
    Editor editor;
    const auto says = [&](const char *text) { return editor.status()->text() == QString::fromUtf8(text); };
    QVERIFY(says("Кратчайший путь: 32 шага"));

    // A finish painted right of the start by the keys.
    editor.window.Picture1_KeyDown(VirtualKey::Right);
    editor.window.Picture1_KeyDown(VirtualKey::Digit1 + 3);
    editor.window.Zabor_Click();
    QVERIFY(says("Кратчайший путь: 1 шаг"));
    editor.window.undoStep();
    QVERIFY(says("Кратчайший путь: 32 шага"));
    editor.window.redoStep();
    QVERIFY(says("Кратчайший путь: 1 шаг"));
    editor.window.Picture1_KeyDown(VirtualKey::Space);
    QVERIFY(says("Кратчайший путь: 32 шага"));

    // A mouse stroke of wall across the whole board, column 9: nothing gets through.
    const QPoint from = cellCentre({9, 1});
    const QPoint to = cellCentre({9, 17});
    editor.window.Picture1_KeyDown(VirtualKey::Digit1);
    QTest::mousePress(&editor.window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&editor.window, to);
    QTest::mouseRelease(&editor.window, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(says("Финиш недостижим"));

    // A second start beyond the wall, the start brush with Enter at (12, 17), three cells right of the
    // stroke's end: the game would begin there.
    editor.window.Picture1_KeyDown(VirtualKey::Digit1 + 4);
    for (int x = 0; x < 3; ++x)
        editor.window.Picture1_KeyDown(VirtualKey::Right);
    editor.window.Zabor_Click();
    QVERIFY2(says("Стартов: 2\nКратчайший путь: 5 шагов"), qPrintable(editor.status()->text()));

    editor.load(openBoard({{17, 17, CellFinish}}));
    QVERIFY(says("Нет старта"));
    editor.window.cmdRestart_Click();
    QVERIFY(says("Кратчайший путь: 32 шага"));
    editor.window.undoStep();
    QVERIFY(says("Нет старта"));
}

void TestEditorRoute::statusFitsAtAnyDesktopFont_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("english");
    for (const int points : {6, 9, 14, 24}) {
        QTest::addRow("%d points, Russian", points) << points << false;
        QTest::addRow("%d points, English", points) << points << true;
    }
}

// The longest texts the line can hold fit inside it, and no control of the window moved for it.
void TestEditorRoute::statusFitsAtAnyDesktopFont()
{
    QFETCH(int, points);
    QFETCH(bool, english);

    const QFont desktop = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), points));
    std::optional<English> language;
    if (english)
        language.emplace();
    Editor editor;
    QApplication::setFont(desktop);
    QLabel *status = editor.status();
    // Right of the command panel and below the brush column, over nothing else.
    for (const QWidget *other : editor.window.findChildren<QWidget *>()) {
        if (other != status && other->isVisibleTo(&editor.window) && other->parentWidget() == &editor.window)
            QVERIFY2(!other->geometry().intersects(status->geometry()), qPrintable(other->objectName()));
    }
    QList<CellCode> longest = serpentine();
    longest.append({1, 2, CellStart});
    const QList<Grid> boards = {openBoard(longest), openBoard({{0, 5, CellStart}, {0, 7, CellStart}})};
    for (const Grid &cells : boards) {
        editor.load(cells);
        const QRect box = status->contentsRect();
        const QRect needed = QFontMetrics(status->font()).boundingRect(QRect(QPoint(), QSize(box.width(), 10000)),
                                                                      Qt::TextWordWrap, status->text());
        QVERIFY2(needed.width() <= box.width() && needed.height() <= box.height(), qPrintable(status->text()));
        QVERIFY(status->font().pixelSize() >= 7);
    }
}

// F6 marks the route on the board and hides it again; while hidden, the window shows the board's own
// pixels only.
void TestEditorRoute::routeMarksShownByF6()
{
    Editor editor;
    QList<bool> told;
    editor.window.onRouteShownChanged = [&](bool shown) { told.append(shown); };
    editor.window.show();
    editor.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    // The title box below and the panel's frame to the right touch its last row and column of pixels.
    const QRect board(BoardOrigin, editor.window.boardSurface().size() - QSize(1, 1));
    const QImage surface = editor.window.boardSurface().copy(QRect(QPoint(), board.size()));
    // The cursor frame lies over the board; only the board is looked at.
    editor.window.findChild<QWidget *>(QStringLiteral("Shape1"))->hide();
    const auto shownBoard = [&] {
        return editor.window.grab(board).toImage().convertToFormat(surface.format());
    };
    QVERIFY(!editor.window.routeShown());
    QCOMPARE(shownBoard(), surface);

    QWidget *field = editor.window.findChild<QWidget *>(QStringLiteral("txtVal"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F6);
    QVERIFY(editor.window.routeShown());
    const QImage marked = shownBoard();
    const QList<QPoint> route = editor.window.route();
    QCOMPARE(route.size(), 32);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const QPoint centre = cellCentre({x, y}) - BoardOrigin;
            const bool onRoute = route.contains(QPoint(x, y));
            QCOMPARE(marked.pixel(centre) != editor.window.boardSurface().pixel(centre), onRoute);
        }
    }
    // A change moves the marks with the route.
    editor.window.Picture1_KeyDown(VirtualKey::Right);
    editor.window.Picture1_KeyDown(VirtualKey::Digit1 + 3);
    editor.window.Zabor_Click();
    const QImage moved = shownBoard();
    QCOMPARE(editor.window.route(), QList<QPoint>{QPoint(2, 1)});
    QVERIFY(moved.pixel(cellCentre({2, 1}) - BoardOrigin) != editor.window.boardSurface().pixel(cellCentre({2, 1}) - BoardOrigin));
    QCOMPARE(moved.pixel(cellCentre({9, 17}) - BoardOrigin), editor.window.boardSurface().pixel(cellCentre({9, 17}) - BoardOrigin));

    QTest::keyClick(field, Qt::Key_F6);
    QVERIFY(!editor.window.routeShown());
    QCOMPARE(shownBoard(), editor.window.boardSurface().copy(QRect(QPoint(), board.size())));
    QCOMPARE(told, (QList<bool>{true, false}));
}

void TestEditorRoute::routeChoiceIsRemembered()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("editor.ini"));
    {
        Editor editor;
        QSettings settings(file, QSettings::IniFormat);
        rememberRouteChoice(editor.window, settings);
        QVERIFY(!editor.window.routeShown());
        editor.window.setRouteShown(true);
    }
    QCOMPARE(QSettings(file, QSettings::IniFormat).value(RouteShownKey).toBool(), true);
    {
        Editor editor;
        QSettings settings(file, QSettings::IniFormat);
        rememberRouteChoice(editor.window, settings);
        QVERIFY(editor.window.routeShown());
        editor.window.setRouteShown(false);
    }
    QCOMPARE(QSettings(file, QSettings::IniFormat).value(RouteShownKey).toBool(), false);
}

QTEST_MAIN(TestEditorRoute)
#include "test_editor_route.moc"
