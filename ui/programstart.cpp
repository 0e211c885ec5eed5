// SPDX-License-Identifier: MIT
#include "programstart.h"

#include "renumber.h"
#include "startupcleanup.h"
#include "startupphases.h"
#include "toolkit.h"

#include <QApplication>
#include <QDir>
#include <QThreadPool>

#include <csignal>

namespace brumlo {

int runProgram(int argc, char *argv[], const ProgramStart &start, const ProgramWindow &window)
{
    markStartupPhase("main");
    QString file;
    const int exitCode = handleCommandLine(argc, argv, start.identity, &file);
    if (exitCode >= 0)
        return exitCode;

    // Past a file-size limit a write must fail with its error, told in the usual box, instead of ending the
    // program with a lock left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    markStartupPhase("application");
    // The raster engine hands a large blended fill to Qt's global thread pool, which starts up to a thread
    // per core, each with a stack and a heap arena of its own that stay. For windows of this size one
    // helper thread does the same, and none of the programs' own work uses the pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QGuiApplication::setDesktopFileName(start.desktopFileName);
    prepareToolkit(app);
    markStartupPhase("toolkit");
    // No application display name: Qt would append it to the window caption.
    WidgetPrompts prompts(start.programName, nullptr, start.sound);
    if (reportStartFailure(prompts))
        return 1;
    finishRenumbering(QDir::current());
    StartupCleanup cleanup(QDir::current());
    markStartupPhase("folder");
    return window(prompts, cleanup, file);
}

} // namespace brumlo
