// SPDX-License-Identifier: MIT
// Drawing in the editor with the mouse: the cell under a pixel, the cells a drag passes through, and the
// window driven by real mouse events; a level drawn so, saved and played, has its cells where they were
// clicked.
#include "boardplaces.h"
#include "editorrules.h"
#include "editorwindow.h"
#include "keptboard.h"
#include "mousedrawing.h"
#include "painter.h"
#include "scriptedprompts.h"
#include "test_game_support.h"
#include "twips.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace brumlo;

namespace {

QList<QPoint> row(int y, int fromX, int toX)
{
    QList<QPoint> cells;
    for (int x = fromX; fromX <= toX ? x <= toX : x >= toX; x += fromX <= toX ? 1 : -1)
        cells.append(QPoint(x, y));
    return cells;
}

struct Editor
{
    explicit Editor(const QDir &dir)
        : window(prompts, dir)
    {
        window.Form_Load();
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("editor window did not become active");
        // As a person starts: a click on the key field, so the keys reach the board.
        QTest::mouseClick(child<QWidget>("Picture1"), Qt::LeftButton);
    }

    template <typename T = QWidget> T *child(const char *name)
    {
        T *found = window.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    QPoint cursor() { return {child<QScrollBar>("HScroll1")->value(), child<QScrollBar>("VScroll1")->value()}; }
    void key(Qt::Key key) { QTest::keyClick(child("Picture1"), key); }

    void click(QPoint cell, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&window, button, Qt::NoModifier, cellCentre(cell.x(), cell.y()));
    }

    // Press on the first pixel, one move event to each further pixel, release on the last.
    void drag(const QList<QPoint> &pixels, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&window, button, Qt::NoModifier, pixels.first());
        for (qsizetype i = 1; i < pixels.size(); ++i)
            QTest::mouseMove(&window, pixels[i]);
        QTest::mouseRelease(&window, button, Qt::NoModifier, pixels.last());
    }

    QImage paintedFrom(const Board &board)
    {
        QImage surface = makeBoardSurface();
        paintBoard(surface, window.palette().color(QPalette::Window).rgb(), board,
                   TileSet::forProgram(Program::Editor));
        return surface;
    }

    ScriptedPrompts prompts;
    EditorWindow window;
};

void setCells(Grid &grid, const QList<QPoint> &cells, qint16 code)
{
    for (const QPoint cell : cells)
        grid.set(cell.x(), cell.y(), code);
}

} // namespace

class TestEditorMouse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellUnderPixel_data();
    void cellUnderPixel();
    void lineWalk_data();
    void lineWalk();
    void strokeFollowsItsButton();

    void clickPaintsLikeEnter_data();
    void clickPaintsLikeEnter();
    void dragPaintsEveryCellCrossed_data();
    void dragPaintsEveryCellCrossed();
    void ringAndOutsideDoNothing_data();
    void ringAndOutsideDoNothing();
    void keysWorkStraightAfterAClick();
    void pressOnTheBoardTakesTheKeys_data();
    void pressOnTheBoardTakesTheKeys();
    void pressFinishesTheTitleBeingTyped();
    void releaseTakenByAPopupEndsTheStroke();
    void drawnLevelPlaysWhereItWasClicked();
    void shiftDragDrawsAStraightLine_data();
    void shiftDragDrawsAStraightLine();
    void ctrlClickFillsTheArea_data();
    void ctrlClickFillsTheArea();
};

void TestEditorMouse::cellUnderPixel_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("onBoard");
    QTest::addColumn<QPoint>("cell");

    // The tile of cell (x, y) begins at pixel x * 16 + 17 (255 twips and 240 a cell).
    QTest::newRow("board corner") << QPoint(17, 17) << true << QPoint(0, 0);
    QTest::newRow("one pixel before the corner") << QPoint(16, 17) << false << QPoint();
    QTest::newRow("last pixel of cell 0") << QPoint(32, 32) << true << QPoint(0, 0);
    QTest::newRow("first pixel of cell 1") << QPoint(33, 33) << true << QPoint(1, 1);
    QTest::newRow("centre of 5, 7") << cellCentre(5, 7) << true << QPoint(5, 7);
    QTest::newRow("last pixel of the board") << QPoint(320, 320) << true << QPoint(18, 18);
    QTest::newRow("one pixel past the board") << QPoint(321, 100) << false << QPoint();
    QTest::newRow("far left of the window") << QPoint(-40, 100) << false << QPoint();
}

