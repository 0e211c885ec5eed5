// SPDX-License-Identifier: MIT
// The editor's trial run: what the board check tells the author for each kind of board, in agreement
// with the level checker, and the in-memory level the game then plays.
#include "boardcheck.h"
#include "boardplaces.h"
#include "cp1251.h"
#include "editorwindow.h"
#include "gamewindow.h"
#include "keptboard.h"
#include "levelcheck.h"
#include "levelfile.h"
#include "levelsource.h"
#include "scriptedprompts.h"
#include "testfiles.h"
#include "trialcheck.h"
#include "twips.h"
#include "widgetprompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <dlfcn.h>

using namespace brumlo;

namespace {

// The editor as an author has it: a scratch working folder, a scripted person, the window shown and
// active so that its shortcut works.
struct EditorStand
{
    // The order of these three members matters. The window is built from the prompts and the
    // folder's path, so both must come before it, and as members are destroyed in reverse, the
    // window goes first while the prompts and the folder still exist.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    EditorWindow window{prompts, QDir(dir.path())};

    EditorStand()
    {
        // Form_Load is called by hand before the window is shown, so each stand starts from the
        // editor's loaded state: the initial board and the title "Безымянный левел".
        window.Form_Load();
        window.show();
        window.activateWindow();
        // Keys are sent to QApplication::focusWidget(), which is null as long as no window of the
        // program is active, so the stand waits here before a test presses anything.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Looks a control up by object name at any depth below the window, and by type as well, so a
    // wrong T counts as not found. A missing control ends the whole run through qFatal, which lets
    // callers use the pointer without a check.
    template<typename T = QWidget>
    T *control(const char *name) const
    {
        T *found = window.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    // Puts a board on the editor the way an author does: the level file is loaded through the dialog.
    void loadBoard(const Grid &cells, const QString &title)
    {
        // The board goes into the working folder itself, so after this call the folder holds a
        // Level1. Tests that compare the folder's files take their first listing after loading for
        // that reason.
        const QString path = dir.filePath(QStringLiteral("Level1"));
        QVERIFY(writeAll(path, levelFileBytes(cells, title)));
        // The answer has to be in place before the click, because the dialog is asked for while
        // click() is still running.
        prompts.fileAnswers = {FileChoice{false, path}};
        control<QPushButton>("Command1")->click();
        // Forgets the prompts that loading caused, so the boxes a test counts afterwards come from
        // its own actions.
        prompts.calls.clear();
    }

    // F5 pressed on whichever control has the focus.
    void pressF5() const { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5); }

    // Everything of the editor that a trial must leave as it was.
    QString state() const
    {
        // The result is plain text with one part to a line, so that two states compare with
        // QCOMPARE and a mismatch can be read in the test's output. It is taken before and after a
        // trial. Focus is not part of it; the tests that care about focus check it separately.
        QStringList parts;
        QStringList cells;
        for (int x = 0; x < BoardSize; ++x) {
            for (int y = 0; y < BoardSize; ++y) {
                // All three grids of the board are recorded, not just the cells, so a trial that
                // worked on the editor's own Wave or Trail would show up too.
                cells.append(QStringLiteral("%1/%2/%3")
                                 .arg(window.board().Cells.at(x, y))
                                 .arg(window.board().Wave.at(x, y))
                                 .arg(window.board().Trail.at(x, y)));
            }
        }
        parts << cells.join(QLatin1Char(' '));
        parts << control<QLineEdit>("txtVal")->text() << control<QLabel>("Label2")->text() << window.windowTitle();
        // The two box texts go in through one arg() call with two strings, which fills %5 and %6
        // together; a percent sign typed into the first box could not be taken for a placeholder
        // of the second.
        parts << QStringLiteral("cursor %1,%2 frame %3,%4 boxes %5,%6")
                     .arg(control<QScrollBar>("HScroll1")->value())
                     .arg(control<QScrollBar>("VScroll1")->value())
                     .arg(control("Shape1")->x())
                     .arg(control("Shape1")->y())
                     .arg(control<QLineEdit>("txtX")->text(), control<QLineEdit>("txtY")->text());
        // The brush buttons are named "Option1(0)" to "Option1(4)", and the checked one is written
        // down by its number.
        for (int k = 0; k < 5; ++k) {
            if (control<QRadioButton>(qPrintable(QStringLiteral("Option1(%1)").arg(k)))->isChecked())
                parts << QStringLiteral("brush %1").arg(k);
        }
        // Step count, position, clean mark and step names are all kept, so a trial that added,
        // merged or undid a step, or changed whether the board counts as saved, would alter the
        // text.
        const QUndoStack *undo = window.undoStack();
        QStringList steps;
        for (int i = 0; i < undo->count(); ++i)
            steps.append(undo->text(i));
        parts << QStringLiteral("undo %1 of %2, clean at %3: %4")
                     .arg(undo->index())
                     .arg(undo->count())
                     .arg(undo->cleanIndex())
                     .arg(steps.join(QLatin1String(" / ")));
        // The drawn picture enters as a hash of its pixel bytes, which catches a change in the
        // drawing that the grids do not show and still keeps the text short. The number is meant
        // for comparison within one run.
        parts << QString::number(qHash(QByteArray(reinterpret_cast<const char *>(window.boardSurface().constBits()),
                                                  window.boardSurface().sizeInBytes())));
        return parts.join(QLatin1Char('\n'));
    }

    // Every file of the working folder with its bytes.
    QStringList files() const
    {
        // Each entry is the name, an equals sign and the content in Base64, so bytes of any kind
        // fit in a string. Comparing two listings reveals a file that was added, removed or
        // rewritten with other content.
        QStringList listing;
        for (const QString &name : entries(dir.path()))
            listing.append(name + QLatin1Char('=') + QString::fromLatin1(readAll(dir.filePath(name)).toBase64()));
        return listing;
    }

    // Can be null before the first trial. After a trial has ended the window is hidden but still
    // there, so its labels and timers can be read once the editor is back.
    GameWindow *trial() const { return window.trialWindow(); }

    // The same lookup as control(), but below the trial window. It goes through trial() without a
    // null check, so a trial must have been opened before.
    template<typename T = QWidget>
    T *trialControl(const char *name) const
    {
        T *found = trial()->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no trial control %s", name);
        return found;
    }

    // The position is read from the trial's two scroll bars, horizontal for x and vertical for y,
    // the same pair the editor uses for its cursor in its own window.
    QPoint avatar() const
    {
        return QPoint(trialControl<QScrollBar>("HScroll1")->value(), trialControl<QScrollBar>("VScroll1")->value());
    }

    // A key as the player gives it: to whichever control has the focus.
    void play(Qt::Key key, int times = 1) const
    {
        // The focus widget is asked for anew at each press, since a key may close the trial and
        // hand the keyboard back to the editor. With times at 3, three separate presses are sent,
        // each moving one cell.
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), key);
    }

