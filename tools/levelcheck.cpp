// SPDX-License-Identifier: MIT
#include "levelcheck.h"

#include "boardcheck.h"
#include "fieldreader.h"
#include "levelfolder.h"
#include "painter.h"
#include "plainopen.h"
#include "playcore.h"
#include "recordrun.h"
#include "runconfirm.h"
#include "safefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <dirent.h>
#include <sys/stat.h>

namespace brumlo::levelcheck {

namespace {

// The checker's words, written in English; the command's catalogue has them in Russian.
struct LevelCheck
{
    // The context name is part of the lookup: the QT_TRANSLATE_N_NOOP marks further down name
    // "LevelCheck" too, and tr() finds their entries only while both spellings agree.
    Q_DECLARE_TR_FUNCTIONS(LevelCheck)
};

// Caps the names in the numbering finding, where one early gap can hide hundreds of files.
constexpr int MostHiddenNamed = 10;

QString cellText(QPoint cell)
{
    return QStringLiteral("(%1, %2)").arg(cell.x()).arg(cell.y());
}

// "a", "a and b", "a, b and c"
QString listed(const QStringList &items)
{
    // Also keeps an empty list away from items.last() below, which needs at least one item; no
    // items give an empty string.
    if (items.size() <= 1)
        return items.join(QString());
    // For a, b, c the first two are joined to "a, b", then " and " and "c" follow.
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + LevelCheck::tr(" and ") + items.last();
}

// "1 step", "2 steps": English has a form for one and one for more, Russian three, chosen by the number
// in the catalogue. Each call names both English forms for the catalogue to find.
QString counted(qsizetype count, const char *one, const char *many)
{
    // tr() puts the count in place of %n even when no catalogue is installed, so English has to
    // pick its form here: 1 gives "1 step", 0 and 21 give "0 steps" and "21 steps".
    return LevelCheck::tr(count == 1 ? one : many, nullptr, int(count));
}

// Why the grid block stopped, in the reader's terms: the value that failed and the cell it was for.
QString gridProblem(const LevelReadResult &read)
{
    // cellsRead counts the values that did read, so the one that failed is the next, counted from
    // 1.
    const int value = read.cellsRead + 1;
    // The values run down one column after another, so the quotient is x and the remainder y. With
    // BoardSize values read, the failure is at value BoardSize + 1, cell (1, 0).
    const QPoint cell(read.cellsRead / BoardSize, read.cellsRead % BoardSize);
    // At the end of the file there is no bad value to point at, so this case tells how many were
    // read instead.
    if (read.error.number == FileErrorNumber::InputPastEnd) {
        return LevelCheck::tr("the file ends after %1 of the %2 grid values (error %3)")
            .arg(read.cellsRead)
            .arg(BoardCellCount)
            .arg(read.error.number);
    }
    // The last two texts go in with a single arg() call, so a % sign inside one of them is not
    // taken for a place marker.
    return LevelCheck::tr("grid value %1, for cell %2: %3")
        .arg(value)
        .arg(cellText(cell), describeFileError(read.error));
}

// Copies level.file into the finding, so the file name has to be set before the first call.
void addFinding(LevelReport &level, Severity severity, const QString &text)
{
    level.findings.append({level.file, severity, text});
}

void checkBoard(LevelReport &level, const Grid &cells)
{
    const BoardCheck check = brumlo::checkBoard(cells);
    for (const BoardFinding &finding : check.findings) {
        const Severity severity = finding.isError() ? Severity::Error : Severity::Warning;
        switch (finding.kind) {
        case BoardFindingKind::NoStart:
            addFinding(level, severity,
                       LevelCheck::tr("no start; the game would put the avatar on the start of the level played before"));
            break;
        case BoardFindingKind::SeveralStarts: {
            QStringList places;
            for (const QPoint cell : check.starts)
                places.append(cellText(cell));
            addFinding(level, severity,
                       LevelCheck::tr("%1 starts, at %2; the game uses %3, the one furthest right and, of those, "
                                      "the lowest")
                           .arg(check.starts.size())
                           .arg(listed(places), cellText(finding.cell)));
            break;
        }
        case BoardFindingKind::StartOnRing:
            addFinding(level, severity,
                       LevelCheck::tr("the start %1 is on the outer wall; the game cannot put the avatar there "
                                      "and stops loading the level with its error box")
                           .arg(cellText(finding.cell)));
            break;
        case BoardFindingKind::UnusedStartOnRing:
            addFinding(level, severity,
                       LevelCheck::tr("a start at %1 is on the outer wall; the game does not use it")
                           .arg(cellText(finding.cell)));
            break;
        case BoardFindingKind::NoFinish:
            addFinding(level, severity, LevelCheck::tr("no finish; the level can never be completed"));
            break;
        case BoardFindingKind::FinishOnRing:
            addFinding(level, severity,
                       LevelCheck::tr("a finish at %1 is on the outer wall, where the avatar never stands")
                           .arg(cellText(finding.cell)));
            break;
        case BoardFindingKind::FinishUnreachable:
            addFinding(level, severity,
                       LevelCheck::tr("no finish can be reached from the start %1: walls send the avatar back, and it "
                                      "moves one cell up, down, left or right")
                           .arg(cellText(finding.cell)));
            break;
        }
    }
    if (check.shortestWalk)
        level.shortestWalk = *check.shortestWalk;
}

QString clockText(qint64 tenths)
{
    return QStringLiteral("%1:%2:%3").arg(tenths / 600).arg(tenths / 10 % 60).arg(tenths % 10);
}

QString recordText(const LevelRecord &record)
{
    QString text = record.isEmpty() ? QStringLiteral("0:0:0") : recordTimeText(record);
    if (!record.holder.isEmpty())
        text += LevelCheck::tr(" by ") + quotedName(record.holder);
    return text;
}

// Why a replay that the judgement found false is so, in the checker's words.
QString replayProblem(const Replay &replay, qsizetype count)
{
    const QString step = LevelCheck::tr("step %1 of %2").arg(replay.step + 1).arg(count);
    switch (replay.end) {
    case ReplayEnd::OffBoard: return LevelCheck::tr("%1 leads off the board from %2").arg(step, cellText(replay.cell));
    case ReplayEnd::WallHit: return LevelCheck::tr("%1 runs into the wall at %2").arg(step, cellText(replay.cell));
    case ReplayEnd::EarlyFinish: return LevelCheck::tr("%1 reaches the finish, before its end").arg(step);
    case ReplayEnd::ShortOfFinish:
        return LevelCheck::tr("it ends at %1, short of the finish").arg(cellText(replay.cell));
    case ReplayEnd::Finished: break;
    }
    return {};
}

// The verdict on a level's kept run, read whole or damaged: a stale or damaged one is a warning (the game
// ignores it), a false one an error; a confirmed one is told on the level's line. name is how the run is
// called: its file beside the level, or its entry in a pack.
void judgeKeptRun(LevelReport &level, const QString &name, const RunFileRead &read, const LevelContent &content)
{
    RunCheck check;
    Replay replay;
    const RunJudgement judgement =
        read.state == RunFileState::Whole ? judgeRun(content, read.run, &replay) : RunJudgement::Stale;
    const auto falseRun = [&](const QString &why) {
        check.verdict = RunVerdict::False;
        check.why = why;
        addFinding(level, Severity::Error,
                   LevelCheck::tr("false run %1: it does not make the record %2: %3")
                       .arg(name, recordText(content.record), check.why));
    };
    if (read.state != RunFileState::Whole) {
        check.verdict = RunVerdict::Damaged;
        addFinding(level, Severity::Warning,
                   LevelCheck::tr("damaged run %1: it does not read whole; the game ignores it").arg(name));
    } else if (content.record.isEmpty() || read.run.record != content.record) {
        check.verdict = RunVerdict::Stale;
        addFinding(level, Severity::Warning,
                   (content.record.isEmpty()
                        ? LevelCheck::tr("stale run %1: it is the run of the record %2, and the level has no record now; "
                                         "the game ignores it")
                        : LevelCheck::tr("stale run %1: it is the run of the record %2, not of the level's; the game "
                                         "ignores it"))
                       .arg(name, recordText(read.run.record)));
    } else if (judgement == RunJudgement::Stale) {
        check.verdict = RunVerdict::Stale;
        addFinding(level, Severity::Warning,
                   LevelCheck::tr("stale run %1: it was run on another board; the game ignores it").arg(name));
    } else if (judgement == RunJudgement::OutOfRange) {
        falseRun(LevelCheck::tr("the game never writes that record: seconds run from 0 to 59, tenths from 0 to 9"));
    } else if (judgement == RunJudgement::NotReplayed) {
        falseRun(replayProblem(replay, read.run.steps.size()));
    } else if (judgement == RunJudgement::WrongTime) {
        const qint32 last = read.run.steps.constLast().ms;
        falseRun(LevelCheck::tr("its last step comes at %1 ms, %2 on the clock").arg(last).arg(clockText(last / 100)));
    }
    check.steps = read.run.steps.size();
    level.run = check;
}

// The level's kept run, when it has one: a stale, damaged or foreign one is a warning (the game ignores
// it), a false one an error; a confirmed one is told on the level's line. The run looked at is the one the
// game would show this user: the first name's, or one of this user's own names' where the first gives no
// confirmed run; among those the confirmed one, or else the newest. Another user's files under the first
// name or under a name of this user's shape are told as foreign.
void checkKeptRun(LevelReport &level, const QDir &dir, const LevelContent &content)
{
    const QString levelPath = dir.filePath(level.file);
    const auto foreign = [&](const QString &path, uid_t owner) {
        addFinding(level, Severity::Warning,
                   LevelCheck::tr("foreign run %1: it is a file of %2, who is neither you nor the folder's owner; "
                                  "the game ignores it")
                       .arg(quotedName(dir.relativeFilePath(path)), quotedName(userNameOf(owner))));
    };
    const auto confirmed = [&](const RunFileRead &read) {
        return read.state == RunFileState::Whole && judgeRun(content, read.run) == RunJudgement::Confirmed;
    };
    QString runPath = runPathFor(levelPath);
    uid_t owner = 0;
    RunFileRead read = readRunFile(runPath, &owner);
    if (read.state == RunFileState::Foreign)
        foreign(runPath, owner);
    if (!confirmed(read)) {
        QStringList strangers;
        const QStringList own = ownRunPathsOf(levelPath, &strangers);
        for (const QString &path : std::as_const(strangers)) {
            uid_t by = 0;
            const RunFileState state = readRunFile(path, &by).state;
            if (state == RunFileState::Foreign)
                foreign(path, by);
            else if (state == RunFileState::Damaged)
                addFinding(level, Severity::Warning,
                           LevelCheck::tr("damaged run %1: it does not read whole; the game ignores it")
                               .arg(quotedName(dir.relativeFilePath(path))));
        }
        for (const QString &path : own) {
            RunFileRead mine = readRunFile(path);
            const bool fits = confirmed(mine);
            if (fits || path == own.front()) {
                read = std::move(mine);
                runPath = path;
            }
            if (fits)
                break;
        }
    }
    if (read.state == RunFileState::None)
        return;
    if (read.state == RunFileState::Foreign) {
        level.run = RunCheck{RunVerdict::Foreign, {}, 0};
        return;
    }
    // Beside the level, or beside the file a link of that name points to.
    judgeKeptRun(level, quotedName(dir.relativeFilePath(runPath)), read, content);
}

// The level read from the device as the game reads it, and its board's findings; keptRun then judges the
// level's kept run, once the level has read whole.
void checkLevelFrom(LevelReport &level, QIODevice &device, const std::function<void(const LevelContent &)> &keptRun)
{
    LevelContent content;
    const LevelReadResult read = readLevel(device, content, LevelParts::All);
    if (!read.gridComplete()) {
        addFinding(level, Severity::Error,
                   LevelCheck::tr("does not read whole: %1; the game shows its error box instead of the level")
                       .arg(gridProblem(read)));
        return;
    }
    if (!read.titleRead) {
        addFinding(level, Severity::Warning,
                   LevelCheck::tr("the title does not read: %1; the game goes on showing the title of the level "
                                  "played before")
                       .arg(describeFileError(read.error)));
    } else if (read.error.isError()
               && (read.recordFieldsRead > 0 || read.error.number != FileErrorNumber::InputPastEnd)) {
        // No record line at all is how the editor writes a level; one that stops partway is damage.
        addFinding(level, Severity::Warning,
                   LevelCheck::tr("the record line does not read whole: %1; the game keeps the %2 read before it")
                       .arg(describeFileError(read.error), counted(read.recordFieldsRead, QT_TRANSLATE_N_NOOP("LevelCheck", "%n field"), QT_TRANSLATE_N_NOOP("LevelCheck", "%n fields"))));
    }
    checkBoard(level, content.cells);

    level.sound = std::none_of(level.findings.begin(), level.findings.end(),
                               [](const Finding &finding) { return finding.severity == Severity::Error; });
    // A false run is an error of the record, not of the board: the level still plays, and says so.
    keptRun(content);
    level.title = content.title;
    level.record = content.record;
}


LevelReport checkLevel(const QDir &dir, int number)
{
    LevelReport level;
    level.file = levelFileName(number);
    QFile file(dir.filePath(level.file));
    if (const FileError error = openForReading(file); error.isError()) {
        addFinding(level, Severity::Error, LevelCheck::tr("cannot be opened: ") + describeFileError(error));
        return level;
    }
    checkLevelFrom(level, file, [&](const LevelContent &content) { checkKeptRun(level, dir, content); });
    return level;
}

// Where the game stops counting: the first level file it cannot open, and the level files past it.
void checkNumbering(const QDir &dir, FolderReport &report)
{
    // With the highest number counted there is no next level to look for.
    if (report.counted >= MaxLevelNumber)
        return;
    // The first number the count did not take in. The scan for hidden files starts one further on,
    // so this file is not listed as hidden behind itself.
    const int next = report.counted + 1;
    const QString name = levelFileName(next);
    QStringList hidden;
    // Runs on to the highest number across any gaps. With Level1, Level2, Level5 and Level9
    // present, counted is 2, next is 3, and hidden becomes Level5 and Level9.
    for (int number = next + 1; number <= MaxLevelNumber; ++number) {
        // Only a plain file is a level, as the game's count sees it: a folder or a pipe of that name is not.
        if (QFileInfo(dir.filePath(levelFileName(number))).isFile())
            hidden.append(levelFileName(number));
    }
    // Opened again only to learn why the count stopped here: a missing file and one that cannot be
    // opened are worded differently.
    QFile file(dir.filePath(name));
    const FileError openError = openForReading(file);
    const bool missing = openError.number == FileErrorNumber::FileNotFound;
    // An empty folder does not leave here: with nothing counted, the missing first level is
    // reported as an error.
    if (missing && hidden.isEmpty() && report.counted > 0)
        return; // the numbering simply ends

    // The text grows in up to three parts. For the folder with levels 1, 2, 5 and 9 it becomes
    // "missing; the game counts Level1 to Level2 and never reaches Level5 and Level9".
    QString text =
        missing ? LevelCheck::tr("missing") : LevelCheck::tr("cannot be opened: ") + describeFileError(openError);
    if (report.counted == 0)
        text += LevelCheck::tr("; the game finds no level in this folder");
    else if (report.counted == 1)
        text += LevelCheck::tr("; the game counts only %1").arg(levelFileName(1));
    else
        text += LevelCheck::tr("; the game counts %1 to %2").arg(levelFileName(1), levelFileName(report.counted));
    if (!hidden.isEmpty()) {
        // With 13 hidden files, more is 3: ten names stay and "3 more" is added as the last item,
        // so that listed() puts its " and " before it.
        const qsizetype more = hidden.size() - MostHiddenNamed;
        if (more > 0)
            hidden = hidden.mid(0, MostHiddenNamed) << LevelCheck::tr("%1 more").arg(more);
        text += LevelCheck::tr(" and never reaches ") + listed(hidden);
    }
    report.folderFindings.append({name, Severity::Error, text});
}

void checkStrayNames(const QDir &dir, FolderReport &report)
{
    // Hidden names, the programs' temporary and lock files among them, are not listed at all. The names
    // are read as the bytes they are, so that one that is no UTF-8 is shown as those bytes.
    struct Entry
    {
        QString name;
        QByteArray bytes;
    };
    std::vector<Entry> entries;
    if (DIR *listing = ::opendir(QFile::encodeName(dir.path()).constData())) {
        while (const struct dirent *entry = ::readdir(listing)) {
            if (entry->d_name[0] != '.')
                entries.push_back({QFile::decodeName(entry->d_name), QByteArray(entry->d_name)});
        }
        ::closedir(listing);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.bytes < b.bytes;
    });
    static const QRegularExpression number(QStringLiteral("^level[^a-z0-9]*0*([0-9]{1,3})(?![0-9])"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const auto &[decoded, bytes] : entries) {
        if (!looksLikeStrayLevel(decoded))
            continue;
        // A name that is no UTF-8 is given as it is shown: its text form could not name its bytes.
        const QString name = QFile::encodeName(decoded) == bytes ? decoded : quotedName(bytes);
        QString text = LevelCheck::tr("looks like a level file, but the game reads only the names %1 to %2, spelled "
                                      "exactly")
                           .arg(levelFileName(1), levelFileName(MaxLevelNumber));
        const QRegularExpressionMatch match = number.match(decoded);
        if (const int n = match.hasMatch() ? match.captured(1).toInt() : 0; n >= 1)
            text += LevelCheck::tr(" (this one would be %1)").arg(levelFileName(n));
        report.folderFindings.append({name, Severity::Warning, text});
    }
}

// Why the folder cannot be read; empty when it can.
QString folderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    // A folder that cannot even be looked at (".", the working folder, without permission) is no missing one.
    struct stat status {};
    const bool looked = ::stat(QFile::encodeName(folder).constData(), &status) == 0;
    if (!looked && errno == EACCES)
        return LevelCheck::tr("permission denied");
    if (!info.exists())
        return LevelCheck::tr("no such folder");
    if (!info.isDir())
        return LevelCheck::tr("not a folder");
    if (!info.isExecutable())
        return LevelCheck::tr("permission denied");
    // A folder that can be entered but not listed is played all the same: the game opens its levels by
    // name. Only when not even Level1 opens there is the missing permission what keeps it empty.
    if (!info.isReadable() && probeLevels(QDir(folder), ProbeRule::StopAtUnopenable, 0).count == 0)
        return LevelCheck::tr("permission denied");
    return {};
}

} // namespace

