// SPDX-License-Identifier: MIT
#include "commandline.h"

#include <QCommandLineParser>

#include <cstdio>

namespace brumlo {

namespace {

// Qt's help text names the program from the running application, of which there is none yet: the usage
// line is made here from the name a person types.
QString helpText(const QCommandLineParser &parser, const ProgramIdentity &program)
{
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    text.remove(0, lineEnd < 0 ? text.size() : lineEnd);
    return QStringLiteral("Usage: %1 [options]").arg(program.name) + text;
}

} // namespace

CommandLineOutcome parseCommandLine(const QStringList &arguments, const ProgramIdentity &program)
{
    QCommandLineParser parser;
    // One dash or two name a whole option, so "-bogus" is reported as one unknown option, not five.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(program.description);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);

    CommandLineOutcome outcome;
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());

    if (!error.isEmpty()) {
        outcome.start = false;
        outcome.exitCode = 2;
        outcome.standardError = program.name + QStringLiteral(": ") + error + QLatin1Char('\n')
            + helpText(parser, program);
    } else if (parser.isSet(help)) {
        outcome.start = false;
        outcome.standardOutput = helpText(parser, program);
    } else if (parser.isSet(version)) {
        outcome.start = false;
        outcome.standardOutput = program.name + QLatin1Char(' ') + program.version + QLatin1Char('\n');
    }
    return outcome;
}

int handleCommandLine(int argc, char *argv[], const ProgramIdentity &program)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineOutcome outcome = parseCommandLine(arguments, program);
    if (outcome.start)
        return -1;
    std::fputs(outcome.standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(outcome.standardError.toLocal8Bit().constData(), stderr);
    std::fflush(stdout);
    return outcome.exitCode;
}

} // namespace brumlo
