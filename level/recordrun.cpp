// SPDX-License-Identifier: MIT
#include "recordrun.h"

#include "fieldreader.h"
#include "plainopen.h"
#include "runconfirm.h"
#include "safefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <dirent.h>
#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

namespace {

// The reader compares this line whole, so changing a character here makes runs already on the disk
// read as damaged.
constexpr char Header[] = "\"Brumlo record run\",1";
constexpr char LineBreak[] = "\r\n";
// A letter's position is the facing number: U is 0, D 1, R 2 and L 3. The writer indexes this
// string and the reader subtracts its start, so the order is part of the file format.
constexpr char Facings[] = "UDRL";
// The reader refuses a step line of any other length, the last one aside, so this number is part
// of the format too.
constexpr int StepsPerLine = 32;

QByteArray checkOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// Plain decimal as the writer writes it: digits only, no sign, no leading zero.
std::optional<qint64> plainNumber(QByteArrayView text, qint64 max)
{
    // Ten digits at most keep the value below 10,000,000,000, far inside qint64, so the loop
    // cannot overflow before the test against max. "0" passes, "07" does not.
    if (text.isEmpty() || text.size() > 10 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

// The time fields as the level file's reader takes them: signed 16-bit decimals.
std::optional<qint16> timeField(QByteArrayView text)
{
    bool negative = text.startsWith('-');
    // The bound depends on the sign: "-32768" passes, "32768" does not. "-0" is refused below, so
    // each value has exactly one spelling.
    const std::optional<qint64> value = plainNumber(negative ? text.sliced(1) : text, negative ? 32768 : 32767);
    if (!value || (negative && *value == 0))
        return std::nullopt;
    return qint16(negative ? -*value : *value);
}

std::optional<QByteArrayView> quoted(QByteArrayView text)
{
    // The size is tested because a lone quote both starts and ends with one, and would leave a
    // negative length to slice.
    if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"'))
        return std::nullopt;
    const QByteArrayView inner = text.sliced(1, text.size() - 2);
    if (inner.contains('"'))
        return std::nullopt;
    return inner;
}

// Percent-encoding turns quotes, commas and line breaks in the holder's name into %XX, so the name
// can neither end its quoted field nor start a new line.
QByteArray recordLine(const LevelRecord &record)
{
    QByteArray line;
    for (const qint16 field : recordLineFields(record.time))
        line += numberField(field) + ',';
    return line + '"' + record.holder.toUtf8().toPercentEncoding() + '"';
}

std::optional<LevelRecord> recordOf(QByteArrayView line)
{
    LevelRecord record;
    // The pointers lead into record.time, so each parsed value lands in the record directly, in
    // the order recordLine writes them.
    for (qint16 *field : recordLineFields(record.time)) {
        const qsizetype comma = line.indexOf(',');
        if (comma < 0)
            return std::nullopt;
        const std::optional<qint16> value = timeField(line.first(comma));
        if (!value)
            return std::nullopt;
        *field = *value;
        line = line.sliced(comma + 1);
    }
    const std::optional<QByteArrayView> holder = quoted(line);
    if (!holder)
        return std::nullopt;
    record.holder = QString::fromUtf8(QByteArray::fromPercentEncoding(holder->toByteArray()));
    return record;
}

// The steps of one line, appended to steps; false on anything but letters and plain numbers.
bool readStepLine(QByteArrayView line, QList<RunStep> &steps, qint64 &ms)
{
    while (!line.isEmpty()) {
        // The length of 4 leaves out the string's closing null, so a zero byte in the line is not
        // taken for a fifth facing.
        const char *facing = static_cast<const char *>(memchr(Facings, line.front(), 4));
        if (!facing)
            return false;
        qsizetype end = 1;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9')
            ++end;
        const std::optional<qint64> delta = plainNumber(line.sliced(1, end - 1), std::numeric_limits<qint32>::max());
        // ms carries on from line to line as the time since the start. With ms at 1000, "U120R35"
        // appends {0, 1120} and {2, 1155}. The sum is made in 64 bits and tested before it is
        // narrowed to qint32. A letter without digits fails in plainNumber, which takes no empty
        // text.
        if (!delta || ms + *delta > std::numeric_limits<qint32>::max())
            return false;
        ms += *delta;
        steps.append(RunStep{quint8(facing - Facings), qint32(ms)});
        line = line.sliced(end);
    }
    return true;
}

constexpr int OwnNameDigits = 16;

// ".brumlo-run.KEY." and this user's number: the stem of the level's run names of this user's own.
QString ownRunStem(const QString &levelPath)
{
    return runPathFor(levelPath) + QLatin1Char('.') + QString::number(::geteuid());
}

// What follows the stem in a name of this user's own: nothing (as older games named it), or a dot and
// the 16 small hex digits newOwnRunPathFor gives.
bool isOwnRunSuffix(const char *rest)
{
    if (*rest == '\0')
        return true;
    // The dot matters beyond the shape: user 100's stem also begins the names of user 1000, where
    // the rest starts with "0" and is refused here. The length is tested first, so that the digit
    // test stays inside the string.
    if (*rest != '.' || std::strlen(rest + 1) != size_t(OwnNameDigits))
        return false;
    return std::all_of(rest + 1, rest + 1 + OwnNameDigits,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The level's run of this user that fits: the first name's, or, only when that gives none, the newest of
// this user's own names that does.
std::optional<RecordRun> firstRunThatFits(const QString &levelPath, const std::function<bool(const RecordRun &)> &fits)
{
    RunFileRead read = readRunFile(runPathFor(levelPath));
    if (read.state == RunFileState::Whole && fits(read.run))
        return std::move(read.run);
    // The paths come newest first, so the first one that fits is the newest that does. The folder
    // is only scanned once the first name has given nothing.
    for (const QString &path : ownRunPathsOf(levelPath)) {
        read = readRunFile(path);
        if (read.state == RunFileState::Whole && fits(read.run))
            return std::move(read.run);
    }
    return std::nullopt;
}

} // namespace

QString runPathFor(const QString &levelPath)
{
    const QFileInfo level(resolvedTarget(levelPath));
    return level.absolutePath() + QLatin1Char('/') + QLatin1String(RunPrefix) + fileKey(level.fileName());
}

QString newOwnRunPathFor(const QString &levelPath)
{
    // QString::number drops leading zeros, so a small value such as 1f is padded with fourteen of
    // them. Without that, isOwnRunSuffix would not know the name again.
    return ownRunStem(levelPath) + QLatin1Char('.')
           + QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(OwnNameDigits, QLatin1Char('0'));
}

QStringList ownRunPathsOf(const QString &levelPath, QStringList *strangers)
{
    const QFileInfo stem(ownRunStem(levelPath));
    const QString folder = stem.absolutePath();
    const QByteArray prefix = QFile::encodeName(stem.fileName());
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // On success the stream owns fd and closedir closes it; only a failed fdopendir leaves it to
    // be closed here. fd stays usable for fstatat while the loop runs.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return {};
    }
    struct Found
    {
        struct timespec changed;
        QString path;
    };
    std::vector<Found> found;
    const uid_t me = ::geteuid();
    while (const struct dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0
            || !isOwnRunSuffix(entry->d_name + prefix.size()))
            continue;
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(entry->d_name);
        struct stat info {};
        // A link is looked at as itself, so it fails the regular-file test and counts as a
        // stranger. A name gone since readdir returned it is skipped.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != me) {
            // Another user may well make a name of this shape: never this user's run.
            if (strangers)
                strangers->append(path);
            continue;
        }
        found.push_back({info.st_mtim, path});
    }
    ::closedir(dir);
    // Newest first, by seconds and then nanoseconds. Equal times fall back to the path, so the
    // order does not depend on how the folder lists its names.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.changed.tv_sec != b.changed.tv_sec)
            return a.changed.tv_sec > b.changed.tv_sec;
        if (a.changed.tv_nsec != b.changed.tv_nsec)
            return a.changed.tv_nsec > b.changed.tv_nsec;
        return a.path < b.path;
    });
    QStringList paths;
    for (const Found &one : found)
        paths.append(one.path);
    if (strangers)
        strangers->sort();
    return paths;
}

