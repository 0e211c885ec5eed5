// SPDX-License-Identifier: MIT
#include "commandline.h"

#include "language.h"

#include <QCommandLineParser>
#include <QCoreApplication>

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
    return QCoreApplication::translate("brumlo::CommandLine", "Usage: %1 [options]").arg(program.name) + text;
}

} // namespace

CommandLineOutcome parseCommandLine(const QStringList &arguments, const ProgramIdentity &program)
{
    QCommandLineParser parser;
    // One dash or two name a whole option, so "-bogus" is reported as one unknown option, not five.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The description is marked for translation where the program names it.
    parser.setApplicationDescription(
        QCoreApplication::translate("brumlo::CommandLine", program.description.toUtf8().constData()));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("brumlo::CommandLine", "Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("brumlo::CommandLine", "Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    const bool takesFile = !program.fileArgument.isEmpty();
    if (takesFile) {
        parser.addPositionalArgument(QCoreApplication::translate("brumlo::CommandLine", "pack"),
                                     QCoreApplication::translate("brumlo::CommandLine",
                                                                 program.fileArgument.toUtf8().constData()));
    }

    CommandLineOutcome outcome;
    QString error;
    const qsizetype allowed = takesFile ? 1 : 0;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (parser.positionalArguments().size() > allowed)
        error = QCoreApplication::translate("brumlo::CommandLine", "Unexpected argument '%1'.")
                    .arg(parser.positionalArguments().at(allowed));
    else if (takesFile && !parser.positionalArguments().isEmpty() && !parser.isSet(help) && !parser.isSet(version))
        outcome.file = parser.positionalArguments().constFirst();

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

int handleCommandLine(int argc, char *argv[], const ProgramIdentity &program, QString *file)
{
    // Without arguments the program starts, and nothing of the command line's own is loaded.
    if (argc <= 1)
        return -1;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // An application without a display, so that the help and the errors, Qt's words among them, come in
    // the person's language. It is gone again before the program's own application is made.
    int applicationArgc = 1;
    QCoreApplication application(applicationArgc, argv);
    installLanguage(commandTexts(), commandLanguage());
    const CommandLineOutcome outcome = parseCommandLine(arguments, program);
    if (outcome.start) {
        if (file)
            *file = outcome.file;
        return -1;
    }
    // In the terminal's own character set: an 8-bit Russian locale shows UTF-8 as garbage.
    std::fputs(toTerminal(outcome.standardOutput).constData(), stdout);
    std::fputs(toTerminal(outcome.standardError).constData(), stderr);
    std::fflush(stdout);
    return outcome.exitCode;
}

} // namespace brumlo
