// SPDX-License-Identifier: MIT
#include "levelcheck.h"

#include "fieldreader.h"
#include "hintsearch.h"
#include "painter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <sys/stat.h>

namespace brumlo::levelcheck {

namespace {

constexpr int Ring = BoardSize - 1;
constexpr int MostHiddenNamed = 10;

bool onRing(QPoint cell)
{
    return cell.x() == 0 || cell.y() == 0 || cell.x() == Ring || cell.y() == Ring;
}

QString cellText(QPoint cell)
{
    return QStringLiteral("(%1, %2)").arg(cell.x()).arg(cell.y());
}

// "a", "a and b", "a, b and c"
QString listed(const QStringList &items)
{
    if (items.size() <= 1)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QString counted(qsizetype count, const char *singular, const char *plural)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? singular : plural);
}

QList<QPoint> cellsHolding(const Grid &cells, qint16 code)
{
    // Column by column, each top to bottom: the painter's order, in which the last start wins.
    QList<QPoint> found;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (cells.at(x, y) == code)
                found.append(QPoint(x, y));
        }
    }
    return found;
}

// Why the grid block stopped, in the reader's terms: the value that failed and the cell it was for.
QString gridProblem(const LevelReadResult &read)
{
    const int value = read.cellsRead + 1;
    const QPoint cell(read.cellsRead / BoardSize, read.cellsRead % BoardSize);
    if (read.error.number == FileErrorNumber::InputPastEnd) {
        return QStringLiteral("the file ends after %1 of the %2 grid values (error %3)")
            .arg(read.cellsRead)
            .arg(BoardCellCount)
            .arg(read.error.number);
    }
    return QStringLiteral("grid value %1, for cell %2: %3")
        .arg(value)
        .arg(cellText(cell), describeFileError(read.error));
}

QString timeText(const LevelRecord &record)
{
    return QStringLiteral("%1:%2:%3").arg(record.minutes).arg(record.seconds).arg(record.tenths);
}

void addFinding(LevelReport &level, Severity severity, const QString &text)
{
    level.findings.append({level.file, severity, text});
}

void checkBoard(LevelReport &level, const Grid &cells)
{
    const QList<QPoint> starts = cellsHolding(cells, CellStart);
    const QList<QPoint> finishes = cellsHolding(cells, CellFinish);

    std::optional<QPoint> start;
    if (starts.isEmpty()) {
        addFinding(level, Severity::Error,
                   QStringLiteral("no start; the game would put the avatar on the start of the level played before"));
    } else {
        start = starts.last();
        if (starts.size() > 1) {
            QStringList places;
            for (const QPoint cell : starts)
                places.append(cellText(cell));
            addFinding(level, Severity::Warning,
                       QStringLiteral("%1 starts, at %2; the game uses %3, the one furthest right and, of those, "
                                      "the lowest")
                           .arg(starts.size())
                           .arg(listed(places), cellText(*start)));
        }
        for (const QPoint cell : starts) {
            if (!onRing(cell))
                continue;
            if (cell == *start) {
                addFinding(level, Severity::Error,
                           QStringLiteral("the start %1 is on the outer ring; the game cannot put the avatar there "
                                          "and stops loading the level with its error box")
                               .arg(cellText(cell)));
            } else {
                addFinding(level, Severity::Warning,
                           QStringLiteral("a start at %1 is on the outer ring; the game does not use it")
                               .arg(cellText(cell)));
            }
        }
    }

    if (finishes.isEmpty()) {
        addFinding(level, Severity::Error, QStringLiteral("no finish; the level can never be completed"));
        return;
    }
    for (const QPoint cell : finishes) {
        if (onRing(cell)) {
            addFinding(level, Severity::Warning,
                       QStringLiteral("a finish at %1 is on the outer ring, where the avatar never stands")
                           .arg(cellText(cell)));
        }
    }
    if (!start || onRing(*start))
        return;
    if (const std::optional<int> walk = shortestWalk(cells, *start)) {
        level.shortestWalk = *walk;
    } else {
        addFinding(level, Severity::Error,
                   QStringLiteral("no finish can be reached from the start %1: walls send the avatar back, and it "
                                  "moves one cell up, down, left or right")
                       .arg(cellText(*start)));
    }
}

LevelReport checkLevel(const QDir &dir, int number)
{
    LevelReport level;
    level.file = levelFileName(number);
    QFile file(dir.filePath(level.file));
    if (const FileError error = openForReading(file); error.isError()) {
        addFinding(level, Severity::Error, QStringLiteral("cannot be opened: ") + describeFileError(error));
        return level;
    }
    LevelContent content;
    const LevelReadResult read = readLevel(file, content, LevelParts::All);
    if (!read.gridComplete()) {
        addFinding(level, Severity::Error,
                   QStringLiteral("does not read whole: %1; the game shows its error box instead of the level")
                       .arg(gridProblem(read)));
        return level;
    }
    if (!read.titleRead) {
        addFinding(level, Severity::Warning,
                   QStringLiteral("the title does not read: %1; the game goes on showing the title of the level "
                                  "played before")
                       .arg(describeFileError(read.error)));
    } else if (read.error.isError()
               && (read.recordFieldsRead > 0 || read.error.number != FileErrorNumber::InputPastEnd)) {
        // No record line at all is how the editor writes a level; one that stops partway is damage.
        addFinding(level, Severity::Warning,
                   QStringLiteral("the record line does not read whole: %1; the game keeps the %2 read before it")
                       .arg(describeFileError(read.error), counted(read.recordFieldsRead, "field", "fields")));
    }
    checkBoard(level, content.cells);

    level.sound = std::none_of(level.findings.begin(), level.findings.end(),
                               [](const Finding &finding) { return finding.severity == Severity::Error; });
    level.title = content.title;
    level.record = content.record;
    return level;
}