    // The trial has opened as the game window, modal over the editor, with the keyboard in its key field.
    void verifyTrialOpen(const QString &title, QPoint start) const
    {
        QVERIFY(trial());
        QVERIFY(trial()->isVisible());
        QVERIFY(trial()->levelSource().inMemory());
        QCOMPARE(trial()->windowModality(), Qt::WindowModal);
        QCOMPARE(trial()->windowHandle()->transientParent(), window.windowHandle());
        QCOMPARE(QApplication::activeModalWidget(), trial());
        QTRY_COMPARE(QApplication::activeWindow(), trial());
        QCOMPARE(QApplication::focusWidget(), trialControl("Picture1"));
        QCOMPARE(trial()->windowTitle(), QStringLiteral("Brumlo - ") + title);
        QCOMPARE(trialControl<QLabel>("Label2")->text(), QStringLiteral("Уровень 1"));
        QCOMPARE(trialControl<QLabel>("Label3")->text(), QString());
        QCOMPARE(trialControl<QLabel>("Label4")->text(), QString());
        QCOMPARE(trialControl<QLabel>("Label5")->text(), QStringLiteral("0:0:0"));
        QCOMPARE(trialControl<QLabel>("Label1")->text(), QStringLiteral("0:0:0"));
        QCOMPARE(trialControl<QLabel>("Label10")->text(), QStringLiteral("Всего уровней: 1"));
        QCOMPARE(trialControl<QLabel>("LevelName")->text(), title);
        QVERIFY(trialControl<QLabel>("LevelName")->isVisible());
        QCOMPARE(avatar(), start);
        QVERIFY(prompts.ofKind(PromptCall::Input).isEmpty());
    }

    // Expects that a trial was opened earlier, as it reads the window that has since been hidden.
    // The editor's activation is again retried, because it arrives later than the closing.
    void verifyBackInEditor() const
    {
        QVERIFY(!trial()->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::activeWindow(), &window);
    }
};

} // namespace

class TestEditorTrial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorsBeepLoadsNoSoundLibrary();
    void verdict_data();
    void verdict();
    void boxes();
    void inMemoryLevel_data();
    void inMemoryLevel();
    void folderLevel();
    void playButton();
    void f5WhereverTheFocusIs_data();
    void f5WhereverTheFocusIs();
    void f5ForEachBoard_data();
    void f5ForEachBoard();
    void trialRunToTheFinish();
    void trialEndedWithEscOrX_data();
    void trialEndedWithEscOrX();
    void trialControlsThatDoNothing();
    void nextTrialPlaysTheBoardAsItIsThen();
    void undoHistoryStaysAsItWas();
    void trialOrBoxEndsAStrokeUnderWay_data();
    void trialOrBoxEndsAStrokeUnderWay();
};

