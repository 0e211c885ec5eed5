// SPDX-License-Identifier: MIT
// main.cpp: Brumlo Level Editor: one window on the working directory, its start-up run before it shows.
#include "brumloversion.h"
#include "commandline.h"
#include "renumber.h"
#include "editorwindow.h"
#include "startupcleanup.h"
#include "termination.h"
#include "toolkit.h"
#include "widgetprompts.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

#include <csignal>

int main(int argc, char *argv[])
{
    // Read before the application exists, which needs a display.
    const int exitCode = brumlo::handleCommandLine(argc, argv, {
        QStringLiteral("brumlo-level-editor"), QStringLiteral(BRUMLO_EDITOR_VERSION),
        QStringLiteral(QT_TRANSLATE_NOOP("brumlo::CommandLine", "The level editor of the maze game Brumlo.")),
    });
    if (exitCode >= 0)
        return exitCode;

    // Past a file-size limit a write must fail with its error, told in the usual box, instead of ending the
    // program with a lock left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // Names the desktop entry, so that the desktop shows the window with that entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brumlo.Brumlo.LevelEditor"));
    brumlo::prepareToolkit(app);
    // No application display name: Qt would append it to the window caption.
    // Only the trial beeps, and a trial writes no file: the toolkit's beep, never the sound library, whose
    // sound server connection may make files in the home folder.
    brumlo::WidgetPrompts prompts(QStringLiteral("Brumlo Level Editor"), nullptr,
                                  brumlo::WidgetPrompts::BeepSound::ToolkitOnly);
    // Started by the launcher only to say why it could not prepare the player's folder: nothing else is done.
    if (brumlo::reportStartFailure(prompts))
        return 1;
    // A renumbering of the levels that a killed program left half done is finished before they are counted.
    brumlo::finishRenumbering(QDir::current());
    // Leftovers of writes that were cut short go once the first window is painted, not before it.
    brumlo::StartupCleanup cleanup(QDir::current());
    brumlo::EditorWindow window(prompts, QDir::current());
    prompts.setParent(&window);
    // The one choice the editor remembers between runs: whether F6's route is shown.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("brumlo"),
                       QStringLiteral("brumlo-level-editor"));
    brumlo::rememberRouteChoice(window, settings);
    window.Form_Load();
    window.show();
    // A logout or a shutdown keeps the unsaved board first and then ends the editor as «X» does.
    // A box still open is closed too: the restore question, asked before the event loop runs, would
    // otherwise keep the program going with no window behind it.
    brumlo::onTerminationSignals(&window, [&window] {
        window.close();
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    // Boards that a closed, killed or crashed editor kept in this folder are offered back, in a question
    // centred over the window.
    brumlo::waitUntilPlaced(window);
    // The window is painted by now. The question finds the folder cleared of stale locks and temporaries.
    cleanup.run();
    window.offerKeptBoards();
    // Ended by a signal while a board was being offered: the board is kept, and nothing is left to run.
    if (!window.isVisible())
        return 0;
    return app.exec();
}
