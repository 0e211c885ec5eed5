// SPDX-License-Identifier: MIT
#include "levelfolder.h"

#include "renumber.h"
#include "safefile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

QString levelFileName(int number)
{
    return QStringLiteral("Level") + QString::number(number);
}

namespace {

bool isHexDigits(QStringView text, qsizetype count)
{
    if (text.size() != count)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

bool isLevelName(QStringView name)
{
    if (!name.startsWith(QLatin1String("Level")))
        return false;
    const QStringView number = name.sliced(5);
    if (number.isEmpty() || number.size() > 4 || (number.size() > 1 && number.front() == QLatin1Char('0')))
        return false;
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

bool isKeptBoardName(const QString &name)
{
    return name.startsWith(QLatin1String(KeptPrefix)) && isHexDigits(QStringView(name).sliced(qstrlen(KeptPrefix)), 16);
}

bool isProgramFileKey(const QString &key)
{
    if (isLevelName(key) || key == QLatin1String("LastPlayerName.txt") || isKeptBoardName(key))
        return true;
    // A renumbering's journal and the new level it puts in.
    if (key == QLatin1String(RenumberJournalName) || key == QLatin1String(RenumberNewLevelName))
        return true;
    // The game's run files, which it writes beside each level: under the level's name, or under it, a dot,
    // the player's number and (as the game names them now) a dot and 16 random hex digits, where another
    // user's file holds the first name.
    if (key.startsWith(QLatin1String(".brumlo-run."))) {
        QStringView level = QStringView(key).sliced(12);
        const qsizetype dot = level.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            QStringView user = level.sliced(dot + 1);
            if (const qsizetype second = user.indexOf(QLatin1Char('.')); second >= 0) {
                if (!isHexDigits(user.sliced(second + 1), 16))
                    return false;
                user = user.first(second);
            }
            if (user.isEmpty() || !std::all_of(user.begin(), user.end(), [](QChar c) { return c.isDigit(); }))
                return false;
            level = level.first(dot);
        }
        if (isLevelName(level))
            return true;
    }
    return isShortenedKey(key);
}

bool isProgramTemporaryName(const QString &name)
{
    return isTemporaryName(name) && isProgramFileKey(temporaryFileKey(name));
}

namespace {

// What openForReading would say of the file, opened and closed at once: a stat, an open and a close on
// the name alone, without Qt's path and file objects, as the count asks it of up to 999 names at start-up.
FileError tryOpening(const QByteArray &path)
{
    // Opened first, never waiting on a pipe, and only then looked at: a name swapped between a look and
    // the open cannot hold the count up.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int code = errno;
        return errorFromErrno(code ? code : EACCES, QFile::decodeName(path));
    }
    struct stat status {};
    const bool plain = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    // Only a plain file counts: a folder, a pipe or a device of that name is no level.
    if (!plain)
        return FileError::make(FileErrorNumber::PathAccess, QFile::decodeName(path));
    return {};
}

} // namespace

ProbeResult probeLevels(const QDir &dir, ProbeRule rule, int previousCount)
{
    ProbeResult result{previousCount, {}};
    // "Level" followed by the number, in the folder, as levelFileName names it.
    const QByteArray stem = QFile::encodeName(dir.filePath(levelFileName(1)).chopped(1));
    for (int n = 1; n <= MaxLevelNumber; ++n) {
        const FileError error = tryOpening(stem + QByteArray::number(n));
        if (error.isError()) {
            if (rule == ProbeRule::FailAtUnopenable && error.number != FileErrorNumber::FileNotFound)
                result.error = error;
            break;
        }
        result.count = n;
    }
    return result;
}

} // namespace brumlo