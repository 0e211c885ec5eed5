// SPDX-License-Identifier: MIT
// The editor window driven by real key presses: the cursor, the brushes, Enter as the default button,
// the board clearing and the reset.
#include "boardplaces.h"
#include "editorwindow.h"
#include "levelfile.h"
#include "painter.h"
#include "pictures.h"
#include "scriptedprompts.h"
#include "twips.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace brumlo;

namespace {

// Runs the real editor window under Qt Test and checks it through its controls, its board data and
// its pixels. Each test builds an Editor, which gives it a window of its own on a temporary folder
// with scripted answers in place of dialogs, so no state passes from one test or data row to the
// next. Input goes in as clicks and key events. Results are read back from child controls found by
// object name, from board(), and from grabbed images. Expected boards are built from
// initialBoard() plus a short list of changes, and expected pictures are painted from those cells.
struct Editor
{
    // The order of these members matters: the window is built last because its initializer uses
    // prompts and dir, and it is destroyed first, before either of them goes away.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    EditorWindow window{prompts, QDir(dir.path())};

    Editor()
    {
        // The load handler is called by hand before the window is shown, so the tests see the
        // state it sets up. The activation wait is needed because QApplication::focusWidget() is
        // null while no window of the program is active. A timeout only warns, so on such a
        // desktop the focus checks are the ones to suspect.
        window.Form_Load();
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("editor window did not become active");
    }

    template <typename T> T *child(const QString &name)
    {
        // qFatal ends the whole test program, so callers can use the result without a null check.
        // A control that exists under this name but has another class than T counts as missing
        // too.
        T *found = window.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // The cursor is read from the two scroll bars, x from HScroll1 and y from VScroll1. Both count
    // from 1, so a new window gives (1, 1).
    QPoint cursor() { return {child<QScrollBar>("HScroll1")->value(), child<QScrollBar>("VScroll1")->value()}; }

    void clickKeyField() { QTest::mouseClick(child<QWidget>("Picture1"), Qt::LeftButton); }

    // Keys as a person types them into the key field: "Right*4" repeats a key, "Shift+1" and "Keypad1"
    // carry their modifiers, "Enter" is the Return key.
    void type(const QStringList &keys)
    {
        QWidget *field = child<QWidget>("Picture1");
        for (const QString &token : keys) {
            QString name = token;
            int times = 1;
            // "Right*4" has its star at 5, so the name becomes "Right" and the count 4. A count of
            // 0 presses nothing, which lets a test write "Right*0" for a cursor that is already in
            // place. A star at position 0 is not taken as a separator.
            if (const qsizetype star = token.indexOf(QLatin1Char('*')); star > 0) {
                name = token.left(star);
                times = token.mid(star + 1).toInt();
            }
            for (int i = 0; i < times; ++i)
                pressKey(field, name);
        }
    }

    // Turns one name into one press and release, sent straight to the given widget. A name it does
    // not know stops the program, so a misspelt key in a data row cannot pass for a key that has
    // no effect.
    static void pressKey(QWidget *field, const QString &name)
    {
        static const QHash<QString, Qt::Key> arrows = {
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down},
            {"Space", Qt::Key_Space}, {"Enter", Qt::Key_Return}, {"C", Qt::Key_C}};
        // Named keys are looked up first, then the two keys with modifiers, then plain digits,
        // where "4" becomes Key_0 + 4. Shift+1 goes out as the exclamation mark because that is
        // the key code Qt reports for it on a US layout. The keypad's 1 has the same code as the
        // ordinary 1 and differs only in its modifier.
        if (arrows.contains(name))
            QTest::keyClick(field, arrows.value(name));
        else if (name == QLatin1String("Shift+1"))
            QTest::keyClick(field, Qt::Key_Exclam, Qt::ShiftModifier);
        else if (name == QLatin1String("Keypad1"))
            QTest::keyClick(field, Qt::Key_1, Qt::KeypadModifier);
        else if (name.size() == 1 && name.at(0).isDigit())
            QTest::keyClick(field, Qt::Key(Qt::Key_0 + name.at(0).digitValue()));
        else
            qFatal("unknown key %s", qPrintable(name));
    }

