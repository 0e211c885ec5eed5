// SPDX-License-Identifier: MIT
// commandline.h: the options both programs take, read before the toolkit starts so that --help and
// --version need no display.
#pragma once

#include <QString>
#include <QStringList>

namespace brumlo {

struct ProgramIdentity
{
    QString name;        // what a person types, shown in the usage and the version line
    QString version;
    QString description; // one sentence under the usage line
    // What the one file the program may be given is, for the help; empty when it takes none.
    QString fileArgument;
};

struct CommandLineOutcome
{
    bool start = true;   // no options: start the program as usual
    int exitCode = 0;    // otherwise: exit at once with this code, having printed the two texts
    QString standardOutput;
    QString standardError;
    QString file; // the file given, when the program takes one
};

// Reads the arguments (the program's own name first). --help and --version give their text on standard
// output and exit code 0; any other option or argument, Qt's own included, gives one error line and the
// usage on standard error and exit code 2.
CommandLineOutcome parseCommandLine(const QStringList &arguments, const ProgramIdentity &program);

// For main(): reads argv, prints what the outcome says and returns its exit code, or -1 when the program
// is to start; file, when given, is then set to the file the program was given (empty when none).
int handleCommandLine(int argc, char *argv[], const ProgramIdentity &program, QString *file = nullptr);

} // namespace brumlo