void TestEditorMouse::cellUnderPixel()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, onBoard);
    QFETCH(QPoint, cell);

    const std::optional<QPoint> found = boardCellAt(pixel);
    QCOMPARE(found.has_value(), onBoard);
    if (onBoard)
        QCOMPARE(*found, cell);
}

void TestEditorMouse::lineWalk_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QList<QPoint>>("expected"); // empty: only the walk's rules are checked

    QTest::newRow("within one cell") << cellCentre(4, 4) << cellCentre(4, 4) + QPoint(5, -6)
                                     << QList<QPoint>{{4, 4}};
    QTest::newRow("ten cells right in one jump") << cellCentre(2, 3) << cellCentre(12, 3) << row(3, 2, 12);
    QTest::newRow("leftwards") << cellCentre(9, 6) << cellCentre(5, 6) << row(6, 9, 5);
    QTest::newRow("through a corner exactly: the column first")
        << cellCentre(2, 2) << cellCentre(4, 4)
        << QList<QPoint>{{2, 2}, {3, 2}, {3, 3}, {4, 3}, {4, 4}};
    QTest::newRow("shallow slope") << cellCentre(1, 1) << cellCentre(9, 3)
                                   << QList<QPoint>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}, {5, 2},
                                                    {6, 2}, {7, 2}, {7, 3}, {8, 3}, {9, 3}};
    QTest::newRow("steep, upwards") << cellCentre(3, 17) << cellCentre(5, 2) << QList<QPoint>{};
    QTest::newRow("out of the board and back") << cellCentre(1, 9) << QPoint(-60, 150) << QList<QPoint>{};
    QTest::newRow("corner to corner of the screen") << QPoint(0, 0) << QPoint(1919, 1079) << QList<QPoint>{};
}

void TestEditorMouse::lineWalk()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QList<QPoint>, expected);

    const QList<QPoint> cells = cellsAlong(from, to);
    if (!expected.isEmpty())
        QCOMPARE(cells, expected);

    // From the cell of one end to the cell of the other, through side neighbours, each cell once.
    const auto cellOf = [](QPoint pixel) {
        return QPoint(int(std::floor((pixel.x() - 17) / 16.0)), int(std::floor((pixel.y() - 17) / 16.0)));
    };
    QCOMPARE(cells.first(), cellOf(from));
    QCOMPARE(cells.last(), cellOf(to));
    const QPoint span = cellOf(to) - cellOf(from);
    QCOMPARE(cells.size(), qAbs(span.x()) + qAbs(span.y()) + 1);
    QSet<QPoint> seen;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QVERIFY2(!seen.contains(cells[i]), "a cell visited twice");
        seen.insert(cells[i]);
        if (i > 0)
            QCOMPARE((cells[i] - cells[i - 1]).manhattanLength(), 1);
    }
    // Every cell lies on the line: its square comes within half a pixel of the segment. The line's
    // points, sampled finely, each fall in a listed cell.
    for (int k = 0; k <= 4000; ++k) {
        const double t = k / 4000.0;
        const QPointF p = QPointF(from) + 0.5 * QPointF(1, 1) + t * QPointF(to - from);
        const QPoint cell(int(std::floor((p.x() - 17) / 16.0)), int(std::floor((p.y() - 17) / 16.0)));
        QVERIFY2(seen.contains(cell), qPrintable(QStringLiteral("line passes %1, %2 unlisted").arg(cell.x()).arg(cell.y())));
    }
}