QString runPathToWrite(const QString &levelPath)
{
    const QString first = runPathFor(levelPath);
    struct stat info {};
    // lstat judges a link by its own owner, not its target's. Any failure of it, not just a
    // missing file, also gives the first name.
    if (::lstat(QFile::encodeName(first).constData(), &info) != 0 || info.st_uid == ::geteuid())
        return first;
    if (!folderTakesNewFiles(QFileInfo(first).absolutePath())) {
        // No new name can be made here; one of this user's own is written in place.
        if (const QStringList own = ownRunPathsOf(levelPath); !own.isEmpty())
            return own.front();
    }
    return newOwnRunPathFor(levelPath);
}

void removeOtherRuns(const QString &levelPath, const QString &kept)
{
    const QString first = runPathFor(levelPath);
    struct stat info {};
    // kept is compared as text, so it must be spelled as runPathFor or ownRunPathsOf gives it. An
    // empty kept equals no path, and then the first name's file goes as well.
    if (first != kept && ::lstat(QFile::encodeName(first).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_uid == ::geteuid())
        QFile::remove(first);
    for (const QString &path : ownRunPathsOf(levelPath)) {
        if (path != kept)
            QFile::remove(path);
    }
}

QByteArray gridDigest(const Grid &cells)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The order, x outside and y inside, is part of the digest: swapping the loops would make kept
    // runs stale. The line end after each number keeps 1, 12 apart from 11, 2.
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            hash.addData(numberField(cells.at(x, y)));
            hash.addData(QByteArrayView(LineEnd));
        }
    }
    return hash.result().toHex();
}