LevelReport checkLevelBytes(const QString &file, const QByteArray &bytes, const QByteArray &runBytes,
                            const QString &runName)
{
    LevelReport level;
    level.file = file;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    checkLevelFrom(level, buffer, [&](const LevelContent &content) {
        if (runBytes.isEmpty())
            return;
        RunFileRead read;
        const std::optional<RecordRun> run = recordRunFromBytes(runBytes);
        read.state = run ? RunFileState::Whole : RunFileState::Damaged;
        if (run)
            read.run = *run;
        judgeKeptRun(level, runName, read, content);
    });
    return level;
}

RunCheck replayRun(const LevelContent &level, const QList<RunStep> &steps)
{
    RunCheck check;
    check.steps = steps.size();
    const Replay replay = replaySteps(level, steps);
    if (replay.end != ReplayEnd::Finished) {
        check.verdict = RunVerdict::False;
        check.why = replayProblem(replay, steps.size());
    }
    return check;
}

// The same order as in reportLines: the levels by number, then the folder's own findings.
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
    // Has to come first: an unreadable folder has no findings, and would otherwise pass with 0.
    if (!unreadable.isEmpty())
        return 2;
    const QList<Finding> all = findings();
    return std::any_of(all.begin(), all.end(), [](const Finding &f) { return f.severity == Severity::Error; }) ? 1 : 0;
}