void TestEditorMouse::strokeFollowsItsButton()
{
    MouseStroke stroke;
    // Off the board: no stroke begins, so a later move paints nothing either.
    QVERIFY(stroke.press(Qt::LeftButton, QPoint(5, 5)).isEmpty());
    QVERIFY(!stroke.action());
    QVERIFY(stroke.moveTo(cellCentre(4, 4)).isEmpty());

    // On the ring: nothing painted there, but the stroke goes on into the ring.
    QVERIFY(stroke.press(Qt::LeftButton, cellCentre(0, 4)).isEmpty());
    QCOMPARE(stroke.action(), std::optional(StrokeAction::Paint));
    QCOMPARE(stroke.moveTo(cellCentre(3, 4)), row(4, 1, 3));

    // The other button neither begins a stroke of its own nor ends this one.
    QVERIFY(stroke.press(Qt::RightButton, cellCentre(8, 8)).isEmpty());
    stroke.release(Qt::RightButton);
    QCOMPARE(stroke.action(), std::optional(StrokeAction::Paint));
    QVERIFY(stroke.moveTo(cellCentre(3, 4) + QPoint(3, 3)).isEmpty()); // same cell: nothing new
    stroke.release(Qt::LeftButton);
    QVERIFY(!stroke.action());
    QVERIFY(stroke.moveTo(cellCentre(9, 9)).isEmpty());

    QCOMPARE(stroke.press(Qt::RightButton, cellCentre(17, 17)), QList<QPoint>{QPoint(17, 17)});
    QCOMPARE(stroke.action(), std::optional(StrokeAction::Clear));
    QVERIFY(stroke.press(Qt::MiddleButton, cellCentre(5, 5)).isEmpty());
}

void TestEditorMouse::clickPaintsLikeEnter_data()
{
    QTest::addColumn<Qt::Key>("brushKey");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<qint16>("code");
    QTest::addColumn<qint16>("waveMark"); // 0: Wave unchanged

    QTest::newRow("wall") << Qt::Key_1 << QPoint(5, 9) << CellWall << qint16(0);
    QTest::newRow("concrete at the far corner") << Qt::Key_3 << QPoint(17, 1) << CellConcrete << qint16(0);
    QTest::newRow("a second finish") << Qt::Key_4 << QPoint(6, 6) << CellFinish << WaveFinishMark;
    QTest::newRow("a second start") << Qt::Key_5 << QPoint(9, 3) << CellStart << WaveStartMark;
}

void TestEditorMouse::clickPaintsLikeEnter()
{
    QFETCH(Qt::Key, brushKey);
    QFETCH(QPoint, cell);
    QFETCH(qint16, code);
    QFETCH(qint16, waveMark);

    // The same cell painted by the keys and by a click.
    QTemporaryDir dir;
    Editor byKeys(QDir(dir.path()));
    byKeys.key(brushKey);
    for (int i = 1; i < cell.x(); ++i)
        byKeys.key(Qt::Key_Right);
    for (int i = 1; i < cell.y(); ++i)
        byKeys.key(Qt::Key_Down);
    byKeys.key(Qt::Key_Return);

    Editor byMouse(QDir(dir.path()));
    byMouse.key(brushKey);
    byMouse.click(cell);

    Board expected = initialBoard();
    expected.Cells.set(cell.x(), cell.y(), code);
    if (waveMark)
        expected.Wave.set(cell.x(), cell.y(), waveMark);
    for (Editor *editor : {&byKeys, &byMouse}) {
        QCOMPARE(editor->window.board().Cells, expected.Cells);
        QCOMPARE(editor->window.board().Wave, expected.Wave);
        QCOMPARE(editor->cursor(), cell);
        QCOMPARE(editor->child<QLineEdit>("txtX")->text(), QString::number(cell.x()));
        QCOMPARE(editor->child<QLineEdit>("txtY")->text(), QString::number(cell.y()));
        QCOMPARE(editor->child("Shape1")->pos(), twipsPoint(markerLeftTwips(cell.x()), markerLeftTwips(cell.y())));
        QCOMPARE(editor->window.boardSurface(), editor->paintedFrom(expected));
    }
}

