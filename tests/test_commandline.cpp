// SPDX-License-Identifier: MIT
// The options both programs read before any window: what each prints, where, and with which exit code.
#include "brumloversion.h"
#include "commandline.h"

#include <QTest>

using namespace brumlo;

// Checks what parseCommandLine makes of an argument list: whether the program starts, its exit
// code, and the exact text for standard output and standard error. A table of argument lists goes
// through one test body for the game's identity, and a separate test repeats help and version with
// the editor's identity. The parser returns its texts in a CommandLineOutcome, so the tests
// compare strings in-process and launch no program.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void helpTexts();
};

namespace {

// The name begins the usage line, the version line and each error line expected below.
// BRUMLO_VERSION must be a string literal, since it is also joined to its neighbours at compile
// time.
const ProgramIdentity game{QStringLiteral("brumlo"), QStringLiteral(BRUMLO_VERSION),
                           QStringLiteral("A maze game.")};

// The help as a person reads it: the usage line with the typed name, the description, both options.
const QString gameHelp = QStringLiteral(
    "Usage: brumlo [options]\n"
    "A maze game.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit.\n"
    "  -v, --version  Show the version and exit.\n");

} // namespace

void TestCommandLine::outcomes_data()
{
    // The values in each row must follow the order and types of these columns, and outcomes()
    // fetches them by the same names. The first entry of each list is the program's path, not an
    // argument.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardOutput");
    QTest::addColumn<QString>("errorLine"); // the first line on standard error; the usage follows it

    const QString version = QStringLiteral("brumlo " BRUMLO_VERSION "\n");
    const QString path = QStringLiteral("/usr/libexec/brumlo/brumlo");

    QTest::newRow("no arguments") << QStringList{path} << true << 0 << QString() << QString();
    QTest::newRow("--version") << QStringList{path, "--version"} << false << 0 << version << QString();
    QTest::newRow("-v") << QStringList{path, "-v"} << false << 0 << version << QString();
    QTest::newRow("--help") << QStringList{path, "--help"} << false << 0 << gameHelp << QString();
    QTest::newRow("-h") << QStringList{path, "-h"} << false << 0 << gameHelp << QString();
    // Help is expected although --version comes first, so the order typed does not decide.
    QTest::newRow("help wins over version") << QStringList{path, "--version", "--help"} << false << 0
                                            << gameHelp << QString();
    QTest::newRow("unknown long option") << QStringList{path, "--bogus"} << false << 2 << QString()
                                         << "brumlo: Unknown option 'bogus'.";
    // A single dash before a word is read as one long option: the error names 'bogus' whole, not a
    // first letter 'b'.
    QTest::newRow("unknown single-dash word") << QStringList{path, "-bogus"} << false << 2 << QString()
                                              << "brumlo: Unknown option 'bogus'.";
    // An error beats a known option: the version is not printed and the exit code is 2.
    QTest::newRow("unknown beside a known one") << QStringList{path, "--version", "--bogus"} << false << 2
                                                << QString() << "brumlo: Unknown option 'bogus'.";
    // Qt's own options are not taken either: with them the program would play in whatever folder it
    // was started in.
    QTest::newRow("Qt's platform option") << QStringList{path, "-platform", "offscreen"} << false << 2
                                          << QString() << "brumlo: Unknown option 'platform'.";
    QTest::newRow("an argument") << QStringList{path, "Level3"} << false << 2 << QString()
                                 << "brumlo: Unexpected argument 'Level3'.";
    // --version takes no value; the error names the option without the "=2".
    QTest::newRow("a value for --version") << QStringList{path, "--version=2"} << false << 2 << QString()
                                           << "brumlo: Unexpected value after '--version'.";
    QTest::newRow("a lone dash") << QStringList{path, "-"} << false << 2 << QString()
                                 << "brumlo: Unexpected argument '-'.";
    // The double dash ends the options, so --help after it counts as a plain argument and shows no
    // help on standard output.
    QTest::newRow("after a double dash") << QStringList{path, "--", "--help"} << false << 2 << QString()
                                         << "brumlo: Unexpected argument '--help'.";
}

void TestCommandLine::outcomes()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, start);
    QFETCH(int, exitCode);
    QFETCH(QString, standardOutput);
    QFETCH(QString, errorLine);

    const CommandLineOutcome outcome = parseCommandLine(arguments, game);
    QCOMPARE(outcome.start, start);
    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(outcome.standardOutput, standardOutput);
    // A run without an error must leave standard error empty. Otherwise the whole text must match:
    // for --bogus, the line "brumlo: Unknown option 'bogus'.", a newline, then the full help.
    if (errorLine.isEmpty())
        QCOMPARE(outcome.standardError, QString());
    else
        QCOMPARE(outcome.standardError, errorLine + QLatin1Char('\n') + gameHelp);
}

// Each program's help names it as a person types it, whatever path it was started by.
void TestCommandLine::helpTexts()
{
    const ProgramIdentity editor{QStringLiteral("brumlo-level-editor"), QStringLiteral(BRUMLO_EDITOR_VERSION),
                                 QStringLiteral("Draws levels.")};
    // The path typed differs from the identity's name, so a usage line built from the path would
    // fail the check.
    const CommandLineOutcome help = parseCommandLine({QStringLiteral("./editor/brumlo-level-editor"),
                                                      QStringLiteral("--help")}, editor);
    // Only the beginning is compared; outcomes() checks the options list in full with the game's
    // help.
    QVERIFY(help.standardOutput.startsWith(QStringLiteral("Usage: brumlo-level-editor [options]\n"
                                                          "Draws levels.\n")));
    const CommandLineOutcome version = parseCommandLine({QStringLiteral("x"), QStringLiteral("--version")},
                                                        editor);
    QCOMPARE(version.standardOutput, QStringLiteral("brumlo-level-editor " BRUMLO_EDITOR_VERSION "\n"));
}

// The guiless main makes a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