void TestEditorTrial::verdict_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("sound") << QString() << QStringList() << QStringList();
    QTest::newRow("no start") << "1,1=0" << QStringList{"На поле нет старта: Брумло неоткуда начать."}
                              << QStringList();
    QTest::newRow("start on the ring")
        << "1,1=0 0,5=111"
        << QStringList{"Старт (0, 5) стоит на внешней стене: игра не может поставить туда Брумло и не загрузит "
                       "уровень."}
        << QStringList();
    QTest::newRow("no finish") << "17,17=253" << QStringList{"На поле нет финиша: уровень нельзя пройти."}
                               << QStringList();
    QTest::newRow("unreachable finish")
        << "16,17=255 17,16=254"
        << QStringList{"От старта (1, 1) не дойти ни до одного финиша: стена возвращает Брумло на старт, а шаг "
                       "идёт на одну клетку вверх, вниз, влево или вправо."}
        << QStringList();
    QTest::newRow("several starts")
        << "3,12=111 9,4=111" << QStringList()
        << QStringList{"Стартов на поле: 3, это (1, 1), (3, 12) и (9, 4). Игра начнёт со старта (9, 4): самого "
                       "правого, а из самых правых самого нижнего."};
    QTest::newRow("two starts, one on the ring")
        << "0,9=111" << QStringList()
        << QStringList{"Стартов на поле: 2, это (0, 9) и (1, 1). Игра начнёт со старта (1, 1): самого правого, а "
                       "из самых правых самого нижнего.",
                       "Старт (0, 9) стоит на внешней стене; игра его не использует."};
    QTest::newRow("finish on the ring, another inside")
        << "18,9=222" << QStringList()
        << QStringList{"Финиш (18, 9) стоит на внешней стене, куда Брумло никогда не ступает."};
    QTest::newRow("no start and no finish")
        << "1,1=0 17,17=0"
        << QStringList{"На поле нет старта: Брумло неоткуда начать.", "На поле нет финиша: уровень нельзя пройти."}
        << QStringList();
    QTest::newRow("only finish on the ring")
        << "17,17=0 18,9=222"
        << QStringList{"От старта (1, 1) не дойти ни до одного финиша: стена возвращает Брумло на старт, а шаг "
                       "идёт на одну клетку вверх, вниз, влево или вправо."}
        << QStringList{"Финиш (18, 9) стоит на внешней стене, куда Брумло никогда не ступает."};
}

// The editor's words, one per finding, and the same findings as the level checker gives the same board
// saved as a level file.
void TestEditorTrial::verdict()
{
    QFETCH(QString, changes);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, warnings);

    const Grid cells = boardWith(changes);
    const TrialVerdict verdict = trialVerdict(cells);
    QCOMPARE(verdict.errors, errors);
    QCOMPARE(verdict.warnings, warnings);
    // Playable means having no errors; warnings alone leave a board playable.
    QCOMPARE(verdict.playable(), errors.isEmpty());

    // The second half saves the same board as a level file and lets the level checker judge it, so
    // that the two judgements cannot drift apart unnoticed.
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level1")), levelFileBytes(cells, QStringLiteral("Уровень"))));
    const levelcheck::FolderReport report = levelcheck::checkFolder(dir.path());
    // Checked before first() is used below, which requires a list that is not empty.
    QCOMPARE(report.levels.size(), 1);
    QStringList checkerSeverities;
    for (const levelcheck::Finding &finding : report.levels.first().findings)
        checkerSeverities.append(finding.severity == levelcheck::Severity::Error ? "error" : "warning");
    QStringList trialSeverities;
    for (const BoardFinding &finding : checkBoard(cells).findings)
        trialSeverities.append(finding.isError() ? "error" : "warning");
    // The severities are compared in order and number. The wording is left out, since the checker
    // may phrase the same finding differently.
    QCOMPARE(trialSeverities, checkerSeverities);
    QCOMPARE(report.levels.first().sound, verdict.playable());
}

void TestEditorTrial::boxes()
{
    QVERIFY(!trialBox(trialVerdict(boardWith({}))));

    const std::optional<TrialBox> refusal = trialBox(trialVerdict(boardWith(QStringLiteral("9,9=111 17,17=0"))));
    QVERIFY(refusal);
    QCOMPARE(refusal->title, QStringLiteral("Играть нельзя"));
    QCOMPARE(refusal->style, MessageStyle::Critical);
    QCOMPARE(refusal->text,
             QStringLiteral("Этот уровень не сыграть:\n"
                            "• На поле нет финиша: уровень нельзя пройти.\n\n"
                            "И ещё:\n"
                            "• Стартов на поле: 2, это (1, 1) и (9, 9). Игра начнёт со старта (9, 9): самого "
                            "правого, а из самых правых самого нижнего."));

    const std::optional<TrialBox> warning = trialBox(trialVerdict(boardWith(QStringLiteral("18,9=222"))));
    QVERIFY(warning);
    QCOMPARE(warning->title, QStringLiteral("Проверка уровня"));
    QCOMPARE(warning->style, MessageStyle::Exclamation);
    QCOMPARE(warning->text, QStringLiteral("Уровень можно пройти, но учти:\n"
                                           "• Финиш (18, 9) стоит на внешней стене, куда Брумло никогда не ступает."));
}

