// SPDX-License-Identifier: MIT
// The editor's save and load commands: the names they propose, what they write, what they take from a
// file, and what stays when a dialog is cancelled or a file fails.
#include "asplayer.h"
#include "cp1251.h"
#include "editorrules.h"
#include "editorwindow.h"
#include "keptboard.h"
#include "keycodes.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "painter.h"
#include "recordrun.h"
#include "scriptedprompts.h"
#include "twips.h"
#include "widgetprompts.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <sys/stat.h>

using namespace brumlo;

namespace {

// The filter as the dialogs are handed it, pattern included. It is spelled out here and not taken
// from the program's constant, so a changed wording there shows up as a failure.
const QString Filter = QStringLiteral("Уровни ZYRT (Level*)");
// The start of the box for a save refused with number 70. What follows it varies with the cause,
// so the tests compare the start and ask that some text comes after it. Causes with other numbers,
// 75 and 52, are spelled out where they are expected.
const QString SaveFailurePrefix = QStringLiteral("Ашипко номер 70 :(((( Ругаецо так: ");
// The load's counterpart of the prefix above. It ends in a line break, so the cause stands on a
// line of its own.
const QString LoadFailurePrefix =
    QStringLiteral("Произошла ошибка, возможно, файл для более поздней и неподдерживаемой версии. Описание:\r\n");

// A fixture that cannot be opened aborts the run. Returned as empty bytes it could pass for the
// content of an empty file, and the comparisons built on it would mean nothing.
QByteArray fixture(const char *name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/editor/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// A missing file and an empty one both give an empty array. That is enough where the expected
// bytes are not empty; a test that must tell the two apart has to ask for the file's existence as
// well.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The local QFile is closed on return, so the bytes are out of its
// buffer before the caller's next step reads the file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads level bytes from memory through the program's own reader, so a test sees what a game or
// the editor would make of them. The parts choose how much is read: with GridAndTitle a record in
// the bytes is not asked for. Pass a result to learn how far the reading got.
LevelContent contentOf(const QByteArray &bytes, LevelParts parts, LevelReadResult *result = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LevelContent content;
    const LevelReadResult read = readLevel(buffer, content, parts);
    if (result)
        *result = read;
    return content;
}

// An editor window in a temporary folder of its own, with scripted prompts in place of real
// dialogs. The order of the members matters: the window is built from the folder and the prompts,
// so both must be declared before it, and they outlive it on destruction.
struct Editor
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    EditorWindow window{prompts, QDir(dir.path())};

    // The form's load step comes before anything a test does, so each test starts from the
    // window's initial board.
    Editor() { window.Form_Load(); }

    QString path(const QString &name) const { return dir.filePath(name); }
    // Queues one choice for a file dialog; false means not cancelled. Answers must be queued
    // before the command, which runs to its end inside the click, and they are taken in order. A
    // dialog that finds no answer left counts as cancelled, and many tests use this to end a
    // dialog that comes back.
    void answer(const QString &path) { prompts.fileAnswers.append(FileChoice{false, path}); }
    // Goes through the real button, found by its object name, so the wiring from the button to the
    // command is tested too. Renaming the control breaks the lookup, and the null pointer it
    // returns is then used.
    void save() { window.findChild<QPushButton *>("Save")->click(); }
    void load() { window.findChild<QPushButton *>("Command1")->click(); }
    QLineEdit *title() { return window.findChild<QLineEdit *>("txtVal"); }
    // Reads «Путь к файлу» as long as no file has been loaded or saved, and the path of the file
    // after that.
    QString pathLine() { return window.findChild<QLabel *>("Label2")->text(); }

    // Gives each number a readable level file under the name the program itself makes for it. A
    // file already there is overwritten.
    void addLevels(const QList<int> &numbers)
    {
        for (int n : numbers)
            writeBytes(path(levelFileName(n)), fixture("initial-board.level"));
    }

    // The proposed names of the save and load dialogs together, in the order shown. They reach
    // back to the last time the prompts' calls were cleared, so a test that has run earlier
    // commands clears the calls first.
    QStringList proposals() const
    {
        QStringList names;
        for (const PromptCall &call : prompts.ofKind(PromptCall::FileDialog))
            names.append(call.text);
        return names;
    }

    // Everything a load or a failed command must leave alone.
    struct Shown
    {
        // The cells and the drawn surface are both held, because a command could keep the one and
        // still repaint the other. The defaulted comparison goes through the fields, and for the
        // image it compares the picture itself.
        Grid cells;
        QString title, caption, path;
        QImage surface;
        bool operator==(const Shown &) const = default;
    };
    // The values follow the order of the fields. Title, caption and path are strings alike, so a
    // swapped pair would still compile and only mislabel the snapshot.
    Shown shown() { return {window.board().Cells, title()->text(), window.windowTitle(), pathLine(), window.boardSurface()}; }
};

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. The tests that need a window build a new Editor in the body, so
// no board, file or queued answer passes from one row to the next.
class TestEditorFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proposedNames_data();
    void proposedNames();
    void cancelledSaveWritesNothing();
    void savedFile_data();
    void savedFile();
    void saveIntoMissingFolderBringsTheDialogBack();
    void saveToADanglingLinkSaysWhy();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void gameRecordIsIgnoredAndDropped();
    void savedAgainTheRecordRunIsStale();
    void missingFileBringsTheDialogBack();
    void cancelledLoadKeepsEverything();
    void shortFileShowsTheBoxAndKeepsTheBoard();
    void longTitleIsShownAndWrittenBackWhole();
    void realDialogShowsProposalAndFilterName_data();
    void realDialogShowsProposalAndFilterName();
    void longNamesSaveOrSayWhy_data();
    void longNamesSaveOrSayWhy();
    void obstacleInTheLocksPlaceIsNamed_data();
    void obstacleInTheLocksPlaceIsNamed();
    void titleLettersOutsideTheCodePage();
    void saveOverTheOpenFile_data();
    void saveOverTheOpenFile();
    void saveKeyWhereverTheFocusIs();
    void saveOverARecordAsks_data();
    void saveOverARecordAsks();
    void enterAtTheRecordQuestionKeepsTheRecord();
    void questionBoxEnterTakesItsDefault_data();
    void questionBoxEnterTakesItsDefault();
    void savesLeaveTheDrawingsSetAside_data();
    void savesLeaveTheDrawingsSetAside();
    void titleBoxIsNamed();
};