void TestEditorMouse::dragPaintsEveryCellCrossed_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QList<QPoint>>("pixels");  // the pointer's positions, one event each
    QTest::addColumn<QList<QPoint>>("changed"); // the cells that take the wall (or open floor)
    QTest::addColumn<QPoint>("cursor");

    QTest::newRow("a fast pointer: row 3 from 2 to 12 in one move")
        << Qt::LeftButton << QList<QPoint>{cellCentre(2, 3), cellCentre(12, 3)} << row(3, 2, 12)
        << QPoint(12, 3);
    QTest::newRow("slowly, several events in each cell")
        << Qt::LeftButton
        << QList<QPoint>{cellCentre(4, 8), cellCentre(4, 8) + QPoint(4, 0), cellCentre(5, 8) - QPoint(7, 0),
                         cellCentre(5, 8), cellCentre(6, 8) + QPoint(6, 0)}
        << row(8, 4, 6) << QPoint(6, 8);
    QTest::newRow("diagonal: a staircase without gaps")
        << Qt::LeftButton << QList<QPoint>{cellCentre(2, 2), cellCentre(4, 4)}
        << QList<QPoint>{{2, 2}, {3, 2}, {3, 3}, {4, 3}, {4, 4}} << QPoint(4, 4);
    QTest::newRow("across the ring and off the board, back in")
        << Qt::LeftButton << QList<QPoint>{cellCentre(2, 5), QPoint(-30, cellCentre(0, 5).y()), cellCentre(3, 5)}
        << QList<QPoint>{{1, 5}, {2, 5}, {3, 5}} << QPoint(3, 5);
}

void TestEditorMouse::dragPaintsEveryCellCrossed()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<QPoint>, pixels);
    QFETCH(QList<QPoint>, changed);
    QFETCH(QPoint, cursor);

    QTemporaryDir dir;
    Editor editor(QDir(dir.path()));
    editor.drag(pixels, button);

    Board expected = initialBoard();
    setCells(expected.Cells, changed, CellWall);
    QCOMPARE(editor.window.board().Cells, expected.Cells);
    QCOMPARE(editor.cursor(), cursor);
    QCOMPARE(editor.window.boardSurface(), editor.paintedFrom(expected));

    // The right button drags open floor through the same cells.
    editor.drag(pixels, Qt::RightButton);
    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
    QCOMPARE(editor.window.boardSurface(), editor.paintedFrom(initialBoard()));
    QCOMPARE(editor.cursor(), cursor);
}

void TestEditorMouse::ringAndOutsideDoNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("pixel");

    QTest::newRow("left on the top ring") << Qt::LeftButton << cellCentre(6, 0);
    QTest::newRow("left on the right ring") << Qt::LeftButton << cellCentre(18, 9);
    QTest::newRow("right on a ring corner") << Qt::RightButton << cellCentre(0, 18);
    QTest::newRow("left below the board") << Qt::LeftButton << QPoint(cellCentre(5, 5).x(), 330);
    QTest::newRow("right left of the board") << Qt::RightButton << QPoint(8, cellCentre(5, 5).y());
    QTest::newRow("left between board and panel") << Qt::LeftButton << twipsPoint(5000, 2000);
}

void TestEditorMouse::ringAndOutsideDoNothing()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, pixel);

    QTemporaryDir dir;
    Editor editor(QDir(dir.path()));
    editor.key(Qt::Key_Right);
    QTest::mouseClick(&editor.window, button, Qt::NoModifier, pixel);
    // And a drag from there along the outside of the ring.
    editor.drag({pixel, pixel + QPoint(0, 1), pixel + QPoint(1, 1)}, button);

    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
    QCOMPARE(editor.cursor(), QPoint(2, 1));
    QCOMPARE(QApplication::focusWidget(), editor.child("Picture1"));
}