FolderReport checkFolder(const QString &folder)
{
    FolderReport report;
    report.folder = folder;
    const QDir dir(folder);
    report.unreadable = folderProblem(folder);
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
        return quotedName(finding.file) + (error ? LevelCheck::tr(": error: ") : LevelCheck::tr(": warning: "))
               + finding.text;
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
        QString line = LevelCheck::tr("%1: \"%2\": shortest walk %3")
                           .arg(quotedName(level.file), quotedName(level.title), counted(level.shortestWalk, QT_TRANSLATE_N_NOOP("LevelCheck", "%n step"), QT_TRANSLATE_N_NOOP("LevelCheck", "%n steps")));
        if (level.record.isEmpty())
            line += LevelCheck::tr(", no record");
        else
            line += LevelCheck::tr(", record ") + recordText(level.record);
        if (level.run && level.run->verdict == RunVerdict::Confirmed)
            line += LevelCheck::tr(", its run confirmed (%1)")
                        .arg(counted(level.run->steps, QT_TRANSLATE_N_NOOP("LevelCheck", "%n step"),
                                     QT_TRANSLATE_N_NOOP("LevelCheck", "%n steps")));
        lines.append(line);
    }
    for (const Finding &finding : report.folderFindings) {
        lines.append(findingLine(finding));
        count(finding);
    }
    lines.append(LevelCheck::tr("%1 counted, %2, %3")
                     .arg(counted(report.counted, QT_TRANSLATE_N_NOOP("LevelCheck", "%n level"), QT_TRANSLATE_N_NOOP("LevelCheck", "%n levels")), counted(errors, QT_TRANSLATE_N_NOOP("LevelCheck", "%n error"), QT_TRANSLATE_N_NOOP("LevelCheck", "%n errors")),
                          counted(warnings, QT_TRANSLATE_N_NOOP("LevelCheck", "%n warning"), QT_TRANSLATE_N_NOOP("LevelCheck", "%n warnings"))));
    return lines;
}