QByteArray recordRunBytes(const RecordRun &run)
{
    if (run.steps.size() > MaxRunSteps)
        return {};
    QByteArray bytes;
    // Only a guess at the size, to save reallocations. One UTF-16 unit of the holder takes at most
    // three UTF-8 bytes, each written as three characters, hence 9.
    bytes.reserve(128 + run.record.holder.size() * 9 + run.steps.size() * 5);
    bytes += QByteArray(Header) + LineBreak;
    bytes += recordLine(run.record) + LineBreak;
    bytes += '"' + run.gridDigest + '"' + LineBreak;
    bytes += QByteArray::number(run.steps.size()) + LineBreak;
    qint32 last = 0;
    for (qsizetype i = 0; i < run.steps.size(); ++i) {
        const RunStep &step = run.steps.at(i);
        // last starts at 0, so a negative first time is refused as well, and the difference
        // written below is never negative.
        if (step.facing > 3 || step.ms < last)
            return {};
        bytes += Facings[step.facing];
        bytes += QByteArray::number(step.ms - last);
        last = step.ms;
        // With 33 steps the break follows the 32nd and the 33rd; with 32 both conditions meet and
        // give one break, not an empty line. A run without steps has no step line.
        if ((i + 1) % StepsPerLine == 0 || i + 1 == run.steps.size())
            bytes += LineBreak;
    }
    // The sum covers what is in bytes so far, the last line break included; the reader must hash
    // exactly the same stretch.
    bytes += '"' + checkOf(bytes) + '"' + LineBreak;
    return bytes;
}