void TestEditorMouse::keysWorkStraightAfterAClick()
{
    QTemporaryDir dir;
    Editor editor(QDir(dir.path()));
    QWidget *keyField = editor.child("Picture1");
    QCOMPARE(QApplication::focusWidget(), keyField);

    editor.click(QPoint(8, 8));
    QCOMPARE(QApplication::focusWidget(), keyField);
    editor.drag({cellCentre(3, 12), cellCentre(3, 15)}, Qt::RightButton);
    QCOMPARE(QApplication::focusWidget(), keyField);

    // "2", an arrow and Enter go on from the clicked cell.
    editor.click(QPoint(10, 4));
    editor.key(Qt::Key_2);
    editor.key(Qt::Key_Down);
    editor.key(Qt::Key_Return);
    QCOMPARE(editor.cursor(), QPoint(10, 5));
    QCOMPARE(editor.window.board().Cells.at(10, 5), CellWhiteWall);
    QVERIFY(editor.child<QRadioButton>("Option1(1)")->isChecked());
    editor.key(Qt::Key_Space);
    QCOMPARE(editor.window.board().Cells.at(10, 5), CellPath);

}

void TestEditorMouse::pressOnTheBoardTakesTheKeys_data()
{
    QTest::addColumn<QString>("focus"); // where the keyboard is before the press; empty: as the window opened
    QTest::addColumn<QPoint>("pressed"); // the pixel pressed with the left button
    QTest::addColumn<QStringList>("keys"); // then typed, each to whatever holds the focus
    QTest::addColumn<QString>("cells"); // against the initial board, the press's own cell included
    QTest::addColumn<QPoint>("cursor");

    // The wall brush is on. Before, Enter clicked «X» and ended the editor; Right moved the focus to
    // «Сброс», and Enter then wiped the board.
    QTest::newRow("opened, a cell pressed, Enter") << "" << cellCentre(6, 6) << QStringList{"Enter"} << "6,6=255"
                                                   << QPoint(6, 6);
    QTest::newRow("opened, a cell pressed, Right, Enter")
        << "" << cellCentre(6, 6) << QStringList{"Right", "Enter"} << "6,6=255 7,6=255" << QPoint(7, 6);
    QTest::newRow("after «Сброс» was clicked, Space makes floor")
        << "cmdRestart" << cellCentre(3, 4) << QStringList{"Down", "Enter", "Space"} << "3,4=255" << QPoint(3, 5);
    QTest::newRow("from the x box, a digit chooses the brush")
        << "txtX" << cellCentre(9, 2) << QStringList{"3", "Left", "Enter"} << "9,2=255 8,2=253" << QPoint(8, 2);
    QTest::newRow("a press on the ring draws nothing but takes the keys")
        << "cmdSearch" << cellCentre(0, 5) << QStringList{"Down", "Enter"} << "1,2=255" << QPoint(1, 2);
    QTest::newRow("beside the board: the focus stays on «X»")
        << "" << twipsPoint(5000, 2000) << QStringList{"Right"} << "" << QPoint(1, 1);
}

// A press on the board gives the key field the keyboard, from wherever it was, so that the keys go on
// from the cell just drawn.
void TestEditorMouse::pressOnTheBoardTakesTheKeys()
{
    QFETCH(QString, focus);
    QFETCH(QPoint, pressed);
    QFETCH(QStringList, keys);
    QFETCH(QString, cells);
    QFETCH(QPoint, cursor);

    QTemporaryDir dir;
    Editor editor(QDir(dir.path()));
    QWidget *start = editor.child<QWidget>("cmdExit");
    if (!focus.isEmpty()) {
        start = editor.window.findChild<QWidget *>(focus);
        QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, start->rect().center() - QPoint(2, 0));
        if (auto *box = qobject_cast<QLineEdit *>(start))
            box->setText(QStringLiteral("1"));
    } else {
        start->setFocus(Qt::OtherFocusReason); // as the window opens
    }
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::mouseClick(&editor.window, Qt::LeftButton, Qt::NoModifier, pressed);
    const bool onBoard = boardCellAt(pressed).has_value();
    QCOMPARE(QApplication::focusWidget(), onBoard ? editor.child("Picture1") : start);
    static const QHash<QString, Qt::Key> named = {{"Enter", Qt::Key_Return}, {"Right", Qt::Key_Right},
                                                  {"Left", Qt::Key_Left},    {"Down", Qt::Key_Down},
                                                  {"Space", Qt::Key_Space},  {"3", Qt::Key_3}};
    for (const QString &key : keys)
        QTest::keyClick(QApplication::focusWidget(), named.value(key));

    QVERIFY(editor.window.isVisible());
    Board expected = initialBoard();
    for (const QString &change : cells.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList place = change.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
        expected.Cells.set(place[0].toInt(), place[1].toInt(), qint16(change.section(QLatin1Char('='), 1).toInt()));
    }
    QCOMPARE(editor.window.board().Cells, expected.Cells);
    QCOMPARE(editor.cursor(), cursor);
    QCOMPARE(editor.window.boardSurface(), editor.paintedFrom(expected));
}