    // What the board looks like painted from these cells.
    QImage paintedFrom(const Board &board)
    {
        // The board is painted afresh from the cells on the window's own background colour.
        // Comparing this with the window's surface shows a cell whose picture no longer matches
        // its code.
        QImage surface = makeBoardSurface();
        paintBoard(surface, window.palette().color(QPalette::Window).rgb(), board,
                   TileSet::forProgram(Program::Editor));
        return surface;
    }
};

// Counts from index 0 and not from 1, where the cursor starts, so a code that strayed into row or
// column 0 is counted too. Each comparison adds 1 or 0.
int countCells(const Grid &cells, qint16 code)
{
    int count = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y)
            count += cells.at(x, y) == code;
    }
    return count;
}

// "x,y=code x,y=code" applied to a grid.
void applyChanges(Grid &grid, const QString &changes)
{
    // "9,3=111" splits at the equals sign into "9,3" and "111", then at the comma, and sets x 9, y
    // 3 to 111. Skipping empty parts makes an empty string mean no changes; without it the split
    // would yield one empty entry, and reading its second coordinate would run past the list.
    for (const QString &change : changes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList place = change.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
        grid.set(place[0].toInt(), place[1].toInt(), qint16(change.section(QLatin1Char('='), 1).toInt()));
    }
}

// The contrast of two colours as the accessibility guidelines count it: from 1 (the same) to 21.
double contrast(QColor a, QColor b)
{
    // Each channel is turned from its sRGB value into linear light before the weighted sum,
    // because equal steps in sRGB are not equal steps in light. The weights add up to 1, so white
    // has luminance 1 and black 0.
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger value on top makes the order of the arguments irrelevant. White on black
    // gives (1 + 0.05) / (0 + 0.05) = 21, and the 0.05 also keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Qt Test runs these slots by name. A slot with a matching _data partner runs once for each row of
// that table, and QFETCH reads the row's columns by the names given there.
class TestEditorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cursorStopsAtTheEdges_data();
    void cursorStopsAtTheEdges();
    void heldRightArrowStopsAt17();
    void keysPaintTheBoard_data();
    void keysPaintTheBoard();
    void enterClicksTheDefaultButton_data();
    void enterClicksTheDefaultButton();
    void resetAfterLoadKeepsTitlePathAndCaption();
    void designLayout_data();
    void designLayout();
    void designLook();
    void tabOrder();
    void selectedBrushStandsOut_data();
    void selectedBrushStandsOut();
    void cursorFrameStandsOutOnEveryTile_data();
    void cursorFrameStandsOutOnEveryTile();
};

void TestEditorWindow::cursorStopsAtTheEdges_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QPoint>("to");

    // The first four rows press against an edge and expect no move. The last two start one cell
    // short, so a limit set one too low would show up as well.
    QTest::newRow("left at x = 1") << QPoint(1, 9) << "Left" << QPoint(1, 9);
    QTest::newRow("up at y = 1") << QPoint(9, 1) << "Up" << QPoint(9, 1);
    QTest::newRow("right at x = 17") << QPoint(17, 9) << "Right" << QPoint(17, 9);
    QTest::newRow("down at y = 17") << QPoint(9, 17) << "Down" << QPoint(9, 17);
    QTest::newRow("right short of the edge") << QPoint(16, 9) << "Right" << QPoint(17, 9);
    QTest::newRow("up short of the edge") << QPoint(9, 2) << "Up" << QPoint(9, 1);
}