void TestEditorTrial::inMemoryLevel_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << QStringLiteral("Мой первый уровень") << QStringLiteral("Мой первый уровень");
    // A comma inside the title must not cut it short when the level is read.
    QTest::newRow("comma") << QStringLiteral("Влево, вправо") << QStringLiteral("Влево, вправо");
    // What a saved file would give the game: the writer's stand-in for a double quote, and a question
    // mark for a letter the code page lacks.
    QTest::newRow("quote") << QStringLiteral("Сказал \"нет\"") << QStringLiteral("Сказал 'нет'");
    QTest::newRow("outside the code page") << QStringLiteral("Ölçü") << QStringLiteral("?l??");
    QTest::newRow("empty") << QString() << QString();
}

// The board in memory reads as the saved level file would: grid and title, no record, and no level but
// the first.
void TestEditorTrial::inMemoryLevel()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);

    const Grid cells = boardWith(QStringLiteral("5,5=255 9,9=7"));
    const LevelSource source = LevelSource::oneBoard(cells, title);
    QVERIFY(source.inMemory());
    // The argument makes no difference to a source in memory: the count is 1 for 0 as well as for
    // 5. For a folder it is the value handed back when no level is found.
    QCOMPARE(source.count(0), 1);
    QCOMPARE(source.count(5), 1);

    const LevelReading reading = source.read(1);
    QVERIFY(reading.found);
    QVERIFY(reading.whole);
    QVERIFY(reading.result.titleRead);
    // No record fields are read, yet the level still counts as whole: a record is optional, as in
    // a level file that nobody has finished.
    QCOMPARE(reading.result.recordFieldsRead, 0);
    QCOMPARE(reading.whole->cells, cells);
    QCOMPARE(reading.whole->title, shown);
    QVERIFY(reading.whole->record.isEmpty());
    QVERIFY(reading.whole->record.holder.isEmpty());

    // Any number but 1 is not found, including zero, a negative one and one far too large, so the
    // game gets a plain "no such level" and not the same board again.
    for (const int other : {0, 2, -1, 999}) {
        const LevelReading none = source.read(other);
        QVERIFY(!none.found);
        QVERIFY(!none.whole);
    }
}

// The folder source is the game's probing and reader on the level files.
void TestEditorTrial::folderLevel()
{
    QTemporaryDir dir;
    const Grid cells = boardWith(QStringLiteral("5,5=255"));
    const LevelRecord record{RunTime{1, 12, 4}, QStringLiteral("Вася")};
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level1")), levelFileBytes(cells, QStringLiteral("Один"), &record)));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level2")), levelFileBytes(cells, QStringLiteral("Два"))));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level4")), levelFileBytes(cells, QStringLiteral("Четыре"))));
    const QStringList before = entries(dir.path());

    const LevelSource source = LevelSource::folder(QDir(dir.path()));
    QVERIFY(!source.inMemory());
    QCOMPARE(source.count(0), 2);

    const LevelReading first = source.read(1);
    QVERIFY(first.found);
    QVERIFY(first.whole);
    QCOMPARE(first.whole->cells, cells);
    QCOMPARE(first.whole->title, QStringLiteral("Один"));
    QCOMPARE(first.whole->record, record);
    QVERIFY(!source.read(3).found);
    const LevelReading fourth = source.read(4);
    QVERIFY(fourth.found);
    QCOMPARE(fourth.whole->title, QStringLiteral("Четыре"));

    // A damaged level is found but does not read whole.
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level5")), levelFileBytes(cells, {}).left(600)));
    const LevelReading damaged = source.read(5);
    QVERIFY(damaged.found);
    QVERIFY(!damaged.whole);
    QVERIFY(damaged.result.cellsRead > 0);
    QVERIFY(!damaged.result.gridComplete());

    QTemporaryDir empty;
    QCOMPARE(LevelSource::folder(QDir(empty.path())).count(7), 7);
    QCOMPARE(entries(dir.path()), QStringList(before) << QStringLiteral("Level5"));
}