// A title being typed when the board is pressed is finished there, as a step of its own: the stroke
// undone first, then the title.
void TestEditorMouse::pressFinishesTheTitleBeingTyped()
{
    QTemporaryDir dir;
    Editor editor(QDir(dir.path()));
    QLineEdit *title = editor.child<QLineEdit>("txtVal");
    QTest::mouseClick(title, Qt::LeftButton);
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Second"));
    QCOMPARE(QApplication::focusWidget(), title);
    editor.drag({cellCentre(11, 11), cellCentre(13, 11)});
    QCOMPARE(QApplication::focusWidget(), editor.child("Picture1"));
    QCOMPARE(editor.window.undoStack()->count(), 2);

    editor.window.undoStep();
    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
    QCOMPARE(title->text(), QStringLiteral("Second"));
    editor.window.undoStep();
    QCOMPARE(title->text(), QStringLiteral("Безымянный левел"));
}

// A popup can take the release of a stroke's button: the window next sees the pointer with another
// button held, and the stroke is over; nothing is painted along the way.
void TestEditorMouse::releaseTakenByAPopupEndsTheStroke()
{
    QTemporaryDir dir;
    Editor editor(QDir(dir.path()));
    const auto send = [&](QEvent::Type type, QPoint cell, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint pixel = cellCentre(cell.x(), cell.y());
        QMouseEvent event(type, QPointF(pixel), QPointF(editor.window.mapToGlobal(pixel)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&editor.window, &event);
    };
    send(QEvent::MouseButtonPress, {3, 5}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::LeftButton);
    // The left release went to a popup; back on the board, the right button is pressed and dragged.
    send(QEvent::MouseButtonPress, {8, 8}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {8, 10}, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {8, 10}, Qt::RightButton, Qt::NoButton);

    Board expected = initialBoard();
    setCells(expected.Cells, row(5, 3, 5), CellWall);
    QCOMPARE(editor.window.board().Cells, expected.Cells);
    QCOMPARE(editor.cursor(), QPoint(5, 5));
    QCOMPARE(editor.window.boardSurface(), editor.paintedFrom(expected));

    // The next press begins a stroke of its own, with its own button.
    send(QEvent::MouseButtonPress, {4, 5}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {4, 5}, Qt::RightButton, Qt::NoButton);
    expected.Cells.set(4, 5, CellPath);
    QCOMPARE(editor.window.board().Cells, expected.Cells);
}

void TestEditorMouse::drawnLevelPlaysWhereItWasClicked()
{
    GameStand stand;
    Editor editor(QDir(stand.dir.path()));
    // A wall across row 9 with a gap at x = 17, the start moved to (4, 4), the finish to (12, 14).
    editor.drag({cellCentre(1, 9), cellCentre(16, 9)});
    editor.click(QPoint(1, 1), Qt::RightButton);
    editor.key(Qt::Key_5);
    editor.click(QPoint(4, 4));
    editor.click(QPoint(17, 17), Qt::RightButton);
    editor.key(Qt::Key_4);
    editor.click(QPoint(12, 14));

    const QString path = stand.path(QStringLiteral("Level1"));
    editor.prompts.fileAnswers = {FileChoice{false, path}};
    QTest::mouseClick(editor.child<QPushButton>("Save"), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(path));

    GameWindow &game = stand.start();
    const Grid &cells = game.session().board().Cells;
    for (int x = 1; x <= 16; ++x)
        QCOMPARE(cells.at(x, 9), CellWall);
    QCOMPARE(cells.at(17, 9), CellPath);
    QCOMPARE(cells.at(1, 1), CellPath);
    QCOMPARE(cells.at(4, 4), CellStart);
    QCOMPARE(cells.at(17, 17), CellPath);
    QCOMPARE(cells.at(12, 14), CellFinish);
    QCOMPARE(cells, editor.window.board().Cells);
    QCOMPARE(stand.avatar(), QPoint(4, 4));

    // Played: along row 4 to the gap, down through it and to the finish completes the level.
    stand.window->show();
    for (int i = 0; i < 13; ++i)
        stand.key(Qt::Key_Right);
    for (int i = 0; i < 10; ++i)
        stand.key(Qt::Key_Down);
    QCOMPARE(stand.avatar(), QPoint(17, 14));
    QCOMPARE(stand.prompts.beeps(), 0);
    for (int i = 0; i < 5; ++i)
        stand.key(Qt::Key_Left);
    const QList<PromptCall> messages = stand.prompts.ofKind(PromptCall::Message);
    QVERIFY(std::any_of(messages.begin(), messages.end(),
                        [](const PromptCall &call) { return call.title == QStringLiteral("You Win!"); }));
}

void TestEditorMouse::shiftDragDrawsAStraightLine_data()
{
    QTest::addColumn<QList<QPoint>>("pixels"); // the pointer's positions with Shift held, one event each
    QTest::addColumn<QList<QPoint>>("line");   // the cells that take the wall, and nothing else
    QTest::addColumn<QPoint>("cursor");

    QTest::newRow("along the row") << QList<QPoint>{cellCentre(3, 5), cellCentre(12, 7)} << row(5, 3, 12)
                                   << QPoint(12, 5);
    QTest::newRow("along the column, upwards")
        << QList<QPoint>{cellCentre(8, 14), cellCentre(6, 4)}
        << QList<QPoint>{{8, 14}, {8, 13}, {8, 12}, {8, 11}, {8, 10}, {8, 9}, {8, 8}, {8, 7}, {8, 6}, {8, 5}, {8, 4}}
        << QPoint(8, 4);
    // The line follows the pointer: what it drew on the way and took back leaves nothing behind.
    QTest::newRow("the pointer wanders, the last line stays")
        << QList<QPoint>{cellCentre(5, 5), cellCentre(5, 12), cellCentre(9, 11), cellCentre(14, 6), cellCentre(9, 6)}
        << row(5, 5, 9) << QPoint(9, 5);
    QTest::newRow("past the ring and off the board: up to the ring")
        << QList<QPoint>{cellCentre(4, 9), QPoint(2000, cellCentre(0, 9).y())} << row(9, 4, 17) << QPoint(17, 9);
    QTest::newRow("a press without a move: the press cell") << QList<QPoint>{cellCentre(6, 6)}
                                                            << QList<QPoint>{{6, 6}} << QPoint(6, 6);
}

// Shift and a drag paint a straight line from the press cell; the right button clears one. One undo step
// takes the whole line back, and the kept board holds it within the keeping's delay.
void TestEditorMouse::shiftDragDrawsAStraightLine()
{
    QFETCH(QList<QPoint>, pixels);
    QFETCH(QList<QPoint>, line);
    QFETCH(QPoint, cursor);

    QTemporaryDir dir;
    Editor editor(QDir(dir.path()));
    editor.window.keepDelayMs = 50;
    const int steps = editor.window.undoStack()->count();
    QTest::mousePress(&editor.window, Qt::LeftButton, Qt::ShiftModifier, pixels.first());
    for (qsizetype i = 1; i < pixels.size(); ++i)
        QTest::mouseMove(&editor.window, pixels[i]);
    QTest::mouseRelease(&editor.window, Qt::LeftButton, Qt::ShiftModifier, pixels.last());

    Board expected = initialBoard();
    setCells(expected.Cells, line, CellWall);
    QCOMPARE(editor.window.board().Cells, expected.Cells);
    QCOMPARE(editor.window.boardSurface(), editor.paintedFrom(expected));
    QCOMPARE(editor.cursor(), cursor);
    QCOMPARE(editor.window.undoStack()->count(), steps + 1);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.window.keptPath().isEmpty(), 2000);
    QCOMPARE(readKeptBoard(editor.window.keptPath()).board.cells, expected.Cells);

    // The right button with Shift clears the same line back to floor, as one more step.
    QTest::mousePress(&editor.window, Qt::RightButton, Qt::ShiftModifier, pixels.first());
    for (qsizetype i = 1; i < pixels.size(); ++i)
        QTest::mouseMove(&editor.window, pixels[i]);
    QTest::mouseRelease(&editor.window, Qt::RightButton, Qt::ShiftModifier, pixels.last());
    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
    QCOMPARE(editor.window.undoStack()->count(), steps + 2);

    editor.window.undoStep();
    QCOMPARE(editor.window.board().Cells, expected.Cells);
    editor.window.undoStep();
    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
    QCOMPARE(editor.window.boardSurface(), editor.paintedFrom(initialBoard()));
}

