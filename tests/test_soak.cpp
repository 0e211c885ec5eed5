// SPDX-License-Identifier: MIT
// Long random sessions over a copy of the shipped level pack: key presses, ticks, completions and level
// switching in the game; edits, saves and loads in the editor. After every step the position and the clock
// must be sane, and the level files must always read whole.
#include "editorwindow.h"
#include "keptboard.h"
#include "gamewindow.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "recordrun.h"
#include "safefile.h"
#include "scriptedprompts.h"
#include "twips.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QQueue>
#include <QRandomGenerator>
#include <QSet>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <optional>

using namespace brumlo;

namespace {

// The pack folder comes from the build through BRUMLO_PACK_DIR. It is only copied from: each
// session plays or edits its copies in a temporary folder, so the shipped levels stay as they are.
const QDir PackDir(QStringLiteral(BRUMLO_PACK_DIR));

// 20,000 unless BRUMLO_SOAK_STEPS asks for another number (a slow build may ask for fewer).
int soakSteps()
{
    // An unset variable or one that is not a number leaves ok false; zero and negative numbers are
    // turned down by the second test. Each of these cases gives 20000.
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("BRUMLO_SOAK_STEPS", &ok);
    return ok && steps > 0 ? steps : 20000;
}

// Reading back every level is far slower than a step, so it is done at steps 500, 1000 and so on,
// and once more after the last step.
constexpr int CheckEvery = 500;

// A drawing as the editor shows it and keeps it: the cells, the title and the caption. (A save changes the
// path line outside the history.)
QByteArray drawingKey(const Grid &cells, const QString &title, const QString &caption)
{
    // The comma after each code keeps neighbours apart: 1 then 12 gives "1,12,", which cannot be
    // taken for 11 then 2. Both sides of a comparison must build their key here, since the order
    // of x and y matters.
    QByteArray key;
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            key += QByteArray::number(cells.at(x, y)) + ',';
    return key + '\n' + title.toUtf8() + '\n' + caption.toUtf8();
}

// Copies Level 1, 2, 3 and on until a copy fails, so a gap in the numbering ends the pack. Returns
// bare names in number order, without the folder.
QStringList copyPack(const QString &folder)
{
    QStringList names;
    for (int n = 1; n <= MaxLevelNumber; ++n) {
        const QString name = levelFileName(n);
        if (!QFile::copy(PackDir.filePath(name), folder + QLatin1Char('/') + name))
            break;
        // A copy takes over the permissions of its source, which may be read-only, while the
        // sessions have to rewrite these files.
        QFile::setPermissions(folder + QLatin1Char('/') + name, QFile::ReadOwner | QFile::WriteOwner);
        names.append(name);
    }
    return names;
}

// When opened is false, content and result hold only their defaults and say nothing about the
// file.
struct FileRead
{
    LevelContent content;
    LevelReadResult result;
    bool opened = false;
};

FileRead readFile(const QString &path, LevelParts parts = LevelParts::All)
{
    FileRead read;
    QFile file(path);
    read.opened = !openForReading(file).isError();
    if (read.opened)
        read.result = readLevel(file, read.content, parts);
    return read;
}

// What makes a level file whole: the full grid and the title, and a record line either absent or complete.
QString wholeness(const QString &path)
{
    // Returns an empty string for a whole file and otherwise the first fault found, with the path
    // in front, so callers test the answer with isEmpty().
    const FileRead read = readFile(path);
    if (!read.opened)
        return path + QStringLiteral(": cannot be opened");
    if (!read.result.gridComplete())
        return path + QStringLiteral(": grid ends after %1 values").arg(read.result.cellsRead);
    if (!read.result.titleRead)
        return path + QStringLiteral(": no title");
    // Four fields are the three numbers of the time and the holder's name; none at all means a
    // level without a record. A line cut after its second number would be reported as "record line
    // of 2 fields".
    const int fields = read.result.recordFieldsRead;
    if (fields != 0 && fields != 4)
        return path + QStringLiteral(": record line of %1 fields").arg(fields);
    const RunTime &record = read.content.record.time;
    // Minutes have no upper limit, as nothing larger carries them on: 75:0:0 passes, while 0:60:0
    // does not.
    if (record.tenths < 0 || record.tenths > 9 || record.seconds < 0 || record.seconds > 59 || record.minutes < 0)
        return path + QStringLiteral(": record %1:%2:%3").arg(record.minutes).arg(record.seconds).arg(record.tenths);
    return {};
}

// Compares minutes first, then seconds, then tenths, so 1:0:0 is slower than 0:59:9. Equal times
// are not slower, and the holder's name plays no part.
bool slower(const LevelRecord &a, const LevelRecord &b)
{
    return std::tuple(a.time.minutes, a.time.seconds, a.time.tenths) > std::tuple(b.time.minutes, b.time.seconds, b.time.tenths);
}

// The first arrow of a shortest walk to a finish, stepping only within 1..17 and never onto a wall.
std::optional<Qt::Key> towardsFinish(const Grid &cells, QPoint from)
{
    // A breadth-first search that remembers for each reached cell only the first arrow of the way
    // there, as an index into steps. The caller needs no more, because it searches again from the
    // new place at its next step.
    struct Step
    {
        QPoint offset;
        Qt::Key key;
    };
    const Step steps[] = {
        {{1, 0}, Qt::Key_Right}, {{-1, 0}, Qt::Key_Left}, {{0, 1}, Qt::Key_Down}, {{0, -1}, Qt::Key_Up}};
    Grid firstKey;
    firstKey.fill(-1);
    QQueue<QPoint> front;
    // -1 marks a cell not reached yet. The start gets 4, which is outside the indexes 0 to 3 but
    // not negative, so the search never steps back onto it and never uses it as an arrow.
    firstKey.set(from.x(), from.y(), 4);
    front.enqueue(from);
    while (!front.isEmpty()) {
        const QPoint here = front.dequeue();
        for (int k = 0; k < 4; ++k) {
            const QPoint next = here + steps[k].offset;
            if (next.x() < 1 || next.x() > 17 || next.y() < 1 || next.y() > 17 || firstKey.at(next.x(), next.y()) >= 0)
                continue;
            const qint16 code = cells.at(next.x(), next.y());
            if (isWall(code))
                continue;
            // Neighbours of the start take their own direction; cells further on inherit it. From
            // (1,1), the cell (2,1) gets 0 for Right, and (2,2) reached through it also gets 0,
            // though the last step went down.
            const qint16 first = here == from ? qint16(k) : firstKey.at(here.x(), here.y());
            // Cells are found in order of distance, so the first finish met is a nearest one and
            // the search can stop there.
            if (code == CellFinish)
                return steps[first].key;
            firstKey.set(next.x(), next.y(), first);
            front.enqueue(next);
        }
    }
    // Every finish is walled off, or there is none in reach. The game session then makes a random
    // move instead.
    return std::nullopt;
}

// A person who answers each file dialog as the soak decides at that moment; a dialog shown again in the
// same command (a name that does not exist) is cancelled.
class SoakPrompts : public ScriptedPrompts
{
public:
    FileChoice chooseFile(FileDialogKind kind, const QString &proposedName, const QString &filter) override
    {
        ScriptedPrompts::chooseFile(kind, proposedName, filter);
        // With no answer set, every dialog is cancelled. Otherwise the first dialog of a command
        // gets the answer and later ones are cancelled, so a command that keeps asking again
        // cannot loop for ever.
        if (!answer || shown++ > 0)
            return FileChoice{true, {}};
        return answer(kind, proposedName);
    }