// The button lies in the strip under the command panel, beside the title box, and comes last in the
// tab order; it plays as F5 does.
void TestEditorTrial::playButton()
{
    EditorStand stand;
    auto *button = stand.control<QPushButton>("cmdPlay");
    QCOMPARE(button->text(), QStringLiteral("Играть (F5)"));
    QCOMPARE(button->parentWidget(), &stand.window);
    QCOMPARE(button->geometry(), twipsRect(5280, 4845, 2055, 285));
    QCOMPARE(stand.control("txtVal")->nextInFocusChain(), button);
    // Geometry is relative to the parent, so only visible direct children of the window can be
    // compared with the button. Controls inside a panel are covered by the panel's own rectangle.
    for (QWidget *other : stand.window.findChildren<QWidget *>()) {
        if (other != button && other->isVisible() && other->parentWidget() == &stand.window)
            QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
    }

    const QString before = stand.state();
    button->click();
    stand.verifyTrialOpen(QStringLiteral("Безымянный левел"), QPoint(1, 1));
    QCOMPARE(stand.state(), before);

    // The editor takes no input while the trial is open: a click on «Справка», as the window system
    // delivers it, opens no help box; once the trial is over it does.
    const auto clickHelp = [&] {
        // The click is sent to the window's handle, with the button's centre mapped to window
        // coordinates, so it passes through the check for a modal window as a real click would.
        QWidget *help = stand.control("Command2");
        QTest::mouseClick(stand.window.windowHandle(), Qt::LeftButton, {},
                          help->mapTo(&stand.window, help->rect().center()));
    };
    clickHelp();
    QVERIFY(stand.prompts.calls.isEmpty());
    QCOMPARE(QApplication::activeWindow(), stand.trial());
    stand.play(Qt::Key_Escape);
    stand.verifyBackInEditor();
    clickHelp();
    // The same click now opens exactly one box, which proves that the earlier silence came from
    // the open trial and not from a click that missed its target.
    QCOMPARE(stand.prompts.ofKind(PromptCall::Message).size(), 1);
}

void TestEditorTrial::f5WhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("holder");

    QTest::newRow("the title box") << QStringLiteral("txtVal");
    QTest::newRow("the key field") << QStringLiteral("Picture1");
    QTest::newRow("the X button") << QStringLiteral("cmdExit");
    QTest::newRow("the x box") << QStringLiteral("txtX");
    QTest::newRow("the play button") << QStringLiteral("cmdPlay");
}

void TestEditorTrial::f5WhereverTheFocusIs()
{
    QFETCH(QString, holder);

    EditorStand stand;
    QWidget *focus = stand.control(qPrintable(holder));
    // The focus is set and then confirmed, since a control that refuses focus would leave the row
    // testing some other one. The text fields are in the table because they might keep a key for
    // themselves.
    focus->setFocus();
    QCOMPARE(QApplication::focusWidget(), focus);
    const QString before = stand.state();

    stand.pressF5();

    stand.verifyTrialOpen(QStringLiteral("Безымянный левел"), QPoint(1, 1));
    QCOMPARE(stand.state(), before);
    stand.play(Qt::Key_Escape);
    stand.verifyBackInEditor();
    // The keyboard is back where it was.
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(stand.state(), before);
}

void TestEditorTrial::f5ForEachBoard_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("boxTitle");   // empty: no box
    QTest::addColumn<QString>("boxLine");    // a line the box holds
    QTest::addColumn<bool>("plays");
    QTest::addColumn<QPoint>("start");

    QTest::newRow("sound") << QString() << QString() << QString() << true << QPoint(1, 1);
    QTest::newRow("no start") << "1,1=0" << "Играть нельзя" << "• На поле нет старта: Брумло неоткуда начать."
                              << false << QPoint();
    QTest::newRow("start on the ring")
        << "1,1=0 0,5=111" << "Играть нельзя"
        << "• Старт (0, 5) стоит на внешней стене: игра не может поставить туда Брумло и не загрузит уровень."
        << false << QPoint();
    QTest::newRow("no finish") << "17,17=253" << "Играть нельзя" << "• На поле нет финиша: уровень нельзя пройти."
                               << false << QPoint();
    QTest::newRow("unreachable finish")
        << "16,17=255 17,16=254" << "Играть нельзя"
        << "• От старта (1, 1) не дойти ни до одного финиша: стена возвращает Брумло на старт, а шаг идёт на одну "
           "клетку вверх, вниз, влево или вправо."
        << false << QPoint();
    QTest::newRow("several starts")
        << "3,12=111 9,4=111" << "Проверка уровня"
        << "• Стартов на поле: 3, это (1, 1), (3, 12) и (9, 4). Игра начнёт со старта (9, 4): самого правого, а из "
           "самых правых самого нижнего."
        << true << QPoint(9, 4);
    QTest::newRow("finish on the ring")
        << "18,9=222" << "Проверка уровня"
        << "• Финиш (18, 9) стоит на внешней стене, куда Брумло никогда не ступает." << true << QPoint(1, 1);
}

