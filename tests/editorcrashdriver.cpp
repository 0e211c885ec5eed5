// SPDX-License-Identifier: MIT
// editorcrashdriver.cpp: an editor for the crash test, killed at random moments. "draw FOLDER" starts the
// editor window in FOLDER as the program does, takes back the board a killed run kept (Enter on the
// question), says "offered STEP SHA1" for it (or "offered none") and "ready", then draws the steps of
// editordrawing.h through the window's handlers without end, from where the kept board had got to.
// "terminate FOLDER STEPS [ACTION...]" draws the first STEPS steps with nothing kept by the timer, then
// does the actions in turn: "reset" clicks «Сброс», "load" loads FOLDER/Level1 as «Загрузить» does, "undo"
// and "redo" press Ctrl+Z and Ctrl+Y, "start" undoes all there is to undo; "kept" (first) has the drawing
// kept as soon as the event loop turns. It then lets the event loop turn, says "drew STEP SHA1" of the
// drawing and waits in the event loop, ending as the program does on SIGTERM and SIGHUP. "keep FOLDER" keeps a board
// titled "Первый" there, says its kept file, waits for a line on its input, keeps one titled "Второй" and
// says its kept file again.
// "stroke FOLDER" presses the left button on the board and drags it along the stroke of editordrawing.h,
// one cell every 20 ms, saying "cell K" after the K-th, never releasing it. "offer FOLDER" starts as the
// program does, takes the board offered and says "offered K" for a board that holds the first K cells
// of that stroke, "offered none", or "offered other" for any other board.
#include "editordrawing.h"
#include "editorwindow.h"
#include "keptboard.h"
#include "keycodes.h"
#include "levelfile.h"
#include "scriptedprompts.h"
#include "termination.h"
#include "twips.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QUndoStack>

#include <cstdio>

using namespace brumlo;

namespace {

// Kept almost at once, so that the kills fall into the writes of the kept file.
constexpr int KeepDelayMs = 2;

void say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

int draw(const QDir &folder)
{
    removeStaleTemporaries(folder);
    ScriptedPrompts prompts;
    EditorWindow window(prompts, folder);
    window.keepDelayMs = KeepDelayMs;
    window.Form_Load();
    window.offerKeptBoards();
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("txtVal"));

    int next = 1;
    const int offered = drawing::stepOfTitle(title->text());
    if (offered < 0) {
        say("offered none");
    } else {
        say("offered " + QByteArray::number(offered) + ' ' + drawing::hashOf(window.board().Cells, title->text()));
        // Killed between a step's cell and its title, or after both.
        next = window.board().Cells == drawing::boardAfter(offered).Cells ? offered + 1 : offered + 2;
        if (next == offered + 2)
            title->setText(drawing::titleOfStep(offered + 1));
    }
    say("ready");

    QPoint cursor(1, 1); // the cursor of a new window
    for (int k = next;; ++k) {
        const QPoint cell = drawing::cellOfStep(k);
        for (; cursor.x() < cell.x(); cursor.rx()++)
            window.Picture1_KeyDown(VirtualKey::Right);
        for (; cursor.x() > cell.x(); cursor.rx()--)
            window.Picture1_KeyDown(VirtualKey::Left);
        for (; cursor.y() < cell.y(); cursor.ry()++)
            window.Picture1_KeyDown(VirtualKey::Down);
        for (; cursor.y() > cell.y(); cursor.ry()--)
            window.Picture1_KeyDown(VirtualKey::Up);
        const int brush = drawing::brushOfStep(k);
        if (brush < 0) {
            window.Picture1_KeyDown(VirtualKey::Space);
        } else {
            window.Picture1_KeyDown(VirtualKey::Digit1 + brush);
            window.Zabor_Click();
        }
        QCoreApplication::processEvents();
        title->setText(drawing::titleOfStep(k));
        Q_EMIT title->editingFinished();
        QCoreApplication::processEvents();
    }
}

