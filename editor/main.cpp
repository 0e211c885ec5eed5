// SPDX-License-Identifier: MIT
// main.cpp: Brumlo Level Editor: one window on the working directory, its start-up run before it shows.
#include "brumloversion.h"
#include "editorwindow.h"
#include "programstart.h"
#include "startupphases.h"
#include "startupcleanup.h"
#include "termination.h"
#include "toolkit.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

int main(int argc, char *argv[])
{
    // Only the trial beeps, and a trial writes no file: the toolkit's beep, never the sound library, whose
    // sound server connection may make files in the home folder.
    const brumlo::ProgramStart start{
        {QStringLiteral("brumlo-level-editor"), QStringLiteral(BRUMLO_EDITOR_VERSION),
         QStringLiteral(QT_TRANSLATE_NOOP("brumlo::CommandLine", "The level editor of the maze game Brumlo."))},
        QStringLiteral("org.brumlo.Brumlo.LevelEditor"),
        QStringLiteral("Brumlo Level Editor"),
        brumlo::WidgetPrompts::BeepSound::ToolkitOnly,
    };
    return brumlo::runProgram(argc, argv, start,
                              [](brumlo::WidgetPrompts &prompts, brumlo::StartupCleanup &cleanup, const QString &) {
        brumlo::EditorWindow window(prompts, QDir::current());
        prompts.setParent(&window);
        // The one choice the editor remembers between runs: whether F6's route is shown.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("brumlo"),
                           QStringLiteral("brumlo-level-editor"));
        brumlo::rememberRouteChoice(window, settings);
        brumlo::markStartupPhase("window");
        window.Form_Load();
        brumlo::markStartupPhase("loaded");
        brumlo::markFirstPaint(window);
        window.show();
        brumlo::markStartupPhase("shown");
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
        return QApplication::exec();
    });
}