void TestEditorWindow::cursorStopsAtTheEdges()
{
    QFETCH(QPoint, from);
    QFETCH(QString, key);
    QFETCH(QPoint, to);

    Editor editor;
    editor.clickKeyField();
    // The cursor starts at (1, 1), so reaching x takes x - 1 presses: 16 for column 17 and none
    // for column 1. The check that follows makes sure that the key under test starts from the
    // intended cell.
    editor.type({QStringLiteral("Right*%1").arg(from.x() - 1), QStringLiteral("Down*%1").arg(from.y() - 1)});
    QCOMPARE(editor.cursor(), from);

    editor.type({key});
    QCOMPARE(editor.cursor(), to);
    // The same position has to show in the scroll bars, the two text boxes and the frame. The
    // board is compared as well, because moving the cursor must not paint.
    QCOMPARE(editor.child<QLineEdit>("txtX")->text(), QString::number(to.x()));
    QCOMPARE(editor.child<QLineEdit>("txtY")->text(), QString::number(to.y()));
    QCOMPARE(editor.child<QWidget>("Shape1")->pos(), framePlace(to.x(), to.y()));
    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
}

void TestEditorWindow::heldRightArrowStopsAt17()
{
    Editor editor;
    editor.clickKeyField();
    QWidget *field = editor.child<QWidget>("Picture1");
    // A held key: one press, then the platform's repeats, then one release.
    for (int i = 0; i < 25; ++i) {
        // Only the first press is marked as a real one and the rest as repeats, which
        // QTest::keyClick cannot express. After the eighth press, i = 7, the cursor has gone from
        // 1 to 9. All 25 would lead to 26, so the final 17 comes from the edge and not from
        // running out of presses.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(field, &press);
        if (i == 7)
            QCOMPARE(editor.cursor().x(), 9); // cell by cell, not in jumps
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(field, &release);

    QCOMPARE(editor.cursor(), QPoint(17, 1));
    QCOMPARE(editor.child<QLineEdit>("txtX")->text(), QStringLiteral("17"));
    QCOMPARE(editor.child<QWidget>("Shape1")->pos(), framePlace(17, 1));
}

void TestEditorWindow::keysPaintTheBoard_data()
{
    QTest::addColumn<QStringList>("keys");
    // Both change lists use the form that applyChanges() reads, and an empty one means that the
    // grid must equal the initial one. Key n turns on option button n - 1, so the brush column
    // holds 3 after key 4.
    QTest::addColumn<QString>("cellChanges"); // against the initial board
    QTest::addColumn<QString>("waveChanges");
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("finishes");
    QTest::addColumn<int>("brush"); // the option button left on

    // Four steps from 1 lead to 5 on each axis. A painted finish writes 222 to the cell and 9999
    // to the wave grid, and the initial finish stays, which makes two.
    QTest::newRow("4 and Enter at 5,5: a second finish")
        << QStringList{"Right*4", "Down*4", "4", "Enter"} << "5,5=222" << "5,5=9999" << 1 << 2 << 3;
    QTest::newRow("5 and Enter at 9,3: a second start")
        << QStringList{"Right*8", "Down*2", "5", "Enter"} << "9,3=111" << "9,3=8888" << 2 << 1 << 4;
    QTest::newRow("Space on the start: no start left")
        << QStringList{"Space"} << "1,1=0" << "" << 0 << 1 << 0;
    // Space empties the cell, so the cells are back to the initial board, but the mark in the wave
    // grid stays behind. The two grids can therefore disagree, and both are compared.
    QTest::newRow("Space on a painted finish keeps its wave mark")
        << QStringList{"Right", "4", "Enter", "Space"} << "" << "2,1=9999" << 1 << 1 << 3;
    // The first two Enters put walls on 1,1 and 17,17, and the moves of 13 then lead from 17 to 4.
    // C brings both corners back to their initial codes but leaves the new start at 4,4, hence two
    // starts and one finish.
    QTest::newRow("C after walls on both corners, start at 4,4 stays")
        << QStringList{"Enter", "Right*16", "Down*16", "Enter", "Left*13", "Up*13", "5", "Enter", "C"}
        << "4,4=111" << "" << 2 << 1 << 4; // the clearing also wipes the start's wave mark
    QTest::newRow("brushes 2 and 3 paint white wall and concrete")
        << QStringList{"2", "Right", "Enter", "3", "Right", "Enter"} << "2,1=254 3,1=253" << "" << 1 << 1 << 2;
    // Brush 3 is chosen first because brush 1 is already on in a new window. If Shift+1 were
    // ignored, the cell would come out as 253 and not 255. The keypad row below uses the same
    // trick the other way round.
    QTest::newRow("Shift+1 selects the wall like 1")
        << QStringList{"3", "Shift+1", "Right", "Enter"} << "2,1=255" << "" << 1 << 1 << 0;
    QTest::newRow("keypad 1 does nothing")
        << QStringList{"3", "Keypad1", "Right", "Enter"} << "2,1=253" << "" << 1 << 1 << 2;
}

void TestEditorWindow::keysPaintTheBoard()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, cellChanges);
    QFETCH(QString, waveChanges);
    QFETCH(int, starts);
    QFETCH(int, finishes);
    QFETCH(int, brush);

    Editor editor;
    editor.clickKeyField();
    editor.type(keys);

    // Whole grids are compared and not just the cells named in the row, so a stray change anywhere
    // on the board fails the test. The last check ties the picture to the same cells.
    Board expected = initialBoard();
    applyChanges(expected.Cells, cellChanges);
    applyChanges(expected.Wave, waveChanges);
    const Board &board = editor.window.board();
    QCOMPARE(board.Cells, expected.Cells);
    QCOMPARE(board.Wave, expected.Wave);
    QCOMPARE(countCells(board.Cells, CellStart), starts);
    QCOMPARE(countCells(board.Cells, CellFinish), finishes);
    QVERIFY(editor.child<QRadioButton>(QStringLiteral("Option1(%1)").arg(brush))->isChecked());
    QCOMPARE(editor.window.boardSurface(), editor.paintedFrom(board));
}

