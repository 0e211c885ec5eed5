// SPDX-License-Identifier: MIT
// main.cpp: the game Brumlo: one window, started and shown once its start-up has run.
#include "brumloversion.h"
#include "gamewindow.h"
#include "packopening.h"
#include "programstart.h"
#include "startupphases.h"
#include "toolkit.h"

#include <QApplication>
#include <QDir>

// Describes the program as data (name, version, two translatable help texts, application id and
// title) and hands it to runProgram with a callback. The callback builds the window on its levels,
// taken from the working folder when the pack argument is empty and from levelsForPack otherwise.
// It then runs the window's start-up, shows it and enters the event loop, whose exit code it
// returns.
int main(int argc, char *argv[])
{
    const brumlo::ProgramStart start{
        {QStringLiteral("brumlo"), QStringLiteral(BRUMLO_VERSION),
         QStringLiteral(QT_TRANSLATE_NOOP("brumlo::CommandLine",
                                          "A maze game against the clock, on the level files of the working folder.")),
         QStringLiteral(QT_TRANSLATE_NOOP("brumlo::CommandLine",
                                          "A pack of levels to install once under the working folder and play."))},
        QStringLiteral("org.brumlo.Brumlo"),
        QStringLiteral("Brumlo"),
    };
    return brumlo::runProgram(argc, argv, start,
                              [](brumlo::WidgetPrompts &prompts, brumlo::StartupCleanup &, const QString &pack) {
        brumlo::GameWindow window(prompts, pack.isEmpty() ? brumlo::LevelSource::folder(QDir::current())
                                                          : brumlo::levelsForPack(prompts, pack, QDir::current()));
        brumlo::markStartupPhase("window");
        window.session().bestRunFolder = brumlo::defaultBestRunFolder();
        window.Form_Load();
        // levelsForPack may already have used prompts before the window existed, so the parent can
        // be set only here.
        prompts.setParent(&window);
        brumlo::centreOnScreen(window);
        window.show();
        return QApplication::exec();
    });
}