void sendMouse(QWidget &window, QEvent::Type type, QPoint cell, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPoint pixel = twipsPoint(tileLeftTwips(cell.x()) + CellTwips / 2, tileLeftTwips(cell.y()) + CellTwips / 2);
    QMouseEvent event(type, QPointF(pixel), QPointF(window.mapToGlobal(pixel)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

// The event loop runs meanwhile, so that the keeping's timer ticks as it does for a person.
void wait(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(deadline.remainingTime()));
}

int stroke(const QDir &folder)
{
    removeStaleTemporaries(folder);
    ScriptedPrompts prompts;
    EditorWindow window(prompts, folder);
    window.Form_Load();
    window.offerKeptBoards();
    say("ready");
    sendMouse(window, QEvent::MouseButtonPress, drawing::cellOfStroke(0), Qt::LeftButton, Qt::LeftButton);
    say("cell 1");
    for (int k = 1;; ++k) {
        wait(20);
        if (k < 17 * 17) {
            sendMouse(window, QEvent::MouseMove, drawing::cellOfStroke(k), Qt::NoButton, Qt::LeftButton);
            say("cell " + QByteArray::number(k + 1));
        }
    }
}

int offer(const QDir &folder)
{
    removeStaleTemporaries(folder);
    ScriptedPrompts prompts;
    EditorWindow window(prompts, folder);
    window.Form_Load();
    window.offerKeptBoards();
    if (prompts.ofKind(PromptCall::Question).isEmpty()) {
        say("offered none");
        return 0;
    }
    for (int k = 0; k <= 17 * 17; ++k) {
        if (window.board().Cells == drawing::boardAfterStroke(k).Cells) {
            say("offered " + QByteArray::number(k));
            return 0;
        }
    }
    say("offered other");
    return 0;
}

int drawThenWait(const QDir &folder, int steps, const QStringList &actions)
{
    ScriptedPrompts prompts;
    EditorWindow window(prompts, folder);
    window.keepDelayMs = actions.value(0) == QLatin1String("kept") ? 0 : 3600 * 1000;
    window.Form_Load();
    window.show();
    onTerminationSignals(&window, [&window] { window.close(); });
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("txtVal"));
    QPoint cursor(1, 1);
    for (int k = 1; k <= steps; ++k) {
        const QPoint cell = drawing::cellOfStep(k);
        for (; cursor.x() < cell.x(); cursor.rx()++)
            window.Picture1_KeyDown(VirtualKey::Right);
        for (; cursor.x() > cell.x(); cursor.rx()--)
            window.Picture1_KeyDown(VirtualKey::Left);
        for (; cursor.y() < cell.y(); cursor.ry()++)
            window.Picture1_KeyDown(VirtualKey::Down);
        for (; cursor.y() > cell.y(); cursor.ry()--)
            window.Picture1_KeyDown(VirtualKey::Up);
        const int brush = drawing::brushOfStep(k);
        if (brush < 0) {
            window.Picture1_KeyDown(VirtualKey::Space);
        } else {
            window.Picture1_KeyDown(VirtualKey::Digit1 + brush);
            window.Zabor_Click();
        }
        title->setText(drawing::titleOfStep(k));
        Q_EMIT title->editingFinished();
    }
    const QByteArray drew = "drew " + QByteArray::number(steps) + ' ' + drawing::hashOf(window.board().Cells, title->text());
    for (const QString &action : actions) {
        if (action == QLatin1String("kept")) {
            wait(50);
        } else if (action == QLatin1String("reset")) {
            window.findChild<QPushButton *>(QStringLiteral("cmdRestart"))->click();
        } else if (action == QLatin1String("load")) {
            prompts.fileAnswers = {FileChoice{false, folder.filePath(QStringLiteral("Level1"))}};
            window.Command1_Click();
        } else if (action == QLatin1String("undo")) {
            window.undoStep();
        } else if (action == QLatin1String("redo")) {
            window.redoStep();
        } else if (action == QLatin1String("start")) {
            while (window.undoStack()->canUndo())
                window.undoStep();
        } else {
            say("unknown action " + action.toUtf8());
            return 1;
        }
    }
    wait(50);
    say(drew);
    return QApplication::exec();
}

int keepTwice(const QDir &folder)
{
    KeptBoardFile kept(folder);
    KeptBoard board;
    Board initial;
    initialiseBoard(initial);
    board.cells = initial.Cells;
    board.wave = initial.Wave;
    for (const char *title : {"Первый", "Второй"}) {
        board.texts.title = QString::fromUtf8(title);
        if (const FileError error = kept.write(board); error.isError()) {
            say("failed " + error.description.toUtf8());
            return 3;
        }
        say("kept " + QFile::encodeName(kept.path()));
        if (board.texts.title == QStringLiteral("Первый")) {
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("draw"))
        return draw(QDir(args[2]));
    if (args.size() == 3 && args[1] == QLatin1String("keep"))
        return keepTwice(QDir(args[2]));
    if (args.size() >= 4 && args[1] == QLatin1String("terminate"))
        return drawThenWait(QDir(args[2]), args[3].toInt(), args.mid(4));
    if (args.size() == 3 && args[1] == QLatin1String("stroke"))
        return stroke(QDir(args[2]));
    if (args.size() == 3 && args[1] == QLatin1String("offer"))
        return offer(QDir(args[2]));
    std::fprintf(stderr, "usage: %s draw|stroke|offer FOLDER\n", qPrintable(args.value(0)));
    return 1;
}