// The rows rest on one count, of levels present from Level1 up to the first gap. The save proposes
// the count plus one, a free name; the load proposes the count itself, the last level of the run.
void TestEditorFiles::proposedNames_data()
{
    QTest::addColumn<QList<int>>("firstProbe"); // levels present at an earlier probing, if any
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QString>("saveName");
    QTest::addColumn<QString>("loadName");

    // A count of 0 gives the load the name Level0, although no such file exists.
    QTest::newRow("no level files") << QList<int>{} << QList<int>{} << "Level1" << "Level0";
    QTest::newRow("Level1 to Level3") << QList<int>{} << QList<int>{1, 2, 3} << "Level4" << "Level3";
    // Probing stops at the missing Level3, so the count is 2: the save proposes 3 and the load 2.
    // Level4 plays no part.
    QTest::newRow("Level4 after a gap is never counted") << QList<int>{} << QList<int>{1, 2, 4} << "Level3"
                                                         << "Level2";
    // Counting again from Level1 would give 0 here and the names Level1 and Level0. The expected
    // Level4 and Level3 show that a window does not lower a count it has once reached.
    QTest::newRow("Level1 removed after a count of 3 keeps the count")
        << QList<int>{1, 2, 3} << QList<int>{2, 3} << "Level4" << "Level3";
}

void TestEditorFiles::proposedNames()
{
    QFETCH(QList<int>, firstProbe);
    QFETCH(QList<int>, levels);
    QFETCH(QString, saveName);
    QFETCH(QString, loadName);

    Editor editor;
    // The earlier probing is made by a save whose dialog gets no answer: it has to count the
    // levels to propose a name, yet writes nothing. Level1 is removed after that, and the calls
    // are cleared so that this dialog does not appear among the two compared below.
    if (!firstProbe.isEmpty()) {
        editor.addLevels(firstProbe);
        editor.save(); // cancelled
        QFile::remove(editor.path(levelFileName(1)));
        editor.prompts.calls.clear();
    }
    editor.addLevels(levels);

    // No answer is queued, so both commands end at their dialogs. Neither can add a level and
    // change the count for the other.
    editor.save();
    editor.load();

    QCOMPARE(editor.proposals(), (QStringList{saveName, loadName}));
    const QList<PromptCall> dialogs = editor.prompts.ofKind(PromptCall::FileDialog);
    QCOMPARE(dialogs[0].style, 1); // save dialog
    QCOMPARE(dialogs[1].style, 0); // open dialog
    for (const PromptCall &dialog : dialogs)
        QCOMPARE(dialog.defaultText, Filter);
    QVERIFY(editor.prompts.messageTexts().isEmpty());
}