void TestEditorWindow::enterClicksTheDefaultButton_data()
{
    QTest::addColumn<QString>("focus"); // empty: the focus as the window opened
    QTest::addColumn<int>("key");
    // The value at cell 1,1 tells which button was clicked: the white wall means the default
    // button painted, open floor means Way ran.
    QTest::addColumn<int>("cellAt11"); // -1: the program has ended

    // The white wall brush is on, the cursor on the start cell.
    QTest::newRow("Enter in the title box") << "txtVal" << int(Qt::Key_Return) << int(CellWhiteWall);
    QTest::newRow("Enter in txtX") << "txtX" << int(Qt::Key_Return) << int(CellWhiteWall);
    QTest::newRow("Enter in txtY") << "txtY" << int(Qt::Key_Return) << int(CellWhiteWall);
    QTest::newRow("keypad Enter in the key field") << "Picture1" << int(Qt::Key_Enter) << int(CellWhiteWall);
    // A focused button answers Enter itself, ahead of the default button, so this row expects the
    // same result as Space and no white wall.
    QTest::newRow("Enter on Way clicks Way") << "Way" << int(Qt::Key_Return) << int(CellPath);
    QTest::newRow("Space on Way clicks Way") << "Way" << int(Qt::Key_Space) << int(CellPath);
    QTest::newRow("Enter right after opening clicks X") << "" << int(Qt::Key_Return) << -1;
    QTest::newRow("Space right after opening clicks X") << "" << int(Qt::Key_Space) << -1;
}

void TestEditorWindow::enterClicksTheDefaultButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, cellAt11);

    Editor editor;
    QWidget *target = editor.child<QWidget>("cmdExit");
    QCOMPARE(QApplication::focusWidget(), target);
    // With no focus named, neither the click nor the brush key is sent, as both could disturb the
    // focus the window opened with. Otherwise key 2 picks the white wall while the cursor stays at
    // 1,1.
    if (!focus.isEmpty()) {
        editor.clickKeyField();
        editor.type({"2"});
        target = editor.child<QWidget>(focus);
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
    }

    QTest::keyClick(target, Qt::Key(key));

    // A closed window has no board worth checking, so the row ends here.
    if (cellAt11 < 0) {
        QVERIFY(!editor.window.isVisible());
        return;
    }
    QVERIFY(editor.window.isVisible());
    QCOMPARE(int(editor.window.board().Cells.at(1, 1)), cellAt11);
    QCOMPARE(QApplication::focusWidget(), target); // the default button takes no focus
}