// Stray means close to a level name without being one. "level12", "Level 12", "Level0" and
// "Level1000" are stray; "Level12" is exact, and "Levels1" is not close, because a letter stands
// before the digit.
bool looksLikeStrayLevel(const QString &name)
{
    static const QRegularExpression likeLevel(QStringLiteral("^level[^a-z0-9]*[0-9]"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Case matters here, unlike in the pattern above. The one to three digits without a leading
    // zero cover 1 to 999, so this pattern has to change along with MaxLevelNumber.
    static const QRegularExpression levelName(QStringLiteral("^Level[1-9][0-9]{0,2}$"));
    return likeLevel.match(name).hasMatch() && !levelName.match(name).hasMatch();
}

// The number is added to every text, so an error that falls to the plain "failed" can still be
// told apart.
QString describeFileError(const FileError &error)
{
    QString words;
    switch (error.number) {
    case FileErrorNumber::Overflow: words = LevelCheck::tr("a number outside -32768 to 32767"); break;
    case FileErrorNumber::TypeMismatch: words = LevelCheck::tr("not a whole number"); break;
    case FileErrorNumber::FieldTooLong:
        words = LevelCheck::tr("a field without a separator in %1 bytes (a number) or %2 (a text)")
                    .arg(FieldReader::MaxNumberBytes)
                    .arg(FieldReader::MaxTextBytes);
        break;
    case FileErrorNumber::FileNotFound: words = LevelCheck::tr("no such file"); break;
    case FileErrorNumber::DeviceIo: words = LevelCheck::tr("input or output failed"); break;
    case FileErrorNumber::DiskFull: words = LevelCheck::tr("the disk is full"); break;
    case FileErrorNumber::InputPastEnd: words = LevelCheck::tr("the file ends early"); break;
    case FileErrorNumber::PermissionDenied: words = LevelCheck::tr("permission denied"); break;
    case FileErrorNumber::PathAccess: words = LevelCheck::tr("not a plain file"); break;
    default: words = LevelCheck::tr("failed"); break;
    }
    return words + LevelCheck::tr(" (error %1)").arg(error.number);
}

QString quotedName(const QString &name)
{
    return quotedName(name.toUtf8());
}

QString quotedName(const QByteArray &name)
{
    // Each character as the bytes it has, or a byte that begins none (not UTF-8): escaped, or as it is.
    struct Piece
    {
        QByteArray bytes;
        bool escaped;
    };
    QList<Piece> pieces;
    bool any = false;
    for (qsizetype i = 0; i < name.size();) {
        const uchar lead = uchar(name.at(i));
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                : lead >= 0xF0 && lead <= 0xF4                   ? 4
                                                                                                 : 0;
        const QByteArray character = length ? name.mid(i, length) : QByteArray();
        const QString decoded = QString::fromUtf8(character);
        if (!length || character.size() != length || decoded.toUtf8() != character) {
            pieces.append({name.mid(i, 1), true});
            any = true;
            ++i;
            continue;
        }
        const bool control = decoded.size() == 1 && decoded.front().category() == QChar::Other_Control;
        pieces.append({character, control});
        any = any || control;
        i += length;
    }
    if (!any)
        return QString::fromUtf8(name);
    QString quoted;
    bool open = false; // inside a '...' run
    for (const Piece &piece : std::as_const(pieces)) {
        if (!piece.escaped) {
            if (!open)
                quoted += QLatin1Char('\'');
            open = true;
            if (piece.bytes == "'")
                quoted += QStringLiteral("'\\''");
            else
                quoted += QString::fromUtf8(piece.bytes);
            continue;
        }
        if (open)
            quoted += QLatin1Char('\'');
        open = false;
        quoted += QStringLiteral("$'");
        switch (piece.bytes.size() == 1 ? piece.bytes.front() : 0) {
        case '\a': quoted += QStringLiteral("\\a"); break;
        case '\b': quoted += QStringLiteral("\\b"); break;
        case '\t': quoted += QStringLiteral("\\t"); break;
        case '\n': quoted += QStringLiteral("\\n"); break;
        case '\v': quoted += QStringLiteral("\\v"); break;
        case '\f': quoted += QStringLiteral("\\f"); break;
        case '\r': quoted += QStringLiteral("\\r"); break;
        default:
            // The bytes the name has on the disk, in octal.
            for (const char byte : piece.bytes)
                quoted += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
            break;
        }
        quoted += QLatin1Char('\'');
    }
    if (open)
        quoted += QLatin1Char('\'');
    return quoted;
}

QImage boardPicture(const Grid &cells, int scale, const QList<QPoint> &route)
{
    Board board;
    board.Cells = cells;
    QImage surface = makeBoardSurface();
    paintBoard(surface, GameBackColour, board, TileSet::forProgram(Program::Game));
    if (!route.isEmpty()) {
        QPainter painter(&surface);
        painter.drawImage(0, 0, routeMarks(route));
    }
    if (scale <= 1)
        return surface;
    return surface.scaled(surface.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

Rendering renderLevel(const QString &path, int scale, bool withRoute)
{
    QFile file(path);
    if (const FileError error = openForReading(file); error.isError())
        return {{}, LevelCheck::tr("cannot be opened: ") + describeFileError(error)};
    LevelContent content;
    const LevelReadResult read = readLevel(file, content, LevelParts::All);
    if (!read.gridComplete())
        return {{}, LevelCheck::tr("does not read whole: ") + gridProblem(read)};
    if (!withRoute)
        return {boardPicture(content.cells, scale), {}};
    const BoardCheck check = brumlo::checkBoard(content.cells);
    return {boardPicture(content.cells, scale, check.route), {}, check.route.isEmpty()};
}

int RecordsTable::exitStatus() const
{
    if (!unreadable.isEmpty())
        return 2;
    return std::all_of(rows.begin(), rows.end(), [](const RecordRow &row) { return row.readable(); }) ? 0 : 1;
}

RecordsTable readRecordsTable(const QString &folder, const std::optional<QString> &player, const QString &bestFolder)
{
    RecordsTable table;
    table.unreadable = folderProblem(folder);
    if (!table.unreadable.isEmpty())
        return table;
    const QDir dir(folder);
    table.rows = readRecords(dir, probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count);
    if (player) {
        readBestTimes(table.rows, dir, bestFolder, *player);
        table.withBests = true;
    }
    return table;
}

QString recordProblemText(const RecordRow &row)
{
    switch (row.problem) {
    case RecordRowProblem::None: return {};
    case RecordRowProblem::NotOpened: return LevelCheck::tr("cannot be opened: ") + describeFileError(row.error);
    case RecordRowProblem::NotWhole: {
        LevelReadResult read;
        read.cellsRead = row.cellsRead;
        read.error = row.error;
        return LevelCheck::tr("does not read whole: ") + gridProblem(read);
    }
    }
    return {};
}

int displayWidth(const QString &text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format: continue;
        default: break;
        }
        // The wide letters of East Asian scripts, and the pictographs, take two cells of a terminal.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0xA4CF)
                          || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
                          || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
                          || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

QStringList recordLines(const RecordsTable &table, RecordsLayout layout)
{
    QStringList lines;
    if (layout == RecordsLayout::Tabs) {
        // The names of the fields are for scripts, and the same in every language.
        // The player's column comes last, so that the fields before it stand where they always did.
        lines.append(QStringLiteral("level\ttitle\trecord\tholder\tproblem")
                     + (table.withBests ? QStringLiteral("\tbest") : QString()));
        for (const RecordRow &row : table.rows) {
            lines.append(QString::number(row.number) + QLatin1Char('\t') + quotedName(row.title) + QLatin1Char('\t')
                         + recordTimeText(row.record) + QLatin1Char('\t') + quotedName(row.record.holder)
                         + QLatin1Char('\t') + recordProblemText(row)
                         + (table.withBests ? QLatin1Char('\t') + (row.best ? timeText(*row.best) : QString()) : QString()));
        }
        return lines;
    }
    // Aligned columns: the number to the right, then the title, the time to the right, the holder; an
    // unreadable level has its reason where the title would stand.
    int numberWidth = 0;
    int titleWidth = 0;
    int timeWidth = 0;
    int holderWidth = 0;
    int bestWidth = 0;
    for (const RecordRow &row : table.rows) {
        numberWidth = qMax(numberWidth, displayWidth(QString::number(row.number)));
        if (row.readable()) {
            titleWidth = qMax(titleWidth, displayWidth(quotedName(row.title)));
            timeWidth = qMax(timeWidth, displayWidth(recordTimeText(row.record)));
            holderWidth = qMax(holderWidth, displayWidth(quotedName(row.record.holder)));
            if (row.best)
                bestWidth = qMax(bestWidth, displayWidth(timeText(*row.best)));
        }
    }
    const auto padded = [](const QString &text, int width, bool right) {
        const QString room(qMax(0, width - displayWidth(text)), QLatin1Char(' '));
        return right ? room + text : text + room;
    };
    for (const RecordRow &row : table.rows) {
        QString line = padded(QString::number(row.number), numberWidth, true) + QStringLiteral("  ");
        if (!row.readable()) {
            line += recordProblemText(row);
        } else {
            line += padded(quotedName(row.title), titleWidth, false);
            if (timeWidth > 0)
                line += QStringLiteral("  ") + padded(recordTimeText(row.record), timeWidth, true);
            if (!row.record.holder.isEmpty() || bestWidth > 0)
                line += QStringLiteral("  ") + padded(quotedName(row.record.holder), holderWidth, false);
            // The player's own best, to the right, after the holders.
            if (bestWidth > 0)
                line += QStringLiteral("  ") + padded(row.best ? timeText(*row.best) : QString(), bestWidth, true);
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

// The PNG is made in memory first, so a failure to encode it leaves whatever is at the path
// untouched.
FileError writePicture(const QImage &picture, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return FileError::make(FileErrorNumber::DeviceIo, path);
    // QBuffer writes straight into bytes, so they are complete here without closing it.
    return writeFileWhole(path, bytes);
}

} // namespace brumlo::levelcheck