void TestEditorFiles::cancelledSaveWritesNothing()
{
    Editor editor;
    editor.save();

    QCOMPARE(editor.proposals().size(), 1);
    // The folder was empty before the command, so any visible entry here would have come from the
    // cancelled save.
    QVERIFY(QDir(editor.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(editor.pathLine(), QStringLiteral("Путь к файлу"));
    QVERIFY(editor.prompts.messageTexts().isEmpty());
}

// The title is the last line of the file, in quotes and closed by a line break. An empty title
// still gets its line, as a pair of quotes.
void TestEditorFiles::savedFile_data()
{
    QTest::addColumn<bool>("clearTitle");
    QTest::addColumn<QByteArray>("lastLine");

    QTest::newRow("initial board unchanged") << false << QByteArray("\"\xc1\xe5\xe7\xfb\xec\xff\xed\xed\xfb\xe9 "
                                                                    "\xeb\xe5\xe2\xe5\xeb\"\r\n");
    QTest::newRow("empty title") << true << QByteArray("\"\"\r\n");
}

void TestEditorFiles::savedFile()
{
    QFETCH(bool, clearTitle);
    QFETCH(QByteArray, lastLine);

    Editor editor;
    if (clearTitle)
        editor.title()->clear();
    const QString path = editor.path(QStringLiteral("Level1"));
    editor.answer(path);
    editor.save();

    // Builds the expected file from the fixture with its last line replaced. The closing line
    // break starts at size - 2, so a search from size - 3 finds the one before it, and + 2 keeps
    // that one. With "a\r\nb\r\n", 6 bytes long, the search from 3 finds 1, the cut falls at 3,
    // and "a\r\n" remains for the new last line.
    QByteArray expected = fixture("initial-board.level");
    expected.truncate(expected.lastIndexOf("\r\n", expected.size() - 3) + 2);
    expected += lastLine;
    const QByteArray written = fileBytes(path);
    QCOMPARE(written, expected);
    // One of these lines is the title, so 361 lines come before it. The count also shows that
    // nothing, such as record lines, follows the title.
    QCOMPARE(written.count("\r\n"), 362);
    QCOMPARE(editor.pathLine(), path);
    // A save leaves the caption without the level's name. A load adds the title after a colon, as
    // the load tests check.
    QCOMPARE(editor.window.windowTitle(), QStringLiteral("Brumlo - Редактор уровней"));

    // The game reads it as a level without a record, starting at (1, 1) and finishing at (17, 17).
    LevelReadResult read;
    const LevelContent level = contentOf(written, LevelParts::All, &read);
    QVERIFY(read.gridComplete());
    QVERIFY(read.titleRead);
    // The reader was asked for the record as well, so 0 means that the file ends without one, not
    // that it was left unread.
    QCOMPARE(read.recordFieldsRead, 0);
    QVERIFY(level.record.isEmpty());
    QVERIFY(level.record.holder.isEmpty());
    QCOMPARE(level.cells.at(1, 1), CellStart);
    QCOMPARE(level.cells.at(17, 17), CellFinish);
}

// A file that cannot be found, here a folder that is not there, brings the save dialog back with the same
// proposal; the second answer is taken.
void TestEditorFiles::saveIntoMissingFolderBringsTheDialogBack()
{
    // With Level1 and Level2 present the proposal is Level3, and it must be the same at the second
    // showing: the refused path is not carried over into the name field.
    Editor editor;
    editor.addLevels({1, 2});
    editor.answer(editor.path(QStringLiteral("gone/Level3")));
    const QString path = editor.path(QStringLiteral("Level3"));
    editor.answer(path);
    editor.save();

    QCOMPARE(editor.proposals(), (QStringList{"Level3", "Level3"}));
    QVERIFY(!QFileInfo::exists(editor.path(QStringLiteral("gone"))));
    QCOMPARE(fileBytes(path), fixture("initial-board.level"));
    QCOMPARE(editor.pathLine(), path);
    QVERIFY(editor.prompts.messageTexts().isEmpty());
}

// A level that is a link into a folder that is not there: the save says so, naming the link and the
// missing folder, once; the dialog does not come back, and nothing is made.
void TestEditorFiles::saveToADanglingLinkSaysWhy()
{
    // The answer is queued twice on purpose. If the dialog came back, it would find an answer, and
    // a second proposal or a second box would show it.
    Editor editor;
    editor.addLevels({1});
    const QString link = editor.path(QStringLiteral("Level2"));
    // A symbolic link can be made although its target does not exist.
    QVERIFY(QFile::link(QStringLiteral("/nonexistent/dir/Level2"), link));
    editor.answer(link);
    editor.answer(link);
    editor.save();

    QCOMPARE(editor.proposals(), QStringList{"Level2"});
    const QStringList boxes = editor.prompts.messageTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(QStringLiteral("Ашипко номер 75 :(((( Ругаецо так: ")) && boxes[0].contains(link)
                 && boxes[0].contains(QStringLiteral("/nonexistent/dir")),
             qPrintable(boxes[0]));
    QVERIFY(QFileInfo(link).isSymLink());
    // Qt lists a link with a missing target only when QDir::System is asked for, so without that
    // flag Level2 would not appear. QDir::Hidden makes a lock or temporary file with a leading dot
    // show up too.
    QCOMPARE(QDir(editor.path(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{"Level1", "Level2"}));
}

void TestEditorFiles::failedSaveKeepsTheOldFile_data()
{
    // In a writable folder a read-only file can still be replaced by renaming a new one over it.
    // The first row therefore needs a save that respects the file's own mode, while in the second
    // the folder allows no new entry either.
    QTest::addColumn<bool>("lockFolder"); // the file is read-only, and the folder as well

    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only file in a read-only folder") << true;
}

void TestEditorFiles::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, lockFolder);

    Editor editor;
    // The level sits in a subfolder, so that the folder made read-only is not the temporary folder
    // itself.
    const QString folder = editor.path(QStringLiteral("levels"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/Level7");
    // The old content differs from the initial board that the save would write, so an overwritten
    // file cannot be mistaken for a kept one.
    const QByteArray old = fixture("long-title.level");
    QVERIFY(writeBytes(path, old));
    // File modes do not hold back root, so the refusal can be tested only as a user they apply to.
    // If that cannot be arranged, the row is skipped with the reason, before any mode is changed.
    AsPlayer player(editor.dir.path());
    if (!player.ok())
        QSKIP(player.whyNot());
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    if (lockFolder)
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    // The modes are given back straight after the save and before the first check. A failing check
    // returns from the test at once, and a folder left at 0555 could not be emptied when the
    // temporary folder is removed.
    editor.answer(path);
    editor.save();
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0644);

    QCOMPARE(fileBytes(path), old);
    QCOMPARE(editor.pathLine(), QStringLiteral("Путь к файлу"));
    const QList<PromptCall> boxes = editor.prompts.ofKind(PromptCall::Message);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith(SaveFailurePrefix), qPrintable(boxes[0].text));
    // The start of the text alone is not enough; the cause must follow it.
    QVERIFY(boxes[0].text.size() > SaveFailurePrefix.size());
    QCOMPARE(boxes[0].title, QStringLiteral("Чорт падери"));
    QCOMPARE(boxes[0].style, int(MessageStyle::Plain));
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).size() == 1); // no leftover temporary file

    // Once the place can be written again, the next save works.
    editor.answer(path);
    editor.save();
    QCOMPARE(fileBytes(path), fixture("initial-board.level"));
    QCOMPARE(editor.pathLine(), path);
    QCOMPARE(editor.prompts.ofKind(PromptCall::Message).size(), 1);
}

void TestEditorFiles::gameRecordIsIgnoredAndDropped()
{
    Editor editor;
    const QString path = editor.path(QStringLiteral("Level1"));
    QVERIFY(writeBytes(path, fixture("game-record.level")));
    editor.answer(path);
    editor.load();

    // The expected board is read from the file as the editor should save it again, and that same
    // fixture is compared byte for byte after the save below. Loading and saving are thus held to
    // one source.
    const LevelContent expected = contentOf(fixture("game-record-resaved.level"), LevelParts::GridAndTitle);
    QCOMPARE(editor.window.board().Cells, expected.cells);
    QCOMPARE(editor.title()->text(), QStringLiteral("Лабиринт, первый"));
    QCOMPARE(editor.window.windowTitle(), QStringLiteral("Brumlo - Редактор уровней: Лабиринт, первый"));
    QCOMPARE(editor.pathLine(), path);
    QVERIFY(editor.prompts.messageTexts().isEmpty());

    // Saved under a name not yet in use, where there is no record to ask about.
    const QString again = editor.path(QStringLiteral("Level2"));
    editor.answer(again);
    editor.save();
    QCOMPARE(fileBytes(again), fixture("game-record-resaved.level"));
}

// The record goes with the save, and the run kept for it is left beside the level, naming a record the file
// no longer holds: a game finds no run there.
void TestEditorFiles::savedAgainTheRecordRunIsStale()
{
    Editor editor;
    const QString path = editor.path(QStringLiteral("Level1"));
    QVERIFY(writeBytes(path, fixture("game-record.level")));
    // Checks the starting point first: the fixture does hold a record. Otherwise the test could
    // pass without a record ever having been dropped.
    const LevelContent asPlayed = contentOf(fixture("game-record.level"), LevelParts::All);
    QVERIFY(!asPlayed.record.isEmpty());
    // A run carries the record it belongs to and a digest of the grid it was played on. Reading it
    // back takes the level's cells and record, so it is accepted only for the level it was kept
    // for.
    const QByteArray run = recordRunBytes({asPlayed.record, gridDigest(asPlayed.cells), {{2, 0}, {1, 180}}});
    QVERIFY(writeBytes(runPathFor(path), run));
    // The run must be readable before the save; only then does the refusal after it say anything
    // about the save.
    QVERIFY(readKeptRun(path, asPlayed.cells, asPlayed.record));

    editor.answer(path);
    editor.load();
    // Level1 still holds the record at this point, so this save passes through the record
    // question. No answer is queued for it, and the test relies on the scripted prompts letting
    // the save go ahead in that case.
    editor.answer(path);
    editor.save();

    QCOMPARE(fileBytes(path), fixture("game-record-resaved.level"));
    const LevelContent saved = contentOf(fileBytes(path), LevelParts::All);
    QVERIFY(saved.record.isEmpty());
    // The run's bytes are unchanged, as the last check shows. It is refused because the saved
    // level now has an empty record that the run does not name.
    QVERIFY(!readKeptRun(path, saved.cells, saved.record));
    QCOMPARE(fileBytes(runPathFor(path)), run);
}