// What F5 does with each kind of board: the box, and whether the trial opens; the editor and the folder
// stay exactly as they were either way.
void TestEditorTrial::f5ForEachBoard()
{
    QFETCH(QString, changes);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxLine);
    QFETCH(bool, plays);
    QFETCH(QPoint, start);

    EditorStand stand;
    stand.loadBoard(boardWith(changes), QStringLiteral("Проба"));
    stand.control("txtVal")->setFocus();
    const QString before = stand.state();
    // Listed after loadBoard has written Level1, so a difference at the end can come from F5 or
    // the trial alone.
    const QStringList files = stand.files();
    // The box is open before the trial is.
    bool trialOpenAtBox = true;
    // The flag starts as true and is set by the box, so the check below fails both if the box came
    // after the trial had opened and if this callback never ran.
    stand.prompts.onMessage = [&](const QString &) { trialOpenAtBox = stand.trial() && stand.trial()->isVisible(); };

    stand.pressF5();

    const QList<PromptCall> boxes = stand.prompts.ofKind(PromptCall::Message);
    if (boxTitle.isEmpty()) {
        QVERIFY(boxes.isEmpty());
    } else {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, boxTitle);
        // A box before a playable board is a warning, otherwise a refusal. The recorded style is
        // an int, hence the cast.
        QCOMPARE(boxes.first().style, int(plays ? MessageStyle::Exclamation : MessageStyle::Critical));
        // The text is split into lines and one must match completely, bullet included, so a
        // sentence that was merely part of a longer line would not pass.
        QVERIFY2(boxes.first().text.split(QLatin1Char('\n')).contains(boxLine), qPrintable(boxes.first().text));
        QVERIFY(!trialOpenAtBox);
    }
    if (plays) {
        stand.verifyTrialOpen(QStringLiteral("Проба"), start);
        stand.play(Qt::Key_Escape);
        stand.verifyBackInEditor();
    } else {
        // A refused board may leave no trial window at all, so null is accepted here as well as a
        // hidden one.
        QVERIFY(!stand.trial() || !stand.trial()->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(stand.state(), before);
    QCOMPARE(stand.files(), files);
}

// Played to the finish with the arrows from the first press: the game's completion box with the time,
// then the editor again, as it was, and not a file more or less in the folder.
void TestEditorTrial::trialRunToTheFinish()
{
    EditorStand stand;
    // A wall on the way, so that a wall hit sends the avatar back first.
    stand.loadBoard(boardWith(QStringLiteral("17,17=0 1,4=222 2,1=255")), QStringLiteral("Короткий"));
    // A remembered player name lies in the folder, as it would after a real game. The run must
    // neither ask for a name nor change this file, which the listing taken below confirms.
    QVERIFY(writeAll(stand.dir.filePath(QStringLiteral("LastPlayerName.txt")), "\"Вася\"\r\n"));
    stand.control("txtVal")->setFocus();
    const QString before = stand.state();
    const QStringList files = stand.files();

    stand.pressF5();
    stand.verifyTrialOpen(QStringLiteral("Короткий"), QPoint(1, 1));

    // The first step to the right runs into the wall at (2, 1): one beep, and the avatar is back
    // at the start (1, 1). The two steps down then lead to (1, 3), one cell above the finish.
    stand.play(Qt::Key_Right);
    QCOMPARE(stand.prompts.beeps(), 1);
    QCOMPARE(stand.avatar(), QPoint(1, 1));
    stand.play(Qt::Key_Down, 2);
    QCOMPARE(stand.avatar(), QPoint(1, 3));
    QVERIFY(stand.trialControl<QTimer>("Timer2")->isActive());
    // Gives the running clock time to move on from 0:0:0, as the completion box is later required
    // to show another time.
    QTest::qWait(350);
    QCOMPARE(stand.prompts.ofKind(PromptCall::Message).size(), 0);

    QString boxShownOver;
    // Installed before the last step because the box opens while that key press is still being
    // handled. It notes whether the trial was still visible at that moment.
    stand.prompts.onMessage = [&](const QString &) {
        boxShownOver = stand.trial()->isVisible() ? QStringLiteral("trial") : QStringLiteral("editor");
    };
    stand.play(Qt::Key_Down);

    const QList<PromptCall> boxes = stand.prompts.ofKind(PromptCall::Message);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("You Win!"));
    QCOMPARE(boxes.first().style, int(MessageStyle::Exclamation));
    // The expected time is read from the clock label of the hidden trial window, so box and clock
    // must agree whatever the run took.
    QCOMPARE(boxes.first().text,
             QStringLiteral("Уровень пройден! Твоё время: ") + stand.trialControl<QLabel>("Label1")->text());
    QVERIFY(stand.trialControl<QLabel>("Label1")->text() != QStringLiteral("0:0:0"));
    QCOMPARE(boxShownOver, QStringLiteral("trial"));
    QVERIFY(stand.prompts.ofKind(PromptCall::Input).isEmpty());
    stand.verifyBackInEditor();
    QCOMPARE(stand.state(), before);
    QCOMPARE(stand.files(), files);
}

void TestEditorTrial::trialEndedWithEscOrX_data()
{
    QTest::addColumn<bool>("byX");

    QTest::newRow("Esc") << false;
    QTest::newRow("X") << true;
}