    std::function<FileChoice(FileDialogKind, const QString &)> answer;
    // Must be put back to 0 before each command that opens a dialog, or its first dialog would
    // already count as a repeat and be cancelled.
    int shown = 0;
};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gameSession();
    void editorSession();
};

// Each step makes one move, perhaps lets some ticks pass, and checks the avatar and the clock.
// Level files are read back at intervals, and at the end the folder must hold nothing beyond the
// levels, kept boards with their locks, and runs.
void TestSoak::gameSession()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList names = copyPack(dir.path());
    QVERIFY2(names.size() >= 2, qPrintable(PackDir.path()));
    // Read before the game opens the folder, so this is the state every later board and title is
    // compared with.
    QMap<QString, FileRead> shipped;
    for (const QString &name : names)
        shipped.insert(name, readFile(dir.filePath(name)));

    ScriptedPrompts prompts;
    int completions = 0;
    prompts.onMessage = [&](const QString &text) {
        if (text.startsWith(QStringLiteral("Уровень пройден!")))
            ++completions;
    };
    // The nickname is asked for inside Form_Load, so the answer has to be waiting before that
    // call.
    prompts.inputAnswers = {QStringLiteral("Испытатель")};
    GameWindow game(prompts, QDir(dir.path()));
    game.Form_Load();
    QCOMPARE(game.session().LevelCount, qint16(names.size()));

    QWidget *keys = game.findChild<QWidget *>(QStringLiteral("Picture1"));
    auto *x = game.findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    auto *y = game.findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    auto *clock = game.findChild<QLabel *>(QStringLiteral("Label1"));
    auto *clockTimer = game.findChild<QTimer *>(QStringLiteral("Timer2"));
    auto *choice = game.findChild<QScrollBar *>(QStringLiteral("Scroller"));
    QVERIFY(keys && x && y && clock && clockTimer && choice);

    QMap<QString, LevelRecord> records; // the best record seen in each file so far
    int wallHits = 0;
    int switches = 0;
    QSet<qint16> visited;
    // Returns the first fault, or an empty string. The beeps are added to the total before the
    // list of calls is emptied, and the check after the last step collects the rest of them.
    const auto checkFiles = [&](int step) {
        wallHits += prompts.beeps();
        prompts.calls.clear();
        for (const QString &name : names) {
            const QString path = dir.filePath(name);
            if (const QString fault = wholeness(path); !fault.isEmpty())
                return QStringLiteral("step %1: %2").arg(step).arg(fault);
            const FileRead read = readFile(path);
            // The game writes back the board and the title it read; only the record changes.
            if (read.content.cells != shipped[name].content.cells || read.content.title != shipped[name].content.title)
                return QStringLiteral("step %1: %2 lost its board or title").arg(step).arg(name);
            // Only a slower time than the best one seen is a fault: 0:2:9 after 0:3:0 is fine, the
            // reverse is not. The map starts empty, so a record shipped with a level is first
            // noted at the first check.
            const LevelRecord &now = read.content.record;
            if (!now.isEmpty() && records.contains(name) && slower(now, records[name]))
                return QStringLiteral("step %1: the record of %2 got worse").arg(step).arg(name);
            if (!now.isEmpty())
                records[name] = now;
        }
        return QString();
    };

    // A fixed seed gives the same row of random numbers in every run, so a failing step can be
    // reached again.
    QRandomGenerator random(20251222);
    const int steps = soakSteps();
    int guided = 0; // steps left of a walk straight to the finish
    const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    for (int step = 1; step <= steps; ++step) {
        // About one unguided step in 200 starts a walk of up to 150 steps towards a finish. Random
        // arrows alone could wander through a maze for very long without completing it.
        if (guided == 0 && random.bounded(1000) < 5)
            guided = 150;
        const QPoint at(x->value(), y->value());
        // The way is worked out anew from the present board and position, so a guided walk carries
        // on correctly when a completion or a switch brings in another level.
        std::optional<Qt::Key> walk = guided > 0 ? towardsFinish(game.session().board().Cells, at) : std::nullopt;
        const int roll = random.bounded(100);
        if (walk) {
            --guided;
            QTest::keyClick(keys, *walk);
        } else if (roll < 86) {
            // No finish can be reached from here, so the rest of the walk is given up.
            guided = 0;
            QTest::keyClick(keys, arrows[random.bounded(4)]);
        } else if (roll < 90) {
            QTest::keyClick(keys, Qt::Key_C);
        } else if (roll < 95) {
            QTest::keyClick(keys, random.bounded(2) ? Qt::Key_Comma : Qt::Key_Period);
            ++switches;
        } else if (roll < 97) {
            game.Command3_Click();
            // bounded(n) gives 0 to n-1, so adding 1 covers every choice from 1 to the maximum.
            choice->setValue(1 + random.bounded(choice->maximum()));
            random.bounded(2) ? game.Command4_Click() : game.Command5_Click();
            ++switches;
        } else {
            QTest::keyClick(keys, Qt::Key_A); // not one of the game's keys
        }
        // Time passes between key presses: the ticks the running clock would have had.
        if (clockTimer->isActive() && random.bounded(3) == 0) {
            // The upper bound is left out, so this is 1 to 39 ticks. A tick is a tenth of a
            // second: 39 of them move the clock on by 3.9 seconds without any waiting.
            for (int tick = random.bounded(1, 40); tick > 0; --tick)
                game.Timer2_Timer();
        }
        visited.insert(game.session().LevelIndex);

        // The place comes from the scroll bars and the walls from the session's board. An avatar
        // left on its old cell after a level switch would be caught here if the new board has a
        // wall there.
        const int px = x->value();
        const int py = y->value();
        if (px < 1 || px > 17 || py < 1 || py > 17 || isWall(game.session().board().Cells.at(px, py)))
            QFAIL(qPrintable(QStringLiteral("step %1: the avatar stands on (%2, %3), code %4")
                                 .arg(step).arg(px).arg(py).arg(game.session().board().Cells.at(px, py))));
        // The label shows the numbers without leading zeros: 1 minute, 5 seconds and 3 tenths must
        // read "1:5:3".
        if (game.session().player().ClockTenths < 0 || game.session().player().ClockTenths > 9 || game.session().player().ClockSeconds < 0 || game.session().player().ClockSeconds > 59
            || game.session().player().ClockMinutes < 0
            || clock->text()
                   != QStringLiteral("%1:%2:%3").arg(game.session().player().ClockMinutes).arg(game.session().player().ClockSeconds).arg(game.session().player().ClockTenths))
            QFAIL(qPrintable(QStringLiteral("step %1: clock %2:%3:%4 showing %5")
                                 .arg(step).arg(game.session().player().ClockMinutes).arg(game.session().player().ClockSeconds).arg(game.session().player().ClockTenths)
                                 .arg(clock->text())));
        if (step % CheckEvery == 0 || step == steps) {
            if (const QString fault = checkFiles(step); !fault.isEmpty())
                QFAIL(qPrintable(fault));
        }
    }

    // Nothing left behind by the rewrites, and the session really went through what it was for.
    QStringList expected = names;
    // The names are in number order, but the folder is listed by text, where Level10 comes before
    // Level2. Both lists need the same order to be compared.
    expected.sort();
    // Beside the levels only the boards the resets and loads set aside, a few at most, with their locks.
    QStringList listed = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    const QStringList kept = listed.filter(QRegularExpression(QStringLiteral("^\\.brumlo-kept\\.[0-9a-f]{16}$")));
    QVERIFY2(kept.size() <= int(KeptBoardFile::MostAside) + 1, qPrintable(kept.join(QLatin1Char(' '))));
    for (const QString &name : kept) {
        listed.removeAll(name);
        listed.removeAll(QStringLiteral(".brumlo-lock.") + name);
    }
    // And the runs of the records the session set, each the run of the record its level holds now.
    const QStringList runs = listed.filter(QRegularExpression(QStringLiteral("^\\.brumlo-run\\.Level[1-9][0-9]*$")));
    for (const QString &name : runs) {
        const QString level = dir.filePath(name.mid(int(qstrlen(RunPrefix))));
        const FileRead read = readFile(level);
        // The run is held against the board and record now in the level file, so one left over
        // from a beaten record is not accepted as its match.
        QVERIFY2(readKeptRun(level, read.content.cells, read.content.record), qPrintable(name));
        listed.removeAll(name);
    }
    // Without this, the loop above would also pass when there was no run to look at.
    QVERIFY2(!runs.isEmpty(), "no record kept its run");
    // All that may lie beside the levels has been taken off the list, so a forgotten temporary
    // file or a lost level shows up here.
    QCOMPARE(listed, expected);
    QVERIFY2(completions > 0 && !records.isEmpty(), "no level was completed");
    QVERIFY2(wallHits > 0, "no wall was hit");
    // switches counts attempts, including a choice of the level already shown, so the set of
    // visited levels must show that another one really came up.
    QVERIFY2(switches > 0 && visited.size() > 1, "no other level was chosen");
    qInfo("%d steps: %d completions, %d wall hits, %d level switches, %lld levels visited", steps, completions,
          wallHits, switches, qlonglong(visited.size()));
}