void TestEditorFiles::missingFileBringsTheDialogBack()
{
    Editor editor;
    editor.addLevels({1, 2, 3});
    // Taken before the command so that the path line is covered as well: a missing file must not
    // become the file the window names.
    const Editor::Shown before = editor.shown();
    editor.answer(editor.path(QStringLiteral("Level9")));
    editor.load(); // the second showing is cancelled

    QCOMPARE(editor.proposals(), (QStringList{"Level3", "Level3"}));
    QVERIFY(editor.shown() == before);
    QVERIFY(editor.prompts.messageTexts().isEmpty());
}

void TestEditorFiles::cancelledLoadKeepsEverything()
{
    Editor editor;
    const QString path = editor.path(QStringLiteral("Level1"));
    QVERIFY(writeBytes(path, fixture("game-record.level")));
    editor.answer(path);
    editor.load();
    // Without this change the board would equal the file, and a load that wrongly read the file
    // again would pass unnoticed.
    editor.window.Way_Click(); // a change since the load
    const Editor::Shown before = editor.shown();

    editor.load();

    // One proposal belongs to the first load and one to the cancelled load.
    QCOMPARE(editor.proposals(), (QStringList{"Level1", "Level1"}));
    QVERIFY(editor.shown() == before);
    QVERIFY(editor.prompts.messageTexts().isEmpty());
}

void TestEditorFiles::shortFileShowsTheBoxAndKeepsTheBoard()
{
    Editor editor;
    editor.window.Zabor_Click(); // a wall on (1, 1): the drawing in progress
    const Editor::Shown before = editor.shown();
    const QString path = editor.path(QStringLiteral("broken"));
    // The name does not follow the level pattern and is loaded all the same, since the answer is a
    // path and the filter only narrows what a dialog lists.
    QVERIFY(writeBytes(path, fixture("short-200.level")));
    editor.answer(path);
    editor.load();

    const QList<PromptCall> boxes = editor.prompts.ofKind(PromptCall::Message);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith(LoadFailurePrefix), qPrintable(boxes[0].text));
    QVERIFY(boxes[0].text.size() > LoadFailurePrefix.size());
    // The load's box has no title of its own, unlike the save's, which is headed «Чорт падери».
    QVERIFY(boxes[0].title.isEmpty());
    QCOMPARE(boxes[0].style, int(MessageStyle::Plain));
    QVERIFY(editor.shown() == before);
    // The initial board has the start at (1, 1). A wall there shows that the drawing was kept, and
    // not replaced by a fresh board or by the part of the file that could be read.
    QCOMPARE(editor.window.board().Cells.at(1, 1), CellWall);
}

void TestEditorFiles::longTitleIsShownAndWrittenBackWhole()
{
    // 72 characters, well over the 49 that can be typed. QLineEdit cuts a text set from code to
    // its maximum length too, so the limit has to make room for a title read from a file.
    const QString longTitle =
        QStringLiteral("Очень длинное название уровня, которое не влезло бы в поле ввода целиком");
    Editor editor;
    const QString path = editor.path(QStringLiteral("Level1"));
    QVERIFY(writeBytes(path, fixture("long-title.level")));
    editor.answer(path);
    editor.load();
    QCOMPARE(editor.title()->text(), longTitle);
    QCOMPARE(editor.window.windowTitle(), QStringLiteral("Brumlo - Редактор уровней: ") + longTitle);

    // Typing cannot lengthen it past the limit, but the title read stays whole.
    editor.title()->end(false);
    QTest::keyClicks(editor.title(), QStringLiteral("xyz"));
    QCOMPARE(editor.title()->text(), longTitle);

    const QString again = editor.path(QStringLiteral("Level2"));
    editor.answer(again);
    editor.save();
    QCOMPARE(fileBytes(again), fixture("long-title.level"));

    // In a box typed from empty, 49 characters go in and no more.
    editor.title()->clear();
    // Of the 60 keys sent the last 11 must have no effect. This follows the long title in the same
    // box, so the limit has to be 49 again once the box is cleared.
    QTest::keyClicks(editor.title(), QString(60, QLatin1Char('a')));
    QCOMPARE(editor.title()->text(), QString(49, QLatin1Char('a')));
}

void TestEditorFiles::realDialogShowsProposalAndFilterName_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("save dialog") << int(FileDialogKind::Save);
    QTest::newRow("open dialog") << int(FileDialogKind::Open);
}

// The dialogs a person sees: the proposed name in the name field, the filter entry by its name alone.
void TestEditorFiles::realDialogShowsProposalAndFilterName()
{
    QFETCH(int, kind);

    // These are the prompts that open real widgets, used without an editor window. The call that
    // opens the dialog blocks until it is closed, so whatever looks at the dialog must run from a
    // timer inside the dialog's own event loop.
    WidgetPrompts prompts(QStringLiteral("Brumlo Level Editor"));
    QString shownName;
    QString shownFilter;
    QStringList listedFilters;
    QTimer watcher;
    // Counts the looks at a dialog that exists but is not visible. At one look every 10 ms the
    // 500th comes after about 5 seconds, and from then on the dialog is handled as it is.
    int looks = 0;
    connect(&watcher, &QTimer::timeout, this, [&] {
        QFileDialog *dialog = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QFileDialog *>(widget))
                dialog = found;
        }
        // A dialog that never shows as a widget (a native one) is closed all the same, so nothing hangs.
        if (!dialog || (!dialog->isVisible() && ++looks < 500))
            return;
        // Stopped before the dialog is touched, so that no later tick reads it a second time and
        // doubles the lists.
        watcher.stop();
        // The object names of the name field and the type box belong to Qt's own file dialog. A
        // dialog without them leaves the strings empty, and the comparisons below fail.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            shownName = name->text();
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
            shownFilter = types->currentText();
            for (int i = 0; i < types->count(); ++i)
                listedFilters << types->itemText(i);
        }
        // The dialog's full filters are added after the entries the box displays. The list
        // compared below therefore holds the short entry first and the one with its pattern
        // second: the pattern is hidden from view but still in force.
        listedFilters << dialog->nameFilters();
        // Rejecting the dialog ends its event loop, and the blocked call below returns a cancelled
        // choice.
        dialog->reject();
    });
    watcher.start(10);

    const FileChoice choice =
        prompts.chooseFile(FileDialogKind(kind), QStringLiteral("Level4"), LevelFileFilter);

    QVERIFY(choice.cancelled);
    QCOMPARE(shownName, QStringLiteral("Level4"));
    QCOMPARE(shownFilter, QStringLiteral("Уровни ZYRT"));
    QCOMPARE(listedFilters, (QStringList{QStringLiteral("Уровни ZYRT"), QStringLiteral("Уровни ZYRT (Level*)")}));
}