// Ended partway, with the clock running: back to the editor at once, nothing asked, nothing written.
void TestEditorTrial::trialEndedWithEscOrX()
{
    QFETCH(bool, byX);

    EditorStand stand;
    stand.control("Picture1")->setFocus();
    const QString before = stand.state();
    const QStringList files = stand.files();

    stand.pressF5();
    stand.verifyTrialOpen(QStringLiteral("Безымянный левел"), QPoint(1, 1));
    // Three steps to the right lead from (1, 1) to (4, 1) and set the clock going, so the trial is
    // ended in the middle of a run.
    stand.play(Qt::Key_Right, 3);
    QCOMPARE(stand.avatar(), QPoint(4, 1));
    QVERIFY(stand.trialControl<QTimer>("Timer2")->isActive());

    if (byX)
        stand.trialControl<QPushButton>("cmdExit")->click();
    else
        stand.play(Qt::Key_Escape);

    stand.verifyBackInEditor();
    // The window lives on after closing, so its timer has to be stopped explicitly; left running,
    // it would go on ticking behind the editor.
    QVERIFY(!stand.trialControl<QTimer>("Timer2")->isActive());
    QVERIFY(stand.prompts.calls.isEmpty());
    QCOMPARE(QApplication::focusWidget(), stand.control("Picture1"));
    QCOMPARE(stand.state(), before);
    QCOMPARE(stand.files(), files);
    // The editor's keys work again.
    stand.play(Qt::Key_Right);
    // The editor's cursor was at x = 1 and goes to 2 with this one press. The three steps made in
    // the trial moved the trial's own scroll bars and not these.
    QCOMPARE(stand.control<QScrollBar>("HScroll1")->value(), 2);
}

// The level choice, the nickname command and the keys "<" and ">" do nothing in a trial; the run goes on.
void TestEditorTrial::trialControlsThatDoNothing()
{
    EditorStand stand;
    QVERIFY(writeAll(stand.dir.filePath(QStringLiteral("Level2")), levelFileBytes(boardWith({}), "Другой")));
    const QStringList files = stand.files();
    stand.pressF5();
    stand.verifyTrialOpen(QStringLiteral("Безымянный левел"), QPoint(1, 1));
    stand.play(Qt::Key_Down, 2);
    QVERIFY(stand.trialControl<QTimer>("Timer2")->isActive());

    stand.trialControl<QPushButton>("Command3")->click();
    QVERIFY(!stand.trialControl<QGroupBox>("Frame2")->isVisible());
    stand.trialControl<QPushButton>("Command4")->click();
    stand.trialControl<QPushButton>("Command2")->click();
    stand.trialControl("Picture1")->setFocus();
    stand.play(Qt::Key_Period);
    stand.play(Qt::Key_Comma);
    stand.play(Qt::Key_Greater);

    QVERIFY(stand.prompts.calls.isEmpty());
    QCOMPARE(stand.trial()->session().LevelIndex, qint16(1));
    QCOMPARE(stand.avatar(), QPoint(1, 3));
    QVERIFY(stand.trialControl<QTimer>("Timer2")->isActive());
    QCOMPARE(stand.trial()->windowTitle(), QStringLiteral("Brumlo - Безымянный левел"));
    QCOMPARE(stand.trialControl<QLabel>("Label3")->text(), QString());
    stand.play(Qt::Key_Down);
    QCOMPARE(stand.avatar(), QPoint(1, 4));
    stand.play(Qt::Key_Escape);
    stand.verifyBackInEditor();
    QCOMPARE(stand.files(), files);
}

// Each F5 plays the board and title as they stand at that moment, from a fresh start.
void TestEditorTrial::nextTrialPlaysTheBoardAsItIsThen()
{
    EditorStand stand;
    stand.pressF5();
    stand.verifyTrialOpen(QStringLiteral("Безымянный левел"), QPoint(1, 1));
    stand.play(Qt::Key_Right, 5);
    stand.play(Qt::Key_Escape);
    stand.verifyBackInEditor();

    // Brush 5, a start at (3, 2); the title retyped.
    stand.control("Picture1")->setFocus();
    stand.play(Qt::Key_5);
    stand.play(Qt::Key_Right, 2);
    stand.play(Qt::Key_Down);
    stand.play(Qt::Key_Return);
    auto *title = stand.control<QLineEdit>("txtVal");
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Second"));
    stand.prompts.calls.clear();
    const QString before = stand.state();

    stand.pressF5();
    QCOMPARE(stand.prompts.ofKind(PromptCall::Message).size(), 1); // two starts
    stand.verifyTrialOpen(QStringLiteral("Second"), QPoint(3, 2));
    QCOMPARE(stand.trial()->session().board().Cells, stand.window.board().Cells);
    QVERIFY(!stand.trialControl<QTimer>("Timer2")->isActive());
    stand.play(Qt::Key_Escape);
    stand.verifyBackInEditor();
    QCOMPARE(stand.state(), before);
}