void TestEditorWindow::resetAfterLoadKeepsTitlePathAndCaption()
{
    Editor editor;
    const QString path = editor.dir.filePath(QStringLiteral("Level1"));
    // The window works on a copy in the temporary folder, so the fixture stays as it is. The
    // answer has to be queued before the click, since the load asks for its file during that
    // click.
    QVERIFY(QFile::copy(QFINDTESTDATA("fixtures/editor/game-record.level"), path));
    editor.prompts.fileAnswers = {FileChoice{false, path}};
    QTest::mouseClick(editor.child<QPushButton>("Command1"), Qt::LeftButton);
    // Without a loaded board that differs from the initial one, the comparisons after the reset
    // would pass even if the reset did nothing.
    QVERIFY(editor.window.board().Cells != initialBoard().Cells);

    editor.clickKeyField();
    // Three steps right lead to (4, 1), and key 3 turns on option button 2. Both differ from what
    // a new window has, so a reset that touched them would be noticed.
    editor.type({"Right*3", "3"});
    QTest::mouseClick(editor.child<QPushButton>("cmdRestart"), Qt::LeftButton);

    QCOMPARE(editor.window.board().Cells, initialBoard().Cells);
    QCOMPARE(editor.window.board().Wave, initialBoard().Wave);
    QCOMPARE(editor.window.boardSurface(), editor.paintedFrom(initialBoard()));
    QCOMPARE(editor.child<QLineEdit>("txtVal")->text(), QStringLiteral("Лабиринт, первый"));
    QCOMPARE(editor.child<QLabel>("Label2")->text(), path);
    QCOMPARE(editor.window.windowTitle(), QStringLiteral("Brumlo - Редактор уровней: Лабиринт, первый"));
    // The reset changes neither the cursor nor the brush.
    QCOMPARE(editor.cursor(), QPoint(4, 1));
    QVERIFY(editor.child<QRadioButton>("Option1(2)")->isChecked());
    QVERIFY(editor.prompts.messageTexts().isEmpty());
}

void TestEditorWindow::designLayout_data()
{
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");

    // The name of each row is also the object name of the control, and designLayout() looks the
    // control up by it. Renaming a row therefore changes what is tested.
    QTest::newRow("Shape1") << "Form1" << QRect(480, 480, 255, 255) << "";
    QTest::newRow("txtVal") << "Form1" << QRect(240, 4800, 4575, 285) << "Безымянный левел";
    QTest::newRow("Label2") << "Form1" << QRect(240, 5160, 8295, 495) << "Путь к файлу";
    for (int k = 0; k < 5; ++k) {
        // The brush rows are 360 twips apart: k = 0 lies at 480 and k = 4 at 1920. designLook()
        // uses the same formula to find the tiles.
        const int top = 480 + 360 * k;
        QTest::addRow("Label1(%d)", k) << "Form1" << QRect(7440, top, 255, 255) << QStringLiteral("(%1)").arg(k + 1);
        QTest::addRow("Option1(%d)", k) << "Form1" << QRect(7680, top, 255, 195) << "";
        QTest::addRow("Image1(%d)", k) << "Form1" << QRect(7920, top, 240, 240) << "";
    }
    QTest::newRow("Frame1") << "Form1" << QRect(5280, 0, 2055, 4815) << "";
    QTest::newRow("Picture1") << "Frame1" << QRect(120, 240, 855, 375) << "";
    QTest::newRow("cmdExit") << "Frame1" << QRect(1080, 240, 855, 375) << "X";
    QTest::newRow("cmdSearch") << "Frame1" << QRect(120, 720, 1215, 615) << "Искать";
    QTest::newRow("txtX") << "Frame1" << QRect(1440, 720, 495, 285) << "1";
    QTest::newRow("txtY") << "Frame1" << QRect(1440, 1080, 495, 285) << "1";
    QTest::newRow("cmdRestart") << "Frame1" << QRect(120, 1440, 1815, 375) << "Сброс";
    QTest::newRow("Save") << "Frame1" << QRect(120, 1920, 1815, 375) << "Сохранить";
    QTest::newRow("Command1") << "Frame1" << QRect(120, 2280, 1815, 375) << "Загрузить";
    QTest::newRow("Way") << "Frame1" << QRect(120, 2760, 1815, 375) << "Путь";
    QTest::newRow("Zabor") << "Frame1" << QRect(120, 3240, 1815, 735) << "Стена (Enter)";
    QTest::newRow("cmdClearMatrix") << "Frame1" << QRect(120, 4080, 1815, 255) << "Clear Matrix 2n3";
    QTest::newRow("Command2") << "Frame1" << QRect(120, 4440, 1815, 255) << "Справка";
}