// The limit counts the bytes of the encoded name, not its letters. The lock name used elsewhere in
// these tests puts 13 bytes before the level's name, which for 250 bytes would make 263, so a save
// cannot simply put that prefix before names this long.
void TestEditorFiles::longNamesSaveOrSayWhy_data()
{
    QTest::addColumn<int>("bytes"); // of the file's name
    QTest::addColumn<bool>("saved");

    QTest::newRow("250 bytes") << 250 << true;
    QTest::newRow("255 bytes, the limit") << 255 << true;
    QTest::newRow("256 bytes") << 256 << false;
}

// A valid name of any length is saved; a name the file system cannot take is told with its cause, and the
// dialog does not come back.
void TestEditorFiles::longNamesSaveOrSayWhy()
{
    QFETCH(int, bytes);
    QFETCH(bool, saved);

    Editor editor;
    // The 14 bytes taken off are those of the Cyrillic ending. For 255 bytes that is 241 letters L
    // and 7 Cyrillic letters, 248 characters in all, so a limit counted in characters would
    // wrongly let the row of 256 through.
    const QString name = QString(bytes - 14, QLatin1Char('L')) + QStringLiteral("Уровень"); // 7 letters of 2 bytes
    // Holds the premise that file names are encoded as UTF-8 here; in another encoding the rows
    // would not have the lengths they state.
    QCOMPARE(QFile::encodeName(name).size(), bytes);
    editor.answer(editor.path(name));
    editor.save();

    QCOMPARE(editor.proposals().size(), 1);
    if (saved) {
        QCOMPARE(fileBytes(editor.path(name)), fixture("initial-board.level"));
        QCOMPARE(editor.pathLine(), editor.path(name));
        QCOMPARE(editor.prompts.messageTexts(), QStringList());
    } else {
        const QStringList boxes = editor.prompts.messageTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(QStringLiteral("Ашипко номер 52 :(((( Ругаецо так: Слишком длинное имя файла")),
                 qPrintable(boxes[0]));
    }
    // Hidden entries are counted, so neither a lock nor a temporary file may remain: one file
    // after a save, and an empty folder after a refusal.
    QCOMPARE(QDir(editor.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
             saved ? 1 : 0);
}

void TestEditorFiles::obstacleInTheLocksPlaceIsNamed_data()
{
    // The word both selects what the test puts in the way and must appear in the box, just before
    // the lock's name.
    QTest::addColumn<QString>("kind");

    QTest::newRow("a folder") << "папка";
    QTest::newRow("a pipe") << "канал";
    QTest::newRow("a link to /dev/zero") << "ссылка";
}

// What stands in the lock's place is named in the box, never opened and never waited on; the file is kept.
void TestEditorFiles::obstacleInTheLocksPlaceIsNamed()
{
    QFETCH(QString, kind);

    Editor editor;
    editor.window.lockWaitMs = 3600 * 1000; // a wait would outlast the test's time limit
    const QString path = editor.path(QStringLiteral("Level1"));
    const QByteArray old = fixture("long-title.level");
    QVERIFY(writeBytes(path, old));
    // The lock stands beside the level, under a hidden name made from the level's name.
    const QString lock = editor.path(QStringLiteral(".brumlo-lock.Level1"));
    if (kind == QStringLiteral("папка"))
        QVERIFY(QDir().mkdir(lock));
    else if (kind == QStringLiteral("канал"))
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lock));

    // Opening a pipe that has no writer would block, and reading /dev/zero would never come to an
    // end. A save that opened the obstacle would hang here instead of showing a box.
    editor.answer(path);
    editor.save();

    QCOMPARE(fileBytes(path), old);
    const QStringList boxes = editor.prompts.messageTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(QStringLiteral("Ашипко номер 75 :(((( Ругаецо так: ")), qPrintable(boxes[0]));
    QVERIFY2(boxes[0].contains(kind + QStringLiteral(" .brumlo-lock.Level1")), qPrintable(boxes[0]));
    QCOMPARE(editor.pathLine(), QStringLiteral("Путь к файлу"));
}

// Letters the level file cannot hold are named before the save, which then writes them as "?".
void TestEditorFiles::titleLettersOutsideTheCodePage()
{
    Editor editor;
    // The title covers the cases of the list: ☺ stands twice and is named once, the letters are
    // named in the order they first appear, and the "?" typed by the author is not named, as the
    // code page has it. Ё is in the code page too.
    editor.title()->setText(QStringLiteral("Ёжик ☺ и ü, ☺ и 😀 ?"));
    const QString path = editor.path(QStringLiteral("Level1"));
    editor.answer(path);
    editor.save();

    const QList<PromptCall> boxes = editor.prompts.ofKind(PromptCall::Message);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("В названии уровня есть буквы, которых нет в кодировке файла уровня "
                                           "(Windows-1251): «☺ ü 😀». В файле они будут записаны знаком «?»."));
    QCOMPARE(editor.prompts.calls.first().kind, PromptCall::FileDialog); // the box follows the chosen name
    // 😀 takes two UTF-16 units but becomes one "?". The title's own "?" stays, so the written line
    // ends in two of them.
    QVERIFY(fileBytes(path).endsWith(toCp1251(QStringLiteral("\"Ёжик ? и ?, ? и ? ?\"\r\n"))));
    QCOMPARE(editor.pathLine(), path);

    // A title the code page holds whole is saved without a word.
    editor.prompts.calls.clear();
    editor.title()->setText(QStringLiteral("Ёжик"));
    editor.answer(path);
    editor.save();
    QCOMPARE(editor.prompts.messageTexts(), QStringList());
}