// Where the game stops counting: the first level file it cannot open, and the level files past it.
void checkNumbering(const QDir &dir, FolderReport &report)
{
    if (report.counted >= MaxLevelNumber)
        return;
    const int next = report.counted + 1;
    const QString name = levelFileName(next);
    QStringList hidden;
    for (int number = next + 1; number <= MaxLevelNumber; ++number) {
        // Only a plain file is a level, as the game's count sees it: a folder or a pipe of that name is not.
        if (QFileInfo(dir.filePath(levelFileName(number))).isFile())
            hidden.append(levelFileName(number));
    }
    QFile file(dir.filePath(name));
    const FileError openError = openForReading(file);
    const bool missing = openError.number == FileErrorNumber::FileNotFound;
    if (missing && hidden.isEmpty() && report.counted > 0)
        return; // the numbering simply ends

    QString text =
        missing ? QStringLiteral("missing") : QStringLiteral("cannot be opened: ") + describeFileError(openError);
    if (report.counted == 0)
        text += QStringLiteral("; the game finds no level in this folder");
    else if (report.counted == 1)
        text += QStringLiteral("; the game counts only %1").arg(levelFileName(1));
    else
        text += QStringLiteral("; the game counts %1 to %2").arg(levelFileName(1), levelFileName(report.counted));
    if (!hidden.isEmpty()) {
        const qsizetype more = hidden.size() - MostHiddenNamed;
        if (more > 0)
            hidden = hidden.mid(0, MostHiddenNamed) << QStringLiteral("%1 more").arg(more);
        text += QStringLiteral(" and never reaches ") + listed(hidden);
    }
    report.folderFindings.append({name, Severity::Error, text});
}

void checkStrayNames(const QDir &dir, FolderReport &report)
{
    // Hidden names, the programs' temporary and lock files among them, are not listed at all.
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name | QDir::IgnoreCase);
    static const QRegularExpression number(QStringLiteral("^level[^a-z0-9]*0*([0-9]{1,3})(?![0-9])"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString &name : names) {
        if (!looksLikeStrayLevel(name))
            continue;
        QString text = QStringLiteral("looks like a level file, but the game reads only the names %1 to %2, spelled "
                                      "exactly")
                           .arg(levelFileName(1), levelFileName(MaxLevelNumber));
        const QRegularExpressionMatch match = number.match(name);
        if (const int n = match.hasMatch() ? match.captured(1).toInt() : 0; n >= 1)
            text += QStringLiteral(" (this one would be %1)").arg(levelFileName(n));
        report.folderFindings.append({name, Severity::Warning, text});
    }
}

} // namespace

QList<Finding> FolderReport::findings() const
{
    QList<Finding> all;
    for (const LevelReport &level : levels)
        all += level.findings;
    all += folderFindings;
    return all;
}

int FolderReport::exitStatus() const
{
    if (!unreadable.isEmpty())
        return 2;
    const QList<Finding> all = findings();
    return std::any_of(all.begin(), all.end(), [](const Finding &f) { return f.severity == Severity::Error; }) ? 1 : 0;
}

FolderReport checkFolder(const QString &folder)
{
    FolderReport report;
    report.folder = folder;
    const QFileInfo info(folder);
    const QDir dir(folder);
    // A folder that cannot even be looked at (".", the working folder, without permission) is no missing one.
    struct stat status {};
    const bool looked = ::stat(QFile::encodeName(folder).constData(), &status) == 0;
    if (!looked && errno == EACCES)
        report.unreadable = QStringLiteral("permission denied");
    else if (!info.exists())
        report.unreadable = QStringLiteral("no such folder");
    else if (!info.isDir())
        report.unreadable = QStringLiteral("not a folder");
    else if (!info.isReadable() || !info.isExecutable())
        report.unreadable = QStringLiteral("permission denied");
    if (!report.unreadable.isEmpty())
        return report;

    report.counted = probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count;
    for (int number = 1; number <= report.counted; ++number)
        report.levels.append(checkLevel(dir, number));
    checkNumbering(dir, report);
    checkStrayNames(dir, report);
    return report;
}