// Every control where the design puts it, with its text, and shown.
void TestEditorWindow::designLayout()
{
    QFETCH(QString, parentName);
    QFETCH(QRect, twips);
    QFETCH(QString, text);

    Editor editor;
    QWidget *control = editor.child<QWidget>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // The text is read as a property so that one line serves labels, edit boxes and buttons. A
    // widget without such a property gives an invalid value that converts to an empty string,
    // which is what its row expects.
    QCOMPARE(control->property("text").toString(), text);
    QVERIFY(control->isVisible());
}

void TestEditorWindow::designLook()
{
    Editor editor;
    QCOMPARE(editor.window.windowTitle(), QStringLiteral("Brumlo - Редактор уровней"));
    // An equal minimum and maximum mean that the user cannot resize the window.
    QCOMPARE(editor.window.minimumSize(), twipsSize(8595, 5715));
    QCOMPARE(editor.window.maximumSize(), twipsSize(8595, 5715));

    // The title box: black text on yellow.
    auto *title = editor.child<QLineEdit>("txtVal");
    QCOMPARE(title->palette().color(QPalette::Base), QColor(255, 255, 0));
    QCOMPARE(title->palette().color(QPalette::Text), QColor(0, 0, 0));
    // A line edit's alignment also carries a vertical flag, so the mask is needed to compare the
    // horizontal part alone.
    QCOMPARE(title->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // The cursor frame: a one-pixel outline in the frame colour on every edge, the cell's tile inside.
    const QImage shot = editor.window.grab().toImage();
    const QRect frame = twipsRect(480, 480, 255, 255);
    const QColor outline(128, 128, 255);
    // The middle of each side is sampled. QRect's bottom() and right() name the last pixel inside
    // the rectangle, so all four points lie on the outline itself.
    for (const QPoint edge : {QPoint(frame.center().x(), frame.top()), QPoint(frame.center().x(), frame.bottom()),
                              QPoint(frame.left(), frame.center().y()), QPoint(frame.right(), frame.center().y())})
        QCOMPARE(shot.pixelColor(edge), outline);
    QVERIFY(shot.pixelColor(frame.center()) != outline);
    // The grab is in window coordinates and the surface in board coordinates; subtracting
    // BoardOrigin turns the one into the other.
    QCOMPARE(shot.pixelColor(frame.center()), editor.window.boardSurface().pixelColor(frame.center() - BoardOrigin));

    // The brush column shows each brush's tile.
    const QImage tiles[] = {pictures::wall(Program::Editor), pictures::whiteWall(), pictures::beton(),
                            pictures::finish(), pictures::start()};
    for (int k = 0; k < 5; ++k) {
        const QRect place = twipsRect(7920, 480 + 360 * k, 240, 240);
        // Images of different formats never compare equal, so both sides are brought to RGB32
        // first. The tile is scaled to the size of its place for the same reason.
        QCOMPARE(shot.copy(place).convertToFormat(QImage::Format_RGB32),
                 tiles[k].scaled(place.size()).convertToFormat(QImage::Format_RGB32));
    }
}

void TestEditorWindow::tabOrder()
{
    Editor editor;
    QWidget *first = editor.child<QWidget>("cmdExit");
    QCOMPARE(QApplication::focusWidget(), first);
    QStringList order;
    QWidget *widget = first;
    do {
        // The focus chain is a ring of all the window's widgets, including those that Tab passes
        // over. The three conditions keep the ones Tab can reach, which leaves out the disabled
        // brush buttons. The loop tests at its end because it starts on the very widget that stops
        // it.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&editor.window) && widget->isEnabled())
            order.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != first);
    QCOMPARE(order, QStringList({"cmdExit", "cmdRestart", "cmdSearch", "txtX", "txtY", "Way", "Zabor", "Save",
                                 "Command1", "cmdClearMatrix", "Picture1", "Command2", "txtVal", "cmdPlay"}));
}

void TestEditorWindow::selectedBrushStandsOut_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");

    QTest::newRow("Fusion") << "Fusion" << false;
    QTest::newRow("Windows") << "Windows" << false;
    QTest::newRow("Fusion, a dark palette") << "Fusion" << true;
    QTest::newRow("Windows, a dark palette") << "Windows" << true;
}