// The steps in the first column are separated by a comma and a space and are carried out in turn
// by the test. Level1 and Level2 are there from the start, so a save dialog proposes Level3.
void TestEditorFiles::saveOverTheOpenFile_data()
{
    QTest::addColumn<QString>("before"); // what is done before Ctrl+S
    QTest::addColumn<QString>("written"); // the file that takes the board; empty: none
    QTest::addColumn<QStringList>("dialogs"); // the names the save dialog proposed
    QTest::addColumn<QString>("box"); // the start of the one box shown; empty: none

    QTest::newRow("no file yet: the save dialog") << "" << "Level3" << QStringList{"Level3"} << "";
    QTest::newRow("after a load: that file, no dialog") << "load Level1" << "Level1" << QStringList{} << "";
    QTest::newRow("after a save: that file again") << "save Level7" << "Level7" << QStringList{} << "";
    QTest::newRow("a record written by the game since the load: replaced")
        << "load Level1, record" << "Level1" << QStringList{} << "";
    QTest::newRow("the file removed since the load: written anew") << "load Level1, remove" << "Level1"
                                                                   << QStringList{} << "";
    // No file takes the board, so the path line must stay on the file that refused it.
    QTest::newRow("a read-only file: the save's box, the file kept")
        << "load Level1, read-only" << "" << QStringList{} << "Ашипко номер 70 :(((( Ругаецо так: ";
    QTest::newRow("the folder gone since the save: the save dialog")
        << "save sub/Level1, remove folder" << "Level3" << QStringList{"Level3"} << "";
    QTest::newRow("a load undone: the file loaded before it") << "load Level1, load Level2, undo" << "Level1"
                                                              << QStringList{} << "";
    // After a reset the window has no open file. Writing over Level1 here would put the new board
    // in place of a level it does not come from.
    QTest::newRow("the reset's new board: the save dialog, the loaded file kept")
        << "load Level1, reset" << "Level3" << QStringList{"Level3"} << "";
    QTest::newRow("the reset's board saved: its file from then on") << "load Level1, reset, save Level5" << "Level5"
                                                                   << QStringList{} << "";
    // The open file goes back and forth with the undo steps, just as the board does; the next row
    // redoes the reset and loses the file again.
    QTest::newRow("a reset undone: the loaded file again") << "load Level1, reset, undo" << "Level1"
                                                           << QStringList{} << "";
    QTest::newRow("a reset undone and redone: the save dialog") << "load Level1, reset, undo, redo" << "Level3"
                                                                << QStringList{"Level3"} << "";
}

// Ctrl+S writes the board over the file the path line names, through the save's own write, lock and
// boxes; with no such file it is «Сохранить».
void TestEditorFiles::saveOverTheOpenFile()
{
    QFETCH(QString, before);
    QFETCH(QString, written);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, box);

    Editor editor;
    editor.addLevels({1, 2});
    // Level2 gets other content than Level1, so a load of the one cannot pass for a load of the
    // other.
    QVERIFY(writeBytes(editor.path(QStringLiteral("Level2")), fixture("long-title.level")));
    QVERIFY(QDir(editor.dir.path()).mkdir(QStringLiteral("sub")));
    AsPlayer player(editor.dir.path());
    if (!player.ok())
        QSKIP(player.whyNot());
    // The name is what follows the first space: "save sub/Level1" gives "sub/Level1". Skipping
    // empty parts matters for the row with no steps, which would otherwise yield one empty step
    // and fail as unknown.
    for (const QString &step : before.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QString name = step.section(QLatin1Char(' '), 1);
        if (step.startsWith(QLatin1String("load "))) {
            editor.answer(editor.path(name));
            editor.load();
        } else if (step.startsWith(QLatin1String("save "))) {
            editor.answer(editor.path(name));
            editor.save();
        } else if (step == QLatin1String("record")) {
            // Written straight to disk behind the editor's back, as a game would do it. The window
            // still has the board it loaded.
            QVERIFY(writeBytes(editor.pathLine(), fixture("game-record.level")));
        } else if (step == QLatin1String("remove")) {
            QVERIFY(QFile::remove(editor.pathLine()));
        } else if (step == QLatin1String("remove folder")) {
            QVERIFY(QDir(editor.path(QStringLiteral("sub"))).removeRecursively());
        } else if (step == QLatin1String("read-only")) {
            QCOMPARE(::chmod(QFile::encodeName(editor.pathLine()).constData(), 0444), 0);
        } else if (step == QLatin1String("undo")) {
            editor.window.undoStep();
        } else if (step == QLatin1String("redo")) {
            editor.window.redoStep();
        } else if (step == QLatin1String("reset")) {
            editor.window.cmdRestart_Click();
        } else {
            QFAIL(qPrintable(step));
        }
    }
    // Drawn on since: a concrete cell and a new title.
    editor.window.Picture1_KeyDown(VirtualKey::Digit1 + 2);
    editor.window.Zabor_Click();
    editor.title()->setText(QStringLiteral("Дальше"));
    // The board, the files and the path line are noted before the save, as what the save should
    // write and what it must leave alone. Clearing the calls drops the dialogs of the steps, so
    // that only those of the save are compared.
    const Grid cells = editor.window.board().Cells;
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(editor.dir.path()).entryList(QDir::Files))
        files.insert(name, fileBytes(editor.path(name)));
    const QString pathBefore = editor.pathLine();
    editor.prompts.calls.clear();
    // Rows that expect no dialog queue an answer too. It goes unused there, and an unwanted dialog
    // is still caught by the list of proposals.
    if (!written.isEmpty())
        editor.answer(editor.path(written)); // for a dialog, if one comes

    editor.window.saveToOpenFile();

    QCOMPARE(editor.proposals(), dialogs);
    const QStringList boxes = editor.prompts.messageTexts();
    QCOMPARE(boxes.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QVERIFY2(boxes[0].startsWith(box), qPrintable(boxes[0]));
        QCOMPARE(editor.prompts.ofKind(PromptCall::Message).constFirst().title, QStringLiteral("Чорт падери"));
    }
    // That file and no other holds the board; the path line names it.
    QCOMPARE(editor.pathLine(), written.isEmpty() ? pathBefore : editor.path(written));
    // Hidden files are included. A file not seen before the save counts as empty in the map, so a
    // leftover that holds bytes fails by name.
    for (const QString &name : QDir(editor.dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        if (name == written)
            QCOMPARE(fileBytes(editor.path(name)), levelFileBytes(cells, QStringLiteral("Дальше")));
        else
            QVERIFY2(files.value(name) == fileBytes(editor.path(name)), qPrintable(name));
    }
    // The loop above visits the files that exist, so a target that was never written would pass
    // through it unnoticed.
    if (!written.isEmpty())
        QVERIFY(QFileInfo::exists(editor.path(written)));
    ::chmod(QFile::encodeName(pathBefore).constData(), 0644);
}