void TestEditorMouse::ctrlClickFillsTheArea_data()
{
    QTest::addColumn<QList<QPoint>>("walls");  // drawn first, as walls
    QTest::addColumn<int>("brush");            // 1 to 5
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("clicked");
    QTest::addColumn<int>("changed");          // cells that change

    QList<QPoint> box;
    for (int k = 3; k <= 7; ++k)
        box << QPoint(k, 3) << QPoint(k, 7) << QPoint(3, k) << QPoint(7, k);
    // The floor inside a box of wall, 3 x 3 cells, and nothing beyond it.
    QTest::newRow("the floor inside a box, concrete") << box << 3 << Qt::LeftButton << QPoint(5, 5) << 9;
    // All floor of the board joined to the clicked cell: everything inside the ring but the start, the
    // finish and the box with its inside.
    QTest::newRow("the floor outside the box, white wall") << box << 2 << Qt::LeftButton << QPoint(10, 10)
                                                          << 17 * 17 - 2 - 25;
    // The box's wall, cleared to floor by the right button: its 16 cells, joined side by side.
    QTest::newRow("the box's wall, cleared") << box << 1 << Qt::RightButton << QPoint(3, 3) << 16;
    QTest::newRow("the same kind as the brush: nothing") << box << 1 << Qt::LeftButton << QPoint(7, 5) << 0;
    QTest::newRow("on the ring: nothing") << box << 3 << Qt::LeftButton << QPoint(0, 5) << 0;
}