// Steps drawn and a title half typed: F5 plays what is on the screen, and afterwards the history holds
// the same steps, the title still being typed, so that one undo takes the whole title edit back.
void TestEditorTrial::undoHistoryStaysAsItWas()
{
    EditorStand stand;
    stand.control("Picture1")->setFocus();
    stand.play(Qt::Key_Right, 2);
    stand.play(Qt::Key_Return); // a wall at (3, 1)
    stand.play(Qt::Key_Down, 2);
    stand.play(Qt::Key_Return); // a wall at (3, 3)
    auto *title = stand.control<QLineEdit>("txtVal");
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Half"));
    const QString before = stand.state();
    const int steps = stand.window.undoStack()->count();
    QCOMPARE(steps, 2);

    stand.pressF5();
    stand.verifyTrialOpen(QStringLiteral("Half"), QPoint(1, 1));
    QCOMPARE(stand.trial()->session().board().Cells.at(3, 3), CellWall);
    QCOMPARE(stand.state(), before);
    stand.play(Qt::Key_Escape);
    stand.verifyBackInEditor();
    QCOMPARE(QApplication::focusWidget(), title);
    QCOMPARE(stand.state(), before);

    // Typing on and leaving the box makes one title step of the whole edit.
    QTest::keyClicks(title, QStringLiteral(" done"));
    stand.control("Picture1")->setFocus();
    QCOMPARE(stand.window.undoStack()->count(), steps + 1);
    QTest::keyClick(stand.control("Picture1"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(title->text(), QStringLiteral("Безымянный левел"));
    QCOMPARE(stand.window.board().Cells.at(3, 3), CellWall);
    QTest::keyClick(stand.control("Picture1"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stand.window.board().Cells.at(3, 3), CellPath);
    QCOMPARE(stand.window.board().Cells.at(3, 1), CellWall);
}

void TestEditorTrial::trialOrBoxEndsAStrokeUnderWay_data()
{
    QTest::addColumn<QString>("opener");

    QTest::newRow("F5") << QStringLiteral("F5");
    QTest::newRow("the help box") << QStringLiteral("help");
}

// F5 or a box while the mouse button is held: the stroke ends there as one step and is kept; the
// button still held afterwards draws nothing, and the next click is a step of its own.
void TestEditorTrial::trialOrBoxEndsAStrokeUnderWay()
{
    QFETCH(QString, opener);

    EditorStand stand;
    const auto centre = [](int x, int y) {
        return twipsPoint(tileLeftTwips(x) + CellTwips / 2, tileLeftTwips(y) + CellTwips / 2);
    };
    QTest::mousePress(&stand.window, Qt::LeftButton, Qt::NoModifier, centre(3, 5));
    QTest::mouseMove(&stand.window, centre(6, 5));
    if (opener == QLatin1String("F5")) {
        stand.pressF5();
        stand.verifyTrialOpen(QStringLiteral("Безымянный левел"), QPoint(1, 1));
        QCOMPARE(stand.trial()->session().board().Cells, stand.window.board().Cells);
    } else {
        stand.window.Command2_Click();
    }
    QCOMPARE(stand.window.undoStack()->count(), 1);
    QTRY_VERIFY(!stand.window.keptPath().isEmpty());
    QTRY_COMPARE(readKeptBoard(stand.window.keptPath()).board.cells, stand.window.board().Cells);
    if (opener == QLatin1String("F5")) {
        stand.play(Qt::Key_Escape);
        stand.verifyBackInEditor();
    }
    QTest::mouseMove(&stand.window, centre(9, 5));
    QTest::mouseRelease(&stand.window, Qt::LeftButton, Qt::NoModifier, centre(9, 5));
    QTest::mouseClick(&stand.window, Qt::LeftButton, Qt::NoModifier, centre(12, 12));

    Board expected;
    initialiseBoard(expected);
    for (int x = 3; x <= 6; ++x)
        expected.Cells.set(x, 5, CellWall);
    expected.Cells.set(12, 12, CellWall);
    QCOMPARE(stand.window.board().Cells, expected.Cells);
    QCOMPARE(stand.window.undoStack()->count(), 2);
    stand.window.undoStep();
    QCOMPARE(int(stand.window.board().Cells.at(12, 12)), int(CellPath));
    QCOMPARE(int(stand.window.board().Cells.at(6, 5)), int(CellWall));
}

// A trial writes no file: the editor's beep, which only a trial rings, is the toolkit's and never loads the
// sound library, whose sound server connection may make files in the home folder.
void TestEditorTrial::editorsBeepLoadsNoSoundLibrary()
{
    WidgetPrompts prompts(QStringLiteral("Brumlo Level Editor"), nullptr, WidgetPrompts::BeepSound::ToolkitOnly);
    for (int i = 0; i < 3; ++i) {
        prompts.beep();
        QTest::qWait(50);
    }
    QVERIFY(!::dlopen("libcanberra.so.0", RTLD_NOW | RTLD_NOLOAD));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestEditorTrial)
#include "test_editor_trial.moc"
