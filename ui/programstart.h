// SPDX-License-Identifier: MIT
// programstart.h: the start-up both programs share, from the command line to their first window.
#pragma once

#include "commandline.h"
#include "widgetprompts.h"

#include <QString>

#include <functional>

namespace brumlo {

class StartupCleanup;

struct ProgramStart
{
    ProgramIdentity identity;  // for --help and --version
    QString desktopFileName;   // names the desktop entry, so that the desktop shows its name and icon
    QString programName;       // the title of a box given none
    WidgetPrompts::BeepSound sound = WidgetPrompts::BeepSound::SoundTheme;
};

// Answers --help and --version (and refuses anything else) before the application exists, which needs a
// display. Otherwise makes the application and prepares the toolkit; a program the launcher started only
// to say why it could not prepare the player's folder says so and ends. Then a renumbering of the levels
// that a killed program left half done is finished, before they are counted, and the clean-up of the
// working folder is set to run once the first window is painted. window makes and shows the program's
// window with the prompts (whose boxes have no parent until it gives them one) and the file the program
// was given (empty when none), and returns the program's exit code, usually that of the event loop.
using ProgramWindow = std::function<int(WidgetPrompts &prompts, StartupCleanup &cleanup, const QString &file)>;
int runProgram(int argc, char *argv[], const ProgramStart &start, const ProgramWindow &window);

} // namespace brumlo