// The key acts as the save does from any control of the window, the title box included, and a stroke
// under way is ended first.
void TestEditorFiles::saveKeyWhereverTheFocusIs()
{
    Editor editor;
    editor.addLevels({1});
    editor.answer(editor.path(QStringLiteral("Level1")));
    editor.load();
    editor.window.show();
    // Key shortcuts act in the active window, so the keys must wait until the window has become
    // active.
    editor.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    // The control's name is also set as the title, so each round has to write different bytes. A
    // control that swallowed the key would leave the previous title in the file.
    for (const char *name : {"txtVal", "Picture1", "cmdExit", "txtX", "Zabor"}) {
        QWidget *focus = editor.window.findChild<QWidget *>(QLatin1String(name));
        focus->setFocus();
        editor.title()->setText(QLatin1String(name));
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileBytes(editor.path(QStringLiteral("Level1"))),
                 levelFileBytes(editor.window.board().Cells, QLatin1String(name)));
        // The exit button is among the controls, and the key must not press it.
        QVERIFY(editor.window.isVisible());
    }
    // Mid-stroke: the stroke ends, one step, and the file holds its cells.
    const QPoint from = twipsPoint(tileLeftTwips(3) + 120, tileLeftTwips(6) + 120);
    const QPoint to = twipsPoint(tileLeftTwips(7) + 120, tileLeftTwips(6) + 120);
    const int steps = editor.window.undoStack()->count();
    QTest::mousePress(&editor.window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&editor.window, to);
    // The mouse button is still down at this point. The key goes to whichever control has the
    // focus, as it would for a person in the middle of drawing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // The mouse moves on and is let go after the save. As the stroke has already ended, this must
    // draw nothing: the stack keeps one new step and stays clean, and the saved cells still match
    // the board.
    QTest::mouseMove(&editor.window, to + QPoint(0, 40));
    QTest::mouseRelease(&editor.window, Qt::LeftButton, Qt::NoModifier, to + QPoint(0, 40));
    QCOMPARE(editor.window.undoStack()->count(), steps + 1);
    QVERIFY(editor.window.undoStack()->isClean());
    const LevelContent saved = contentOf(fileBytes(editor.path(QStringLiteral("Level1"))), LevelParts::GridAndTitle);
    QCOMPARE(saved.cells, editor.window.board().Cells);
    // One mouse move covered the whole distance, so the cells between the two ends had to be
    // filled in by the stroke.
    for (int x = 3; x <= 7; ++x)
        QCOMPARE(saved.cells.at(x, 6), CellWall);
    QCOMPARE(editor.prompts.ofKind(PromptCall::FileDialog).size(), 1); // the load's
}

void TestEditorFiles::saveOverARecordAsks_data()
{
    QTest::addColumn<bool>("record"); // the file holds a record a game wrote
    QTest::addColumn<bool>("saveKey"); // Ctrl+S, or «Сохранить» and the same file chosen
    QTest::addColumn<bool>("yes"); // the answer to the question, if one comes

    // All eight combinations are run. Without a record no question comes, so the queued answer
    // must make no difference there.
    for (const bool record : {true, false}) {
        for (const bool saveKey : {true, false}) {
            for (const bool yes : {true, false}) {
                QTest::addRow("%s, %s, %s", record ? "a record" : "no record", saveKey ? "Ctrl+S" : "Сохранить",
                              yes ? "yes" : "no")
                    << record << saveKey << yes;
            }
        }
    }
}

// A save never drops a record without asking: the question names the holder and the time, and "No" leaves
// the file as it was, byte for byte, and the board unsaved. A file without a record is written as before.
void TestEditorFiles::saveOverARecordAsks()
{
    QFETCH(bool, record);
    QFETCH(bool, saveKey);
    QFETCH(bool, yes);

    Editor editor;
    const QString path = editor.path(QStringLiteral("Level1"));
    const QByteArray before = fixture(record ? "game-record.level" : "initial-board.level");
    QVERIFY(writeBytes(path, before));
    editor.answer(path);
    editor.load();
    // Changes the board after the load. The bytes before and after a save then differ, and the
    // undo stack is not clean until a save succeeds.
    editor.window.Picture1_KeyDown(VirtualKey::Right);
    editor.window.Zabor_Click();
    const Grid cells = editor.window.board().Cells;
    editor.prompts.calls.clear();
    editor.prompts.questionAnswers = {yes};
    if (saveKey) {
        editor.window.saveToOpenFile();
    } else {
        editor.answer(path);
        editor.save();
    }

    const QList<PromptCall> questions = editor.prompts.ofKind(PromptCall::Question);
    QCOMPARE(questions.size(), record ? 1 : 0);
    if (record) {
        // The expected holder and time are read from the file's bytes before the save, since a
        // confirmed save removes them.
        const LevelRecord held = contentOf(before, LevelParts::All).record;
        const QString text = questions[0].text;
        QVERIFY2(text.contains(QStringLiteral("«Level1»")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("«%1»").arg(held.holder)), qPrintable(text));
        QVERIFY2(text.contains(timeText(held.time)), qPrintable(text));
        QCOMPARE(questions[0].title, QStringLiteral("Сохранение поверх рекорда"));
    }
    // Only a record together with "No" holds the save back. The file's bytes and the clean mark of
    // the undo stack must agree on this, or the window would take an unsaved board for a saved
    // one.
    const bool written = !record || yes;
    QCOMPARE(fileBytes(path), written ? levelFileBytes(cells, editor.title()->text()) : before);
    QCOMPARE(editor.window.undoStack()->isClean(), written);
    QVERIFY(editor.prompts.messageTexts().isEmpty());
    // No dialog comes back after "No": the command is over.
    QCOMPARE(editor.proposals().size(), saveKey ? 0 : 1);
}

