// SPDX-License-Identifier: MIT
// main.cpp: the game Brumlo: one window, started and shown once its start-up has run.
#include "brumloversion.h"
#include "aboutbox.h"
#include "commandline.h"
#include "renumber.h"
#include "gamewindow.h"
#include "packopening.h"
#include "startupcleanup.h"
#include "toolkit.h"
#include "widgetprompts.h"

#include <QApplication>
#include <QDir>

#include <csignal>

int main(int argc, char *argv[])
{
    // Read before the application exists, which needs a display.
    QString pack;
    const int exitCode = brumlo::handleCommandLine(argc, argv, {
        QStringLiteral("brumlo"), QStringLiteral(BRUMLO_VERSION),
        QStringLiteral(QT_TRANSLATE_NOOP("brumlo::CommandLine", "A maze game against the clock, on the level files of the working folder.")),
        QStringLiteral(QT_TRANSLATE_NOOP("brumlo::CommandLine", "A pack of levels to install once under the working folder and play.")),
    }, &pack);
    if (exitCode >= 0)
        return exitCode;

    // Past a file-size limit a write must fail with its error, told in the usual box, instead of ending the
    // program with a lock left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // Names the desktop entry, so that the desktop shows the window with that entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brumlo.Brumlo"));
    brumlo::prepareToolkit(app);
    // Boxes of the start-up have no parent: the window shows only after it.
    brumlo::WidgetPrompts prompts(QStringLiteral("Brumlo"));
    // Started by the launcher only to say why it could not prepare the player's folder: nothing else is done.
    if (brumlo::reportStartFailure(prompts))
        return 1;
    // A renumbering of the levels that a killed program left half done is finished before they are counted.
    brumlo::finishRenumbering(QDir::current());
    // Leftovers of writes that were cut short go once the first window is painted, not before it.
    brumlo::StartupCleanup cleanup(QDir::current());
    brumlo::GameWindow window(prompts, pack.isEmpty() ? brumlo::LevelSource::folder(QDir::current())
                                                      : brumlo::levelsForPack(prompts, pack, QDir::current()));
    window.Form_Load();
    prompts.setParent(&window);
    brumlo::centreOnScreen(window);
    window.show();
    return app.exec();
}
