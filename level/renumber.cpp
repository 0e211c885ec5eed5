// SPDX-License-Identifier: MIT
// renumber.cpp: the renumbering of a folder's levels, by exchanges of two names at a time.
//
// How the steps are chosen. A renumbering is a permutation of some numbers: moving 15 to 3 gives 3 the
// level of 15 and each of 3..14 the number above. It is done one number at a time, in order: the number
// gets its new level by an exchange of two names in one step (renameat2 with RENAME_EXCHANGE) with the
// number that holds that level at the moment, so that after each step every level is under exactly one
// number and every number of the range still has a level file:
//   - the game, which counts Level1 up to the first missing one and reads one level file at a time, takes
//     no lock: it never meets a gap (its count cannot drop) nor one level under two numbers, and every
//     number it opens holds a whole level; a number already done holds its new level, one not yet reached
//     its old one (only the number the exchanges run through holds, for that while, a level on its way);
//   - a kill between two steps leaves a folder that plays; the journal finishes the rest at the next start.
// A level's run files go with it, each kind of file by an exchange of its own (or a plain move when only
// one of the two numbers has one), after the level file: for the instant between the two, a level may sit
// beside the run of another, which names another grid and record and is therefore never used.
//
// The journal, written whole (a temporary file renamed over it) and on the disk before the first step,
// lists each step as the two names and the file (its inode) that the step brings to the first name. So a
// step that was done is known by what its name holds, and doing the steps again from the first one is
// always right: the next start of either program does so, under the same locks, and the folder ends as the
// renumbering meant it to.
//
// Writers keep out of it: the renumbering holds the lock of every level it moves (the lock the game's
// record rewrite and the editor's save take), and a writer that gets a lock while a journal still names
// its level leaves the file alone (renumberingPending), so that no record is written to a number that is
// about to change hands.
#include "renumber.h"

#include "recordrun.h"
#include "safefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