QStringList reportLines(const FolderReport &report)
{
    QStringList lines;
    const auto findingLine = [](const Finding &finding) {
        const bool error = finding.severity == Severity::Error;
        return finding.file + (error ? QStringLiteral(": error: ") : QStringLiteral(": warning: ")) + finding.text;
    };
    int errors = 0;
    int warnings = 0;
    const auto count = [&](const Finding &finding) { ++(finding.severity == Severity::Error ? errors : warnings); };
    for (const LevelReport &level : report.levels) {
        for (const Finding &finding : level.findings) {
            lines.append(findingLine(finding));
            count(finding);
        }
        if (!level.sound)
            continue;
        QString line = QStringLiteral("%1: \"%2\": shortest walk %3")
                           .arg(level.file, printableTitle(level.title), counted(level.shortestWalk, "step", "steps"));
        if (level.record.isEmpty()) {
            line += QStringLiteral(", no record");
        } else {
            line += QStringLiteral(", record ") + timeText(level.record);
            if (!level.record.holder.isEmpty())
                line += QStringLiteral(" by ") + printableTitle(level.record.holder);
        }
        lines.append(line);
    }
    for (const Finding &finding : report.folderFindings) {
        lines.append(findingLine(finding));
        count(finding);
    }
    lines.append(QStringLiteral("%1 counted, %2, %3")
                     .arg(counted(report.counted, "level", "levels"), counted(errors, "error", "errors"),
                          counted(warnings, "warning", "warnings")));
    return lines;
}

std::optional<int> shortestWalk(const Grid &cells, QPoint start)
{
    // The game's moves put to the hint search: inside the ring every cell but a wall or a finish is
    // floor (other starts and codes without a picture too), the ring is wall since the avatar never
    // stands there, and the search spreads from the start mark, put on the avatar's cell.
    Board board;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            const qint16 code = cells.at(x, y);
            qint16 searched = CellPath;
            if (onRing(QPoint(x, y)) || isWall(code))
                searched = CellWall;
            else if (code == CellFinish)
                searched = CellFinish;
            board.Cells.set(x, y, searched);
        }
    }
    board.Cells.set(start.x(), start.y(), CellStart);
    board.Wave.set(start.x(), start.y(), WaveStartMark);

    // The search seeds the start's neighbours without looking for a finish among them.
    for (const QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        const QPoint next = start + step;
        if (board.Cells.at(next.x(), next.y()) == CellFinish)
            return 1;
    }
    const HintResult hint = runHintSearch(board);
    if (!hint.found)
        return std::nullopt;
    // The finish was met from a front cell HitValue / 2 steps from the start: one more step onto it.
    return hint.HitValue / 2 + 1;
}

bool looksLikeStrayLevel(const QString &name)
{
    static const QRegularExpression likeLevel(QStringLiteral("^level[^a-z0-9]*[0-9]"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression levelName(QStringLiteral("^Level[1-9][0-9]{0,2}$"));
    return likeLevel.match(name).hasMatch() && !levelName.match(name).hasMatch();
}

QString describeFileError(const FileError &error)
{
    QString words;
    switch (error.number) {
    case FileErrorNumber::Overflow: words = QStringLiteral("a number outside -32768 to 32767"); break;
    case FileErrorNumber::TypeMismatch: words = QStringLiteral("not a whole number"); break;
    case FileErrorNumber::FieldTooLong:
        words = QStringLiteral("a field without a separator in %1 bytes (a number) or %2 (a text)")
                    .arg(FieldReader::MaxNumberBytes)
                    .arg(FieldReader::MaxTextBytes);
        break;
    case FileErrorNumber::FileNotFound: words = QStringLiteral("no such file"); break;
    case FileErrorNumber::DeviceIo: words = QStringLiteral("input or output failed"); break;
    case FileErrorNumber::DiskFull: words = QStringLiteral("the disk is full"); break;
    case FileErrorNumber::InputPastEnd: words = QStringLiteral("the file ends early"); break;
    case FileErrorNumber::PermissionDenied: words = QStringLiteral("permission denied"); break;
    case FileErrorNumber::PathAccess: words = QStringLiteral("not a plain file"); break;
    default: words = QStringLiteral("failed"); break;
    }
    return words + QStringLiteral(" (error %1)").arg(error.number);
}

QString printableTitle(const QString &title)
{
    QString line = title;
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return line;
}

QImage boardPicture(const Grid &cells, int scale)
{
    Board board;
    board.Cells = cells;
    QImage surface = makeBoardSurface();
    paintBoard(surface, GameBackColour, board, TileSet::forProgram(Program::Game));
    if (scale <= 1)
        return surface;
    return surface.scaled(surface.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

Rendering renderLevel(const QString &path, int scale)
{
    QFile file(path);
    if (const FileError error = openForReading(file); error.isError())
        return {{}, QStringLiteral("cannot be opened: ") + describeFileError(error)};
    LevelContent content;
    const LevelReadResult read = readLevel(file, content, LevelParts::All);
    if (!read.gridComplete())
        return {{}, QStringLiteral("does not read whole: ") + gridProblem(read)};
    return {boardPicture(content.cells, scale), {}};
}

FileError writePicture(const QImage &picture, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return FileError::make(FileErrorNumber::DeviceIo, path);
    return writeFileWhole(path, bytes);
}

} // namespace brumlo::levelcheck