// The option button of the chosen brush differs from the others in pixels that contrast at least 3 : 1
// with what the others show there; the buttons stay disabled, so the mouse cannot choose a brush.
void TestEditorWindow::selectedBrushStandsOut()
{
    QFETCH(QString, style);
    QFETCH(bool, dark);

    Editor editor;
    std::unique_ptr<QStyle> look(QStyleFactory::create(style));
    QVERIFY(look);
    // Starting from the style's own palette keeps the rows independent of the desktop's colours.
    QPalette palette = look->standardPalette();
    if (dark) {
        palette.setColor(QPalette::Window, QColor(45, 45, 48));
        palette.setColor(QPalette::WindowText, QColor(220, 220, 220));
        palette.setColor(QPalette::Base, QColor(30, 30, 30));
        palette.setColor(QPalette::Text, QColor(220, 220, 220));
        palette.setColor(QPalette::Button, QColor(60, 60, 63));
        palette.setColor(QPalette::ButtonText, QColor(220, 220, 220));
        // The disabled colours have to come after the general ones, because setColor() without a
        // group overwrites all groups. They matter here since the buttons are disabled. This text
        // on this base reaches only about 2.7 : 1, so a mark drawn in just these two colours would
        // miss the 3 : 1 limit.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
        palette.setColor(QPalette::Disabled, QPalette::Base, QColor(45, 45, 48));
    }
    QImage shots[2];
    for (int k = 0; k < 2; ++k) {
        auto *option = editor.child<QRadioButton>(QStringLiteral("Option1(%1)").arg(k));
        // setStyle() does not take ownership, so the style has to outlive its use by the buttons.
        option->setStyle(look.get());
        option->setPalette(palette);
        QVERIFY(!option->isEnabled());
        QCOMPARE(option->isChecked(), k == 0);
        shots[k] = option->grab().toImage();
    }
    // The two pictures are compared pixel by pixel and the strongest difference counts, so one
    // clearly marked pixel is enough. A value of 1 would mean that the buttons look the same.
    double best = 1;
    for (int y = 0; y < shots[0].height(); ++y) {
        for (int x = 0; x < shots[0].width(); ++x)
            best = std::max(best, contrast(shots[0].pixelColor(x, y), shots[1].pixelColor(x, y)));
    }
    // The buttons let go of the style before the check below, which leaves the function when it
    // fails. The style was declared after the editor and so is destroyed first, while the buttons
    // still exist.
    for (int k = 0; k < 2; ++k)
        editor.child<QRadioButton>(QStringLiteral("Option1(%1)").arg(k))->setStyle(nullptr);
    QVERIFY2(best >= 3, qPrintable(QStringLiteral("the chosen brush's mark contrasts %1 : 1").arg(best, 0, 'f', 2)));

    // A click on another brush's button changes nothing.
    QTest::mouseClick(editor.child<QRadioButton>("Option1(2)"), Qt::LeftButton);
    QVERIFY(editor.child<QRadioButton>("Option1(0)")->isChecked());
}