// The record question's default button is «Нет»: Enter, the key a hurried author presses, keeps the record.
// The restore question at start-up keeps «Да», as before.
void TestEditorFiles::enterAtTheRecordQuestionKeepsTheRecord()
{
    Editor editor;
    const QString path = editor.path(QStringLiteral("Level1"));
    QVERIFY(writeBytes(path, fixture("game-record.level")));
    editor.answer(path);
    editor.load();
    editor.window.Picture1_KeyDown(VirtualKey::Right);
    editor.window.Zabor_Click();
    editor.prompts.calls.clear();
    editor.window.saveToOpenFile();

    const QList<PromptCall> questions = editor.prompts.ofKind(PromptCall::Question);
    QCOMPARE(questions.size(), 1);
    // The scripted prompts note the question's default as its style. What the real box does with
    // that default is covered by the next test, so the two together tie Enter to keeping the
    // record.
    QCOMPARE(questions[0].style, int(QuestionDefault::No));
}

void TestEditorFiles::questionBoxEnterTakesItsDefault_data()
{
    QTest::addColumn<int>("enter");
    QTest::addColumn<bool>("answer");
    QTest::newRow("«Да» the default") << int(QuestionDefault::Yes) << true;
    QTest::newRow("«Нет» the default") << int(QuestionDefault::No) << false;
}

// The real box: Enter takes the button the question names as its default, with «Да» and «Нет» both shown.
void TestEditorFiles::questionBoxEnterTakesItsDefault()
{
    QFETCH(int, enter);
    QFETCH(bool, answer);

    WidgetPrompts prompts(QStringLiteral("Brumlo Level Editor"));
    QStringList buttons;
    // The question blocks until it is answered, so the key press has to come from a timer that is
    // already running when the box opens.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The box can exist before it is shown; a later tick then tries again.
        if (!box || !box->isVisible())
            return;
        watcher.stop();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    watcher.start(10);
    // The watcher is the context of this single shot, so when the test ends first and the watcher
    // is destroyed, the call is dropped with it.
    QTimer::singleShot(5000, &watcher, [&] {
        // Never left open: a box that took no Enter is closed as Esc would close it.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->reject();
    });

    const bool said = prompts.askYesNo(QStringLiteral("Сохранить?"), {}, {}, QuestionDefault(enter));

    QCOMPARE(said, answer);
    // The order of the buttons depends on the platform's layout, so they are sorted before the
    // comparison.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
}

void TestEditorFiles::savesLeaveTheDrawingsSetAside_data()
{
    QTest::addColumn<QString>("steps"); // after drawing on the board loaded from Level1
    QTest::addColumn<QString>("saved"); // the file the last save writes

    QTest::newRow("reset, Ctrl+S into a new file") << "reset, save key Level3" << "Level3";
    QTest::newRow("reset, «Сохранить» over the level") << "reset, save Level1" << "Level1";
    QTest::newRow("another level loaded, Ctrl+S") << "load Level2, save key" << "Level2";
    // Two drawings are set aside one after the other, and the second must not take the place of
    // the first.
    QTest::newRow("reset twice, Ctrl+S") << "reset, draw, reset, save key Level3" << "Level3";
}

// A save removes the kept board of the drawing it saved and no other: the drawings a reset or a load
// replaced stay on disk for the next start, until they are saved, restored or declined.
void TestEditorFiles::savesLeaveTheDrawingsSetAside()
{
    QFETCH(QString, steps);
    QFETCH(QString, saved);

    Editor editor;
    editor.addLevels({1, 2});
    editor.answer(editor.path(QStringLiteral("Level1")));
    editor.load();
    QList<Grid> drawings;
    // Draws one more cell and notes the whole board as it then stands. This is the state that must
    // be found again on disk once a reset or a load has replaced it.
    const auto draw = [&] {
        editor.window.Picture1_KeyDown(VirtualKey::Down);
        editor.window.Zabor_Click();
        drawings.append(editor.window.board().Cells);
    };
    draw();
    for (const QString &step : steps.split(QStringLiteral(", "))) {
        // Takes the last word, so "save key Level3" gives Level3. A plain "save key" gives "key",
        // which is not used, as that step queues no answer.
        const QString name = step.section(QLatin1Char(' '), -1);
        if (step == QLatin1String("reset")) {
            editor.window.cmdRestart_Click();
        } else if (step == QLatin1String("draw")) {
            draw();
        } else if (step.startsWith(QLatin1String("load "))) {
            editor.answer(editor.path(name));
            editor.load();
        } else if (step.startsWith(QLatin1String("save key"))) {
            if (step != QLatin1String("save key"))
                editor.answer(editor.path(name));
            editor.window.saveToOpenFile();
        } else if (step.startsWith(QLatin1String("save "))) {
            editor.answer(editor.path(name));
            editor.save();
        } else {
            QFAIL(qPrintable(step));
        }
    }
    QCOMPARE(fileBytes(editor.path(saved)), levelFileBytes(editor.window.board().Cells, editor.title()->text()));
    QList<Grid> kept;
    for (const QString &path : findKeptBoards(QDir(editor.dir.path()))) {
        const KeptRead read = readKeptBoard(path);
        QCOMPARE(read.state, KeptReadState::Whole);
        kept.append(read.board.cells);
    }
    // Each drawing must be among the kept boards, and the equal sizes below rule out any further
    // one, such as a leftover of the board just saved.
    for (const Grid &drawing : drawings)
        QVERIFY(kept.contains(drawing));
    QCOMPARE(kept.size(), drawings.size());
}

// A screen reader finds the title box by what it holds.
void TestEditorFiles::titleBoxIsNamed()
{
    Editor editor;
    QCOMPARE(editor.title()->accessibleName(), QStringLiteral("Название уровня"));
    // The property above is what the program set; this is the interface a screen reader asks, so
    // the name is checked as it is handed out.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(editor.title());
    QVERIFY(box);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Название уровня"));
}

// Supplies main with the QApplication that the widgets need. The class is declared in a source
// file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestEditorFiles)
#include "test_editor_files.moc"