namespace {

constexpr char JournalHeader[] = "brumlo-renumber 1";
// Far larger than any journal of 999 levels with a few run files each.
constexpr qint64 MostJournalBytes = 4 * 1024 * 1024;

// The inode a name holds without following a link; 0 when nothing is there.
ino_t inodeOf(int dirFd, const QByteArray &name, struct stat *info = nullptr)
{
    struct stat status {};
    if (::fstatat(dirFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    if (info)
        *info = status;
    return status.st_ino;
}

bool present(int dirFd, const QByteArray &name)
{
    struct stat status {};
    return ::fstatat(dirFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

void syncFolder(int dirFd)
{
    ::fsync(dirFd);
}

// The level number of a level name, 0 when it is none.
int levelNumberOf(QStringView name)
{
    if (!name.startsWith(QLatin1String("Level")))
        return 0;
    const QStringView digits = name.sliced(5);
    if (digits.isEmpty() || digits.size() > 3 || digits.front() == QLatin1Char('0'))
        return 0;
    int number = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        number = number * 10 + (c.unicode() - '0');
    }
    return number <= MaxLevelNumber ? number : 0;
}

// A place a level can stand in: a numbered level name, or the hidden place of a new level.
bool isPlaceName(QStringView name)
{
    return levelNumberOf(name) > 0 || name == QLatin1String(RenumberNewLevelName);
}

// The run files of the place: RunPrefix, the place's name, and nothing or a dot and more (the kinds of run
// file a level may have beside it). The suffix is given back.
std::optional<QString> runSuffixOf(QStringView name, QStringView place)
{
    const QLatin1String prefix(RunPrefix);
    if (!name.startsWith(prefix) || !name.sliced(prefix.size()).startsWith(place))
        return std::nullopt;
    const QStringView rest = name.sliced(prefix.size() + place.size());
    if (!rest.isEmpty() && (rest.front() != QLatin1Char('.') || rest.contains(QLatin1Char('/'))))
        return std::nullopt;
    return rest.toString();
}

QString runName(const QString &place, const QString &suffix)
{
    return QLatin1String(RunPrefix) + place + suffix;
}

// A name the journal may move: a place, or a run file of one.
bool isMovableName(QStringView name)
{
    if (isPlaceName(name))
        return true;
    const QLatin1String prefix(RunPrefix);
    if (!name.startsWith(prefix))
        return false;
    const QStringView rest = name.sliced(prefix.size());
    const qsizetype dot = rest.indexOf(QLatin1Char('.'), 1);
    const QStringView place = dot < 0 ? rest : rest.first(dot);
    return isPlaceName(place) && runSuffixOf(name, place).has_value();
}

struct Step
{
    QByteArray target; // the name that gets the file
    QByteArray from;   // the name that holds it before the step
    ino_t want = 0;    // the file; 0: the target is to hold nothing
};

struct Journal
{
    int low = 0;  // the numbered places of the renumbering
    int high = 0;
    std::vector<Step> steps;
};

QByteArray journalBytes(const Journal &journal)
{
    QByteArray bytes = QByteArray(JournalHeader) + '\n';
    bytes += "range " + QByteArray::number(journal.low) + ' ' + QByteArray::number(journal.high) + '\n';
    for (const Step &step : journal.steps) {
        bytes += "step " + step.target.toPercentEncoding() + ' ' + step.from.toPercentEncoding() + ' '
                 + (step.want ? QByteArray::number(quint64(step.want)) : QByteArray("-")) + '\n';
    }
    bytes += "check " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex() + '\n';
    return bytes;
}

std::optional<Journal> journalFromBytes(const QByteArray &bytes)
{
    const qsizetype checkAt = bytes.lastIndexOf("check ");
    if (checkAt < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    const QByteArray body = bytes.first(checkAt);
    if (bytes.sliced(checkAt + 6).trimmed() != QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex())
        return std::nullopt;
    const QList<QByteArray> lines = body.split('\n');
    if (lines.size() < 3 || lines.front() != JournalHeader || !lines.back().isEmpty())
        return std::nullopt;
    Journal journal;
    const QList<QByteArray> range = lines.at(1).split(' ');
    if (range.size() != 3 || range.front() != "range")
        return std::nullopt;
    journal.low = range.at(1).toInt();
    journal.high = range.at(2).toInt();
    if (journal.low < 1 || journal.high < journal.low || journal.high > MaxLevelNumber)
        return std::nullopt;
    for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() != 4 || fields.front() != "step")
            return std::nullopt;
        Step step{QByteArray::fromPercentEncoding(fields.at(1)), QByteArray::fromPercentEncoding(fields.at(2)), 0};
        // Only the programs' own names, in this folder: nothing else is ever moved.
        for (const QByteArray &name : {step.target, step.from}) {
            const QString decoded = QFile::decodeName(name);
            if (!isMovableName(decoded))
                return std::nullopt;
            const int number = levelNumberOf(decoded.startsWith(QLatin1String(RunPrefix))
                                                 ? QStringView(decoded).sliced(qstrlen(RunPrefix)).split(QLatin1Char('.')).front()
                                                 : QStringView(decoded));
            if (number && (number < journal.low || number > journal.high))
                return std::nullopt;
        }
        if (fields.at(3) != "-") {
            bool ok = false;
            step.want = ino_t(fields.at(3).toULongLong(&ok));
            if (!ok || step.want == 0)
                return std::nullopt;
        }
        journal.steps.push_back(step);
    }
    return journal;
}

// Swaps what the two names hold, in one step; a name that holds nothing takes the other's file by a plain
// move, which never replaces anything.
int exchange(int dirFd, const QByteArray &a, const QByteArray &b)
{
    const bool hasA = present(dirFd, a);
    const bool hasB = present(dirFd, b);
    int result = 0;
    if (hasA && hasB)
        result = ::renameat2(dirFd, a.constData(), dirFd, b.constData(), RENAME_EXCHANGE);
    else if (hasA)
        result = ::renameat2(dirFd, a.constData(), dirFd, b.constData(), RENAME_NOREPLACE);
    else if (hasB)
        result = ::renameat2(dirFd, b.constData(), dirFd, a.constData(), RENAME_NOREPLACE);
    return result == 0 ? 0 : (errno ? errno : EIO);
}

FileError stepError(int code, const QByteArray &name)
{
    const QString shown = QFile::decodeName(name);
    switch (code) {
    case EACCES:
    case EPERM:
    case EROFS: return FileError::make(FileErrorNumber::PermissionDenied, shown);
    case ENOENT: return FileError::make(FileErrorNumber::FileNotFound, shown);
    default: return FileError::make(FileErrorNumber::DeviceIo, shown);
    }
}

struct StepsRun
{
    std::vector<size_t> exchanged; // the steps this run exchanged, in order
    bool stopped = false;          // by the trial
    int code = 0;                  // the errno of the exchange that failed
    bool foreign = false;          // neither name holds the step's file: something else changed the folder
    QByteArray name;               // the failing step's target
};

// Does the steps from the first one, skipping those whose target already holds its file.
StepsRun runSteps(int dirFd, const Journal &journal, int stopAfterSteps)
{
    StepsRun run;
    for (size_t i = 0; i < journal.steps.size(); ++i) {
        if (stopAfterSteps >= 0 && i == size_t(stopAfterSteps)) {
            run.stopped = true;
            return run;
        }
        const Step &step = journal.steps[i];
        if (inodeOf(dirFd, step.target) == step.want)
            continue;
        if (inodeOf(dirFd, step.from) != step.want) {
            run.foreign = true;
            run.name = step.target;
            return run;
        }
        if (const int code = exchange(dirFd, step.target, step.from)) {
            run.code = code;
            run.name = step.target;
            return run;
        }
        run.exchanged.push_back(i);
    }
    return run;
}

// Puts back what this run exchanged; false when an exchange back failed too.
bool undoSteps(int dirFd, const Journal &journal, const StepsRun &run)
{
    for (auto it = run.exchanged.rbegin(); it != run.exchanged.rend(); ++it) {
        const Step &step = journal.steps[*it];
        if (exchange(dirFd, step.target, step.from) != 0)
            return false;
    }
    return true;
}

QString journalPath(const QDir &folder)
{
    return folder.filePath(QLatin1String(RenumberJournalName));
}

// The journal goes once every step is on the disk. Its removal need not be: a journal whose steps are
// all done is only removed again at the next start.
void dropJournal(int dirFd)
{
    syncFolder(dirFd);
    ::unlinkat(dirFd, RenumberJournalName, 0);
}

using Locks = std::vector<std::unique_ptr<TargetLock>>;

// The locks of the levels low..high, ascending; the number of the first one another program holds, or 0.
int lockLevels(const QDir &folder, int low, int high, int lockWaitMs, Locks &locks)
{
    for (int n = low; n <= high; ++n) {
        auto lock = std::make_unique<TargetLock>(folder.filePath(levelFileName(n)), lockWaitMs);
        if (lock->state() == TargetLock::State::Busy)
            return n;
        locks.push_back(std::move(lock));
    }
    return 0;
}

enum class JournalRead { None, Whole, Damaged };
JournalRead readJournal(const QDir &folder, Journal &journal)
{
    QFile file(journalPath(folder));
    const FileError error = openOwnForReading(file);
    if (error.number == FileErrorNumber::FileNotFound)
        return JournalRead::None;
    if (error.isError() || file.size() > MostJournalBytes)
        return JournalRead::Damaged;
    const std::optional<Journal> read = journalFromBytes(file.read(MostJournalBytes));
    if (!read)
        return JournalRead::Damaged;
    journal = *read;
    return JournalRead::Whole;
}

// Under the journal's lock: finishes a journal left behind, and drops a new level that never got as far as
// a journal. Done when the folder holds neither any more.
RenumberResult finishUnderLock(const QDir &folder, int dirFd, int lockWaitMs)
{
    RenumberResult result;
    Journal journal;
    switch (readJournal(folder, journal)) {
    case JournalRead::None:
        // Written before its journal, by an insertion killed before it began: the level was never counted.
        ::unlinkat(dirFd, RenumberNewLevelName, 0);
        return result;
    case JournalRead::Damaged:
        result.outcome = RenumberOutcome::Unfinished;
        result.name = journalPath(folder);
        result.error = FileError::make(FileErrorNumber::PathAccess, result.name);
        return result;
    case JournalRead::Whole:
        break;
    }
    Locks locks;
    if (const int busy = lockLevels(folder, journal.low, journal.high, lockWaitMs, locks)) {
        result.outcome = RenumberOutcome::Busy;
        result.name = folder.filePath(levelFileName(busy));
        return result;
    }
    const StepsRun run = runSteps(dirFd, journal, -1);
    if (run.foreign || run.code) {
        result.outcome = RenumberOutcome::Unfinished;
        result.name = folder.filePath(QFile::decodeName(run.name));
        result.error = run.code ? stepError(run.code, run.name)
                                : FileError::make(FileErrorNumber::PathAccess, result.name);
        return result;
    }
    dropJournal(dirFd);
    return result;
}

// What each place holds at the start: a level file, and its run files by suffix.
struct Place
{
    QByteArray name;
    ino_t level = 0;
    std::vector<std::pair<QString, ino_t>> runs;

    ino_t runOf(const QString &suffix) const
    {
        for (const auto &[s, inode] : runs) {
            if (s == suffix)
                return inode;
        }
        return 0;
    }
};

// The steps that give place j the files of place source[j], one place at a time, in order.
std::vector<Step> planSteps(const std::vector<Place> &places, const std::vector<size_t> &source)
{
    QStringList suffixes;
    for (const Place &place : places) {
        for (const auto &run : place.runs) {
            if (!suffixes.contains(run.first))
                suffixes.append(run.first);
        }
    }
    suffixes.sort();
    // Where each place's files are now, and whose files each place holds.
    std::vector<size_t> at(places.size());
    std::vector<size_t> where(places.size());
    for (size_t i = 0; i < places.size(); ++i)
        at[i] = where[i] = i;
    std::vector<Step> steps;
    for (size_t j = 0; j < places.size(); ++j) {
        const size_t wanted = source[j];
        const size_t from = where[wanted];
        if (from == j)
            continue;
        const Place &goal = places[wanted];
        const Place &held = places[at[j]];
        steps.push_back(Step{places[j].name, places[from].name, goal.level});
        const QString target = QFile::decodeName(places[j].name);
        const QString origin = QFile::decodeName(places[from].name);
        for (const QString &suffix : std::as_const(suffixes)) {
            if (goal.runOf(suffix) || held.runOf(suffix))
                steps.push_back(Step{QFile::encodeName(runName(target, suffix)),
                                     QFile::encodeName(runName(origin, suffix)), goal.runOf(suffix)});
        }
        std::swap(at[j], at[from]);
        where[at[j]] = j;
        where[at[from]] = from;
    }
    return steps;
}

struct Operation
{
    // The numbered places low..high, and for an insertion the hidden place of the new level first.
    int low = 0;
    int high = 0;
    bool withNewLevel = false;
    // source[i]: the place whose files place i gets, places counted as above.
    std::vector<size_t> source;
};

bool stickyAndNotOurs(const struct stat &folderInfo, const struct stat &fileInfo)
{
    const uid_t me = ::geteuid();
    return (folderInfo.st_mode & S_ISVTX) && fileInfo.st_uid != me && folderInfo.st_uid != me && me != 0;
}

RenumberResult run(const QDir &folder, int lockWaitMs, const RenumberTrial &trial,
                   const std::function<std::optional<Operation>(int count, RenumberResult &)> &plan,
                   const QByteArray &newLevelBytes)
{
    RenumberResult result;
    const OpenFolder dir(folder.absolutePath());
    if (dir.fd < 0) {
        result.outcome = RenumberOutcome::Failed;
        result.error = FileError::make(errno == ENOENT ? FileErrorNumber::FileNotFound : FileErrorNumber::PathAccess,
                                       folder.absolutePath());
        return result;
    }
    const TargetLock journalLock(journalPath(folder), lockWaitMs, LockedFile::Own);
    if (journalLock.state() != TargetLock::State::Held || !folderTakesNewFiles(folder.absolutePath())) {
        result.outcome = journalLock.state() == TargetLock::State::Busy ? RenumberOutcome::Busy
                                                                        : RenumberOutcome::NotPossible;
        result.name = journalLock.state() == TargetLock::State::Busy ? journalLock.obstacle() : folder.absolutePath();
        return result;
    }
    if (const RenumberResult left = finishUnderLock(folder, dir.fd, lockWaitMs);
        left.outcome != RenumberOutcome::Done)
        return left;

    // The levels as the game counts them.
    result.count = probeLevels(folder, ProbeRule::StopAtUnopenable, 0).count;
    const std::optional<Operation> operation = plan(result.count, result);
    if (!operation)
        return result;

    Locks locks;
    if (const int busy = lockLevels(folder, operation->low, operation->high, lockWaitMs, locks)) {
        result.outcome = RenumberOutcome::Busy;
        result.name = folder.filePath(levelFileName(busy));
        return result;
    }

    struct stat folderInfo {};
    ::fstat(dir.fd, &folderInfo);
    std::vector<Place> places;
    if (operation->withNewLevel)
        places.push_back(Place{RenumberNewLevelName, 0, {}});
    for (int n = operation->low; n <= operation->high; ++n)
        places.push_back(Place{QFile::encodeName(levelFileName(n)), 0, {}});
    const auto indexOf = [&](const QString &name) -> int {
        for (size_t i = 0; i < places.size(); ++i) {
            if (QFile::decodeName(places[i].name) == name)
                return int(i);
        }
        return -1;
    };
    // The run files of the places, from one pass over the folder.
    for (const QString &name : namesWithPrefix(folder, RunPrefix)) {
        const QStringView rest = QStringView(name).sliced(qstrlen(RunPrefix));
        const qsizetype dot = rest.indexOf(QLatin1Char('.'), 1);
        const int i = indexOf((dot < 0 ? rest : rest.first(dot)).toString());
        if (i < 0)
            continue;
        const std::optional<QString> suffix = runSuffixOf(name, QFile::decodeName(places[size_t(i)].name));
        struct stat info {};
        const ino_t inode = suffix ? inodeOf(dir.fd, QFile::encodeName(name), &info) : 0;
        if (!inode)
            continue;
        // The number a new level makes room at the end with has no level: a run there is left from a level
        // removed long ago, and no level that moves up there may take it on.
        const bool orphan = operation->withNewLevel && size_t(i) + 1 == places.size();
        if (stickyAndNotOurs(folderInfo, info)
            || (orphan && ::unlinkat(dir.fd, QFile::encodeName(name).constData(), 0) != 0)) {
            result.outcome = RenumberOutcome::Refused;
            result.name = folder.filePath(name);
            return result;
        }
        if (!orphan)
            places[size_t(i)].runs.emplace_back(*suffix, inode);
    }
    std::vector<ino_t> seen;
    for (size_t i = operation->withNewLevel ? 1 : 0; i < places.size(); ++i) {
        Place &place = places[i];
        struct stat info {};
        place.level = inodeOf(dir.fd, place.name, &info);
        const QString shown = folder.filePath(QFile::decodeName(place.name));
        const bool last = operation->withNewLevel && i + 1 == places.size();
        if (last) {
            // The number the last level moves up to is free: anything there is not counted and not ours.
            if (place.level) {
                result.outcome = RenumberOutcome::Refused;
                result.name = shown;
                return result;
            }
            continue;
        }
        // A level file, or a link to one (which moves as the link it is); two numbers that are one file
        // cannot be told apart by the steps.
        const bool levelLike = place.level && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
        if (!levelLike || std::find(seen.begin(), seen.end(), place.level) != seen.end()
            || stickyAndNotOurs(folderInfo, info)) {
            result.outcome = RenumberOutcome::Refused;
            result.name = shown;
            return result;
        }
        seen.push_back(place.level);
    }

    if (operation->withNewLevel) {
        // The new level waits in its hidden place; a kill before the journal leaves it there, uncounted,
        // and the next start removes it.
        const QString newPath = folder.filePath(QLatin1String(RenumberNewLevelName));
        if (const FileError error = writeOwnFile(newPath, newLevelBytes); error.isError()) {
            ::unlinkat(dir.fd, RenumberNewLevelName, 0);
            result.outcome = RenumberOutcome::Failed;
            result.error = error;
            return result;
        }
        places.front().level = inodeOf(dir.fd, RenumberNewLevelName);
    }

    Journal journal;
    journal.low = operation->low;
    journal.high = operation->high;
    journal.steps = planSteps(places, operation->source);
    if (const FileError error = writeOwnFile(journalPath(folder), journalBytes(journal)); error.isError()) {
        ::unlinkat(dir.fd, RenumberNewLevelName, 0);
        result.outcome = RenumberOutcome::Failed;
        result.error = error;
        return result;
    }
    // The journal is on the disk before any level moves.
    syncFolder(dir.fd);

    const StepsRun steps = runSteps(dir.fd, journal, trial.stopAfterSteps);
    if (steps.stopped) {
        result.outcome = RenumberOutcome::Unfinished;
        return result;
    }
    if (steps.code || steps.foreign) {
        result.name = folder.filePath(QFile::decodeName(steps.name));
        result.error = steps.code ? stepError(steps.code, steps.name)
                                  : FileError::make(FileErrorNumber::PathAccess, result.name);
        // A file system that cannot exchange two names fails at the first exchange, before anything moved.
        const bool cannotExchange = steps.code == EINVAL || steps.code == ENOSYS || steps.code == EOPNOTSUPP;
        if (!undoSteps(dir.fd, journal, steps)) {
            result.outcome = RenumberOutcome::Unfinished;
            return result;
        }
        ::unlinkat(dir.fd, RenumberNewLevelName, 0);
        dropJournal(dir.fd);
        result.outcome = cannotExchange && steps.exchanged.empty() ? RenumberOutcome::NotPossible
                                                                   : RenumberOutcome::Failed;
        return result;
    }
    dropJournal(dir.fd);
    return result;
}

} // namespace

RenumberResult moveLevel(const QDir &folder, int from, int to, int lockWaitMs, const RenumberTrial &trial)
{
    return run(
        folder, lockWaitMs, trial,
        [&](int count, RenumberResult &result) -> std::optional<Operation> {
            if (from < 1 || from > count || to < 1 || to > count) {
                result.outcome = RenumberOutcome::OutOfRange;
                return std::nullopt;
            }
            if (from == to) {
                result.outcome = RenumberOutcome::Unchanged;
                return std::nullopt;
            }
            Operation operation;
            operation.low = std::min(from, to);
            operation.high = std::max(from, to);
            for (int n = operation.low; n <= operation.high; ++n) {
                int source = n;
                if (n == to)
                    source = from;
                else if (from > to)
                    source = n - 1;
                else
                    source = n + 1;
                operation.source.push_back(size_t(source - operation.low));
            }
            return operation;
        },
        {});
}

RenumberResult moveLevel(const QDir &folder, int from, int to, int lockWaitMs)
{
    return moveLevel(folder, from, to, lockWaitMs, RenumberTrial{});
}

RenumberResult insertLevel(const QDir &folder, int at, const QByteArray &levelBytes, int lockWaitMs,
                           const RenumberTrial &trial)
{
    return run(
        folder, lockWaitMs, trial,
        [&](int count, RenumberResult &result) -> std::optional<Operation> {
            if (at < 1 || at > count + 1 || count >= MaxLevelNumber) {
                result.outcome = RenumberOutcome::OutOfRange;
                return std::nullopt;
            }
            // Places: the new level's hidden one (0), then at..count + 1 (1..); count + 1 is empty now.
            Operation operation;
            operation.low = at;
            operation.high = count + 1;
            operation.withNewLevel = true;
            const size_t places = size_t(count + 3 - at);
            operation.source.push_back(places - 1); // the hidden place ends as empty as count + 1 was
            operation.source.push_back(0);          // at gets the new level
            for (size_t i = 2; i < places; ++i)
                operation.source.push_back(i - 1);  // every other number the level below it
            return operation;
        },
        levelBytes);
}

RenumberResult insertLevel(const QDir &folder, int at, const QByteArray &levelBytes, int lockWaitMs)
{
    return insertLevel(folder, at, levelBytes, lockWaitMs, RenumberTrial{});
}

int numberAfterRenumbering(int number, int from, int to)
{
    if (from == 0)
        return number >= to ? number + 1 : number;
    if (number == from)
        return to;
    if (from > to && number >= to && number < from)
        return number + 1;
    if (from < to && number > from && number <= to)
        return number - 1;
    return number;
}

RenumberResult finishRenumbering(const QDir &folder, int lockWaitMs)
{
    RenumberResult result;
    const OpenFolder dir(folder.absolutePath());
    if (dir.fd < 0 || (!present(dir.fd, RenumberJournalName) && !present(dir.fd, RenumberNewLevelName)))
        return result;
    const TargetLock journalLock(journalPath(folder), lockWaitMs, LockedFile::Own);
    if (journalLock.state() != TargetLock::State::Held) {
        // A live renumbering finishes its own; a folder that takes no change cannot be finished here.
        result.outcome = journalLock.state() == TargetLock::State::Busy ? RenumberOutcome::Busy
                                                                        : RenumberOutcome::NotPossible;
        return result;
    }
    return finishUnderLock(folder, dir.fd, lockWaitMs);
}

bool renumberingPending(const QString &levelPath)
{
    const QFileInfo info(levelPath);
    const QDir folder(info.absolutePath());
    struct stat status {};
    if (::lstat(QFile::encodeName(journalPath(folder)).constData(), &status) != 0)
        return false;
    Journal journal;
    if (readJournal(folder, journal) != JournalRead::Whole)
        return false;
    const int number = levelNumberOf(info.fileName());
    return number >= journal.low && number <= journal.high;
}

} // namespace brumlo