std::optional<RecordRun> recordRunFromBytes(const QByteArray &bytes)
{
    if (bytes.size() > MaxRunBytes || !bytes.endsWith(LineBreak))
        return std::nullopt;
    const QByteArrayView body(bytes.constData(), bytes.size() - 2);
    const qsizetype lastBreak = body.lastIndexOf(QByteArrayView(LineBreak));
    if (lastBreak < 0)
        return std::nullopt;
    // The check is compared before any field is parsed. It covers everything up to and including
    // the break in front of the check line.
    if (body.sliced(lastBreak + 2) != QByteArray('"' + checkOf(body.first(lastBreak + 2)) + '"'))
        return std::nullopt;

    qsizetype from = 0;
    // Hands out the lines before the check line, one per call. While from is at most lastBreak
    // there is a break left to find, so end is never -1.
    const auto nextLine = [&](QByteArrayView &line) {
        if (from > lastBreak)
            return false;
        const qsizetype end = body.indexOf(QByteArrayView(LineBreak), from);
        line = body.sliced(from, end - from);
        from = end + 2;
        return true;
    };
    QByteArrayView line;
    // The second nextLine runs only after the header has matched, and leaves the record line in
    // line.
    if (!nextLine(line) || line != QByteArrayView(Header) || !nextLine(line))
        return std::nullopt;
    RecordRun run;
    const std::optional<LevelRecord> record = recordOf(line);
    if (!record || !nextLine(line))
        return std::nullopt;
    run.record = *record;
    const std::optional<QByteArrayView> digest = quoted(line);
    if (!digest || !nextLine(line))
        return std::nullopt;
    run.gridDigest = digest->toByteArray();
    const std::optional<qint64> count = plainNumber(line, MaxRunSteps);
    if (!count)
        return std::nullopt;
    // plainNumber has already held the count to MaxRunSteps, so a file cannot ask for a larger
    // reservation.
    run.steps.reserve(*count);
    qint64 ms = 0;
    while (run.steps.size() < *count) {
        // Every line full but the last.
        const qsizetype before = run.steps.size();
        // For a count of 70 the lines must hold 32, 32 and 6 steps. At least one is expected each
        // time, so an empty line fails and the loop cannot stall.
        if (!nextLine(line) || !readStepLine(line, run.steps, ms)
            || run.steps.size() - before != std::min<qint64>(StepsPerLine, *count - before))
            return std::nullopt;
    }
    // After the last step line, from must stand right at the check line; extra lines in between
    // make the file no whole run.
    if (from != lastBreak + 2)
        return std::nullopt;
    return run;
}

RunFileRead readRunFile(const QString &runPath, uid_t *owner)
{
    QFile file(runPath);
    uid_t fileOwner = 0;
    const FileError error = openPlainForReading(file, LinkRule::None, OwnerRule::Anyone, &fileOwner);
    if (error.number == FileErrorNumber::FileNotFound)
        return {};
    if (error.isError())
        return {RunFileState::Damaged, {}};
    // Set before the owner is judged, so a caller also learns whose file it is when the answer is
    // Foreign.
    if (owner)
        *owner = fileOwner;
    // Written only by this user's game, so read only from this user's file, or the folder owner's, whom
    // the folder trusts with all its files anyway.
    if (fileOwner != ::geteuid() && fileOwner != folderOwnerOf(runPath))
        return {RunFileState::Foreign, {}};
    if (file.size() > MaxRunBytes)
        return {RunFileState::Damaged, {}};
    // One byte more than allowed is asked for, so a file that grew after the size test comes out
    // too large and recordRunFromBytes refuses it.
    const QByteArray bytes = file.read(MaxRunBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {RunFileState::Damaged, {}};
    std::optional<RecordRun> run = recordRunFromBytes(bytes);
    if (!run)
        return {RunFileState::Damaged, {}};
    return {RunFileState::Whole, std::move(*run)};
}

std::optional<RecordRun> readKeptRun(const QString &levelPath, const Grid &cells, const LevelRecord &record)
{
    if (record.isEmpty())
        return std::nullopt;
    // Worked out once here, since the test below may run for several files.
    const QByteArray digest = gridDigest(cells);
    return firstRunThatFits(levelPath,
                            [&](const RecordRun &run) { return run.record == record && run.gridDigest == digest; });
}

std::optional<RecordRun> readConfirmedRun(const QString &levelPath, const Grid &cells, const LevelRecord &record)
{
    if (record.isEmpty())
        return std::nullopt;
    // Built from the caller's cells and record, so a run is judged against the level as the caller
    // holds it. Whole runs are judged in turn until one is confirmed.
    const LevelContent level{cells, QString(), record};
    return firstRunThatFits(levelPath,
                            [&](const RecordRun &run) { return judgeRun(level, run) == RunJudgement::Confirmed; });
}

} // namespace brumlo