void TestEditorWindow::cursorFrameStandsOutOnEveryTile_data()
{
    QTest::addColumn<int>("code");

    QTest::newRow("open floor") << int(CellPath);
    QTest::newRow("wall") << int(CellWall);
    QTest::newRow("white wall") << int(CellWhiteWall);
    QTest::newRow("concrete") << int(CellConcrete);
    QTest::newRow("finish") << int(CellFinish);
    QTest::newRow("start") << int(CellStart);
}

// On a board of one tile, all round the cursor frame one of its two lines contrasts at least 3 : 1 with
// the board under it; the board itself is painted as ever.
void TestEditorWindow::cursorFrameStandsOutOnEveryTile()
{
    QFETCH(int, code);

    Editor editor;
    Board board = initialBoard();
    // Every cell the cursor can reach gets the same code, start and finish included, so the frame
    // has that one tile on all sides.
    for (int x = 1; x <= 17; ++x) {
        for (int y = 1; y <= 17; ++y)
            board.Cells.set(x, y, qint16(code));
    }
    const QString path = editor.dir.filePath(QStringLiteral("Level1"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(levelFileBytes(board.Cells, QStringLiteral("Одна плитка")));
    }
    editor.prompts.fileAnswers = {FileChoice{false, path}};
    QTest::mouseClick(editor.child<QPushButton>("Command1"), Qt::LeftButton);
    // The load must keep even a board with no start or with one on every cell, otherwise the
    // contrast would be measured on the wrong tile.
    QCOMPARE(editor.window.board().Cells, board.Cells);
    editor.clickKeyField();
    // Seven steps from 1 lead to (8, 8), well away from the edges of the board.
    editor.type({"Right*7", "Down*7"});

    const QImage shot = editor.window.grab().toImage();
    const QImage &surface = editor.window.boardSurface();
    QCOMPARE(surface, editor.paintedFrom(board));
    const QRect outer(framePlace(8, 8), twipsSize(255, 255));
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    // Gives the board's colour beneath a window pixel. The surface holds the tiles without the
    // frame, which the comparison with paintedFrom() has just confirmed.
    const auto under = [&](QPoint pixel) { return surface.pixelColor(pixel - BoardOrigin); };
    double worst = 21;
    // The inner rectangle starts one pixel further in, so outer.left() + 1 + i and inner.left() +
    // i are the same column and each pair lies side by side. The limits leave out the corners,
    // where two sides meet. One index serves all four sides because the frame is square.
    for (int i = 1; i < inner.width() - 1; ++i) {
        // Each side: the outline's pixel and the inner line's pixel beside it.
        const QPoint pairs[][2] = {{{outer.left() + 1 + i, outer.top()}, {inner.left() + i, inner.top()}},
                                   {{outer.left() + 1 + i, outer.bottom()}, {inner.left() + i, inner.bottom()}},
                                   {{outer.left(), outer.top() + 1 + i}, {inner.left(), inner.top() + i}},
                                   {{outer.right(), outer.top() + 1 + i}, {inner.right(), inner.top() + i}}};
        for (const auto &pair : pairs) {
            // The better line of each pair counts, and then the worst pair of the whole frame. The
            // outline (128, 128, 255) has a luminance of about 0.27: on black it reaches over 6 :
            // 1, but on a tile of similar brightness it comes close to 1 : 1, and there the inner
            // line has to stand out.
            const double seen = std::max(contrast(shot.pixelColor(pair[0]), under(pair[0])),
                                         contrast(shot.pixelColor(pair[1]), under(pair[1])));
            worst = std::min(worst, seen);
        }
    }
    QVERIFY2(worst >= 3, qPrintable(QStringLiteral("the frame contrasts only %1 : 1").arg(worst, 0, 'f', 2)));
}

// The macro creates the QApplication that the widgets need and runs the slots. The moc output is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestEditorWindow)
#include "test_editor_window.moc"