// Ctrl and a click fill the connected area of the clicked cell's kind with the brush, never the ring, as
// one undo step.
void TestEditorMouse::ctrlClickFillsTheArea()
{
    QFETCH(QList<QPoint>, walls);
    QFETCH(int, brush);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, clicked);
    QFETCH(int, changed);

    QTemporaryDir dir;
    Editor editor(QDir(dir.path()));
    for (const QPoint cell : walls)
        editor.click(cell);
    editor.key(Qt::Key(Qt::Key_0 + brush));
    const Grid before = editor.window.board().Cells;
    const int steps = editor.window.undoStack()->count();
    QTest::mouseClick(&editor.window, button, Qt::ControlModifier, cellCentre(clicked.x(), clicked.y()));

    const Grid after = editor.window.board().Cells;
    const qint16 code = button == Qt::RightButton ? CellPath : Brushes[size_t(brush - 1)].code;
    int differ = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (after.at(x, y) == before.at(x, y))
                continue;
            ++differ;
            QVERIFY(insideRing(QPoint(x, y)));
            QCOMPARE(before.at(x, y), before.at(clicked.x(), clicked.y()));
            QCOMPARE(after.at(x, y), code);
        }
    }
    QCOMPARE(differ, changed);
    QCOMPARE(editor.window.undoStack()->count(), steps + (changed > 0 ? 1 : 0));
    Board shown;
    shown.Cells = after;
    QCOMPARE(editor.window.boardSurface(), editor.paintedFrom(shown));
    if (changed > 0) {
        editor.window.undoStep();
        QCOMPARE(editor.window.board().Cells, before);
    }
}

QTEST_MAIN(TestEditorMouse)
#include "test_editor_mouse.moc"
