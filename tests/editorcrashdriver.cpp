// SPDX-License-Identifier: MIT
// editorcrashdriver.cpp: an editor for the crash test, killed at random moments. "draw FOLDER" starts the
// editor window in FOLDER as the program does, takes back the board a killed run kept (Enter on the
// question), says "offered STEP SHA1" for it (or "offered none") and "ready", then draws the steps of
// editordrawing.h through the window's handlers without end, from where the kept board had got to.
#include "editordrawing.h"
#include "editorwindow.h"
#include "keycodes.h"
#include "levelfile.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLineEdit>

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

QByteArray hashOf(const Grid &cells, const QString &title)
{
    return QCryptographicHash::hash(levelFileBytes(cells, title), QCryptographicHash::Sha1).toHex();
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
        say("offered " + QByteArray::number(offered) + ' ' + hashOf(window.board().Cells, title->text()));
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("draw"))
        return draw(QDir(args[2]));
    std::fprintf(stderr, "usage: %s draw FOLDER\n", qPrintable(args.value(0)));
    return 1;
}