// Each step makes one edit or file command, then checks the cursor, that no message appeared, and
// any save or load against the file itself. At the end the kept boards are matched with the
// drawings in the undo history.
void TestSoak::editorSession()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList names = copyPack(dir.path());
    QVERIFY2(!names.isEmpty(), qPrintable(PackDir.path()));

    SoakPrompts prompts;
    EditorWindow editor(prompts, QDir(dir.path()));
    editor.Form_Load();
    QWidget *field = editor.findChild<QWidget *>(QStringLiteral("Picture1"));
    auto *x = editor.findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    auto *y = editor.findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    QWidget *frame = editor.findChild<QWidget *>(QStringLiteral("Shape1"));
    auto *title = editor.findChild<QLineEdit *>(QStringLiteral("txtVal"));
    auto *path = editor.findChild<QLabel *>(QStringLiteral("Label2"));
    auto button = [&](const char *name) { return editor.findChild<QPushButton *>(QLatin1String(name)); };
    QVERIFY(field && x && y && frame && title && path);

    // The comma also separates fields in a level file, so a title holding one must come back in
    // one piece; an empty title must still count as a title that was read.
    const QStringList titles = {QStringLiteral("Лабиринт"), QStringLiteral("Left, right"), QStringLiteral(""),
                                QStringLiteral("Очень длинное название уровня для проверки"), QStringLiteral("x")};
    const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5};

    QRandomGenerator random(1251);
    const int steps = soakSteps();
    int saves = 0;
    int loads = 0;
    for (int step = 1; step <= steps; ++step) {
        const int roll = random.bounded(1000);
        // Filled in only when a dialog is answered with a name. After a cancelled dialog both stay
        // empty and the checks further down are skipped.
        std::optional<QString> saved;
        std::optional<QString> loaded;
        if (roll < 600) {
            QTest::keyClick(field, arrows[random.bounded(4)]);
        } else if (roll < 680) {
            QTest::keyClick(field, digits[random.bounded(5)]);
        } else if (roll < 740) {
            QTest::keyClick(field, Qt::Key_Space);
        } else if (roll < 755) {
            QTest::keyClick(field, Qt::Key_C);
        } else if (roll < 820) {
            QTest::keyClick(field, Qt::Key_Return); // the default button Zabor
        } else if (roll < 880) {
            button("Zabor")->click();
        } else if (roll < 920) {
            button("Way")->click();
        } else if (roll < 935) {
            title->setText(titles[random.bounded(int(titles.size()))]);
        } else if (roll < 995) {
            // Rolls 935 to 964 save and 965 to 994 load, so each makes up 3 steps in 100.
            const bool save = roll < 965;
            // The proposed name, an existing level, or a cancelled dialog.
            const int pick = random.bounded(10);
            prompts.shown = 0;
            prompts.answer = [&](FileDialogKind, const QString &proposed) {
                if (pick == 9)
                    return FileChoice{true, {}};
                const QString chosen =
                    dir.filePath(pick < 5 ? proposed : names[random.bounded(int(names.size()))]);
                (save ? saved : loaded) = chosen;
                return FileChoice{false, chosen};
            };
            button(save ? "Save" : "Command1")->click();
            // The answer refers to variables of this step, so it must not be left in place once
            // they are gone.
            prompts.answer = nullptr;
        } else {
            button("cmdRestart")->click();
        }

        const int cx = x->value();
        const int cy = y->value();
        // The frame has to follow the cursor: its corner is worked out from the scroll bar values,
        // with the same conversion for both axes.
        if (cx < 1 || cx > 17 || cy < 1 || cy > 17
            || frame->pos() != twipsPoint(markerLeftTwips(cx), markerLeftTwips(cy)))
            QFAIL(qPrintable(QStringLiteral("step %1: cursor (%2, %3), frame at %4, %5")
                                 .arg(step).arg(cx).arg(cy).arg(frame->x()).arg(frame->y())));
        if (!prompts.messageTexts().isEmpty())
            QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(step).arg(prompts.messageTexts().join('\n'))));
        if (saved) {
            ++saves;
            const QString name = QFileInfo(*saved).fileName();
            // A save may create a new level. From here on it can be picked in dialogs, is read at
            // each check, and is expected in the folder at the end.
            if (!names.contains(name))
                names.append(name);
            const FileRead read = readFile(*saved);
            if (const QString fault = wholeness(*saved); !fault.isEmpty())
                QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(step).arg(fault)));
            // The editor writes no record line, so saving over a level that had a record must
            // leave none.
            if (read.result.recordFieldsRead != 0 || read.content.cells != editor.board().Cells
                || read.content.title != title->text() || path->text() != *saved)
                QFAIL(qPrintable(QStringLiteral("step %1: %2 does not hold the board as saved").arg(step).arg(name)));
        }
        if (loaded) {
            ++loads;
            // The editor's board and title are all that is compared, so the record line is not
            // asked for.
            const FileRead read = readFile(*loaded, LevelParts::GridAndTitle);
            if (editor.board().Cells != read.content.cells || title->text() != read.content.title
                || path->text() != *loaded)
                QFAIL(qPrintable(QStringLiteral("step %1: the board of %2 was not taken over").arg(step).arg(*loaded)));
        }
        if (step % CheckEvery == 0 || step == steps) {
            prompts.calls.clear();
            for (const QString &name : names) {
                if (const QString fault = wholeness(dir.filePath(name)); !fault.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(step).arg(fault)));
            }
        }
    }

    QStringList expected = names;
    expected.sort();
    // Beside the levels only the boards the resets and loads set aside, with their locks: each one a
    // drawing the history still reaches, besides a few at most that it no longer does and the board kept
    // now.
    QStringList listed = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    const QStringList kept = listed.filter(QRegularExpression(QStringLiteral("^\\.brumlo-kept\\.[0-9a-f]{16}$")));
    QSet<QByteArray> reached;
    QUndoStack *history = editor.undoStack();
    // The walk below really undoes and redoes the drawing in the window, so the present position
    // is noted here and restored afterwards.
    const int at = history->index();
    // A history of n commands has n + 1 states: with 3 commands the indexes 3, 2, 1 and 0 are
    // visited, the last being the drawing before any edit.
    for (int index = history->count(); index >= 0; --index) {
        history->setIndex(index);
        reached.insert(drawingKey(editor.board().Cells, title->text(), editor.windowTitle()));
    }
    history->setIndex(at);
    int unreached = 0;
    for (const QString &name : kept) {
        const KeptRead read = readKeptBoard(dir.filePath(name));
        QVERIFY2(read.state == KeptReadState::Whole, qPrintable(name));
        const LevelTexts &texts = read.board.texts;
        // The caption is part of the key, so a kept board with the same cells and title but
        // another caption counts as out of reach.
        if (!reached.contains(drawingKey(read.board.cells, texts.title, texts.caption)))
            ++unreached;
    }
    qInfo("%lld kept boards, %d of them out of the history's reach", qlonglong(kept.size()), unreached);
    QVERIFY2(unreached <= int(KeptBoardFile::MostAside) + 1, qPrintable(kept.join(QLatin1Char(' '))));
    for (const QString &name : kept) {
        listed.removeAll(name);
        listed.removeAll(QStringLiteral(".brumlo-lock.") + name);
    }
    QCOMPARE(listed, expected);
    QVERIFY2(saves > 0 && loads > 0, "no save or no load was made");
    qInfo("%d steps: %d saves, %d loads, %lld level files", steps, saves, loads, qlonglong(names.size()));
}

// The sessions create real windows, which need the full application object that this macro sets
// up.
QTEST_MAIN(TestSoak)
#include "test_soak.moc"
