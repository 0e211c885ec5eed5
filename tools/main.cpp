// SPDX-License-Identifier: MIT
// brumlo-levels: checks a folder of Brumlo levels for what would spoil play, and draws a level's board
// as a picture. A plain command-line program on the level library: no window.
#include "bestrun.h"
#include "brumloversion.h"
#include "language.h"
#include "levelcheck.h"
#include "packtool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace brumlo;

namespace {

// Also returned by a failed render. It equals the status for an unreadable folder and differs from
// 1, which a caller can then take to mean findings.
constexpr int UsageError = 2;

// The command's words, written in English; its catalogue has them in Russian.
struct Command
{
    // Gives the context "Command", which the mark on Description has to repeat for its translation
    // to be found.
    Q_DECLARE_TR_FUNCTIONS(Command)
};

const char Description[] = QT_TRANSLATE_NOOP("Command",
    "Checks a folder of Brumlo levels, draws levels as pictures, and makes, checks\n"
    "and unpacks packs of levels.\n"
    "\n"
    "Commands:\n"
    "  check [FOLDER]                   Read Level1 to Level999 in FOLDER (the working\n"
    "                                   folder by default) as the game does; print each\n"
    "                                   finding, and the title, shortest walk and record\n"
    "                                   of each sound level. The run kept with a record\n"
    "                                   is played again from the start and reported as\n"
    "                                   confirmed, stale (the game ignores it) or false.\n"
    "  check PACK                       Check a pack file: the archive, its manifest and\n"
    "                                   licence, then each level as in a folder.\n"
    "  pack FOLDER PACK --title T --author A --licence L [--pack-version V] [--id ID]\n"
    "                                   Make a pack of the levels the game counts in\n"
    "                                   FOLDER, with their kept record runs. A folder\n"
    "                                   that check finds an error in is not packed. L is\n"
    "                                   an SPDX licence expression, such as CC-BY-4.0.\n"
    "  unpack PACK FOLDER               Write the pack's levels into an empty FOLDER.\n"
    "  import PACK FOLDER               Add the pack's levels after the last level of\n"
    "                                   FOLDER, never over a file, and print which\n"
    "                                   level went to which number.\n"
    "  render LEVEL OUT.png [--scale N] [--route]\n"
    "                                   Draw the board of the level file at the path\n"
    "                                   LEVEL as the game paints it, into the PNG file\n"
    "                                   OUT.png; --route marks the shortest route.\n"
    "  records [FOLDER] [--tsv] [--player NAME]\n"
    "                                   Print each counted level of FOLDER with its\n"
    "                                   title, record time and holder, one line a level,\n"
    "                                   or why it cannot be read; with --player, also\n"
    "                                   the best time the game keeps for NAME.\n"
    "\n"
    "Exit status: 0 when every counted level can be played to a finish and none is\n"
    "hidden (records: when every counted level reads), 1 when a finding would spoil\n"
    "play or a kept run is false (records: a level does not read; the pack commands:\n"
    "the pack, or a level of it, is refused), 2 for a usage error, a folder or file\n"
    "that cannot be read or written, or a level that cannot be drawn.");

// Qt's help text names the program by the path it was started with; a person types its name.
QString helpText(const QCommandLineParser &parser)
{
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    // Cuts up to the first line break but keeps the break itself, so the usage line put in front
    // ends properly. Text without a break is dropped whole.
    text.remove(0, lineEnd < 0 ? text.size() : lineEnd);
    return Command::tr("Usage: brumlo-levels [options] command [arguments]") + text;
}

// Returns the status as well as printing, so that a caller can leave with a single return
// statement.
int usageError(QTextStream &err, const QString &problem)
{
    err << "brumlo-levels: " << problem << "\n"
        << Command::tr("Try 'brumlo-levels --help' for more information.") << "\n";
    return UsageError;
}

int printed(QTextStream &out, QTextStream &err, const levelcheck::CommandResult &result)
{
    for (const QString &line : result.out)
        out << line << "\n";
    for (const QString &line : result.err)
        err << line << "\n";
    return result.status;
}

int check(QTextStream &out, QTextStream &err, const QStringList &arguments)
{
    if (arguments.size() > 1)
        return usageError(err, Command::tr("check takes at most one folder"));
    const QString folder = arguments.isEmpty() ? QStringLiteral(".") : arguments.first();
    if (QFileInfo(folder).isFile())
        return printed(out, err, levelcheck::checkPack(folder));
    const levelcheck::FolderReport report = levelcheck::checkFolder(folder);
    if (!report.unreadable.isEmpty()) {
        err << "brumlo-levels: " << Command::tr("cannot read folder %1: ").arg(levelcheck::quotedName(folder)) << report.unreadable << "\n";
        return report.exitStatus();
    }
    for (const QString &line : levelcheck::reportLines(report))
        out << line << "\n";
    return report.exitStatus();
}

int records(QTextStream &out, QTextStream &err, const QStringList &arguments, bool tabs,
            const std::optional<QString> &player)
{
    if (arguments.size() > 1)
        return usageError(err, Command::tr("records takes at most one folder"));
    const QString folder = arguments.isEmpty() ? QStringLiteral(".") : arguments.first();
    const levelcheck::RecordsTable table = levelcheck::readRecordsTable(folder, player, defaultBestRunFolder());
    if (!table.unreadable.isEmpty()) {
        err << "brumlo-levels: " << Command::tr("cannot read folder %1: ").arg(levelcheck::quotedName(folder)) << table.unreadable << "\n";
        return table.exitStatus();
    }
    for (const QString &line : levelcheck::recordLines(table, tabs ? levelcheck::RecordsLayout::Tabs
                                                                   : levelcheck::RecordsLayout::Columns))
        out << line << "\n";
    return table.exitStatus();
}

int render(QTextStream &err, const QStringList &arguments, int scale, bool withRoute)
{
    if (arguments.size() != 2)
        return usageError(err, Command::tr("render takes a level file and a PNG file to write"));
    const QString &level = arguments.at(0);
    const QString &output = arguments.at(1);
    const levelcheck::Rendering rendering = levelcheck::renderLevel(level, scale, withRoute);
    if (!rendering.problem.isEmpty()) {
        err << "brumlo-levels: " << levelcheck::quotedName(level) << ": " << rendering.problem << "\n";
        return UsageError;
    }
    if (const FileError error = levelcheck::writePicture(rendering.picture, output); error.isError()) {
        err << "brumlo-levels: " << Command::tr("cannot write %1: ").arg(levelcheck::quotedName(output)) << levelcheck::describeFileError(error) << "\n";
        return UsageError;
    }
    if (rendering.noRoute) {
        err << "brumlo-levels: " << levelcheck::quotedName(level) << ": "
            << Command::tr("no finish can be walked to from the start: the board is drawn without a route") << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int runCommand(QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Command::tr(Description));
    // Not Qt's addHelpOption(): it also offers --help-all, for options of Qt's that this program has none of.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, Command::tr("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     Command::tr("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
                                         Command::tr("render: make each pixel N x N pixels (1 to %1, default 1).")
                                             .arg(levelcheck::MaxScale),
                                         Command::tr("N"), QStringLiteral("1"));
    parser.addOption(scaleOption);
    const QCommandLineOption routeOption(QStringLiteral("route"),
                                         Command::tr("render: mark the shortest route from the start to a finish, "
                                                     "the one check counts, with a dot on each cell."));
    parser.addOption(routeOption);
    const QCommandLineOption tsvOption(QStringLiteral("tsv"),
                                       Command::tr("records: tab-separated fields with a header line, for scripts."));
    parser.addOption(tsvOption);
    const QCommandLineOption playerOption(QStringLiteral("player"),
                                          Command::tr("records: add the player's own best time of each level, as "
                                                      "the game keeps it for this user."),
                                          Command::tr("NAME"));
    parser.addOption(playerOption);
    const QCommandLineOption titleOption(QStringLiteral("title"), Command::tr("pack: the pack's title."), Command::tr("T"));
    const QCommandLineOption authorOption(QStringLiteral("author"), Command::tr("pack: its author."), Command::tr("A"));
    const QCommandLineOption licenceOption(QStringLiteral("licence"),
                                           Command::tr("pack: its licence, an SPDX expression: %1, or LicenseRef-NAME, "
                                                       "joined with AND, OR, WITH.")
                                               .arg(knownLicences().join(QStringLiteral(", "))),
                                           Command::tr("L"));
    const QCommandLineOption packVersionOption(QStringLiteral("pack-version"),
                                               Command::tr("pack: its version, numbers and dots (default 1)."),
                                               Command::tr("V"), QStringLiteral("1"));
    const QCommandLineOption idOption(QStringLiteral("id"),
                                      Command::tr("pack: the name that every version of the pack keeps (by default "
                                                  "made from the author and title)."),
                                      Command::tr("ID"));
    const QList<QCommandLineOption> packOptions{titleOption, authorOption, licenceOption, packVersionOption, idOption};
    for (const QCommandLineOption &option : packOptions)
        parser.addOption(option);
    parser.addPositionalArgument(Command::tr("command"),
                                 Command::tr("check, render, records, pack, unpack or import, with its arguments."),
                                 Command::tr("command [arguments]"));

    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(err, levelcheck::quotedName(parser.errorText()));
    if (parser.isSet(help)) {
        out << helpText(parser);
        return 0;
    }
    if (parser.isSet(version)) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << "\n";
        return 0;
    }

    QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return usageError(err, Command::tr("no command given; the commands are check, render and records"));
    const QString command = arguments.takeFirst();
    if (command != QLatin1String("records") && parser.isSet(tsvOption))
        return usageError(err, Command::tr("--tsv belongs to records"));
    if (command != QLatin1String("records") && parser.isSet(playerOption))
        return usageError(err, Command::tr("--player belongs to records"));
    if (command != QLatin1String("render") && parser.isSet(scaleOption))
        return usageError(err, Command::tr("--scale belongs to render"));
    if (command != QLatin1String("render") && parser.isSet(routeOption))
        return usageError(err, Command::tr("--route belongs to render"));
    const bool packOptionSet = std::any_of(packOptions.begin(), packOptions.end(),
                                           [&](const QCommandLineOption &option) { return parser.isSet(option); });
    if (command != QLatin1String("pack") && packOptionSet)
        return usageError(err, Command::tr("--title, --author, --licence, --pack-version and --id belong to pack"));
    if (command == QLatin1String("check"))
        return check(out, err, arguments);
    if (command == QLatin1String("pack")) {
        if (arguments.size() != 2)
            return usageError(err, Command::tr("pack takes a folder and a pack file to write"));
        for (const QCommandLineOption *option : {&titleOption, &authorOption, &licenceOption}) {
            if (parser.value(*option).trimmed().isEmpty())
                return usageError(err, Command::tr("pack needs --%1").arg(option->names().constFirst()));
        }
        levelcheck::PackDetails details;
        details.title = parser.value(titleOption);
        details.author = parser.value(authorOption);
        details.licence = parser.value(licenceOption);
        details.version = parser.value(packVersionOption);
        details.id = parser.value(idOption);
        return printed(out, err, levelcheck::makePack(arguments.at(0), arguments.at(1), details));
    }
    if (command == QLatin1String("unpack") || command == QLatin1String("import")) {
        if (arguments.size() != 2)
            return usageError(err, Command::tr("%1 takes a pack file and a folder").arg(command));
        return printed(out, err, command == QLatin1String("unpack") ? levelcheck::unpackPack(arguments.at(0), arguments.at(1))
                                                                    : levelcheck::importPack(arguments.at(0), arguments.at(1)));
    }
    if (command == QLatin1String("records"))
        return records(out, err, arguments, parser.isSet(tsvOption),
                       parser.isSet(playerOption) ? std::optional<QString>(parser.value(playerOption)) : std::nullopt);
    if (command == QLatin1String("render")) {
        bool ok = false;
        const int scale = parser.value(scaleOption).toInt(&ok);
        if (!ok || scale < 1 || scale > levelcheck::MaxScale)
            return usageError(err,
                              Command::tr("--scale takes a whole number from 1 to %1").arg(levelcheck::MaxScale));
        return render(err, arguments, scale, parser.isSet(routeOption));
    }
    return usageError(err, Command::tr("unknown command '%1'; the commands are check, render, records, pack, unpack "
                                       "and import")
                               .arg(levelcheck::quotedName(command)));
}

namespace {

// The stream's text in the terminal's own character set, as it is written.
class TerminalDevice : public QIODevice
{
public:
    explicit TerminalDevice(FILE *file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_pending.append(data, size);
        // Whole characters only: a line end ends a character of every character set.
        const qsizetype end = m_pending.lastIndexOf('\n');
        if (end >= 0) {
            std::fputs(toTerminal(QString::fromUtf8(m_pending.left(end + 1))).constData(), m_file);
            std::fflush(m_file);
            m_pending.remove(0, end + 1);
        }
        return size;
    }

public:
    ~TerminalDevice() override
    {
        if (!m_pending.isEmpty())
            std::fputs(toTerminal(QString::fromUtf8(m_pending)).constData(), m_file);
        std::fflush(m_file);
    }

private:
    FILE *m_file;
    QByteArray m_pending;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brumlo-levels"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRUMLO_VERSION));
    installLanguage(commandTexts(), commandLanguage());
    TerminalDevice outDevice(stdout);
    TerminalDevice errDevice(stderr);
    int status = 0;
    {
        QTextStream out(&outDevice);
        QTextStream err(&errDevice);
        status = runCommand(out, err);
    }
    return status;
}
