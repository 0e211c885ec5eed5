// SPDX-License-Identifier: MIT
#include "filelock.h"

#include "levelfolder.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

QString lockPathFor(const QString &targetPath, LockedFile kind)
{
    const QFileInfo info(kind == LockedFile::Named ? resolvedTarget(targetPath) : targetPath);
    return info.absolutePath() + QLatin1Char('/') + QLatin1String(LockPrefix) + fileKey(info.fileName());
}

QStringList namesWithPrefix(const QDir &folder, const char *prefix)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder.path()).constData());
    if (!dir)
        return names;
    const size_t length = std::strlen(prefix);
    while (const struct dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix, length) == 0)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

namespace {

constexpr QFileDevice::Permissions AnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// A lock is stale when its holder is gone, or when it is older than any hold: the programs hold a lock for
// the few milliseconds of one read and one write, so an old lock file was left by a program killed before
// it could even write its process number into it, which no process check can tell apart.
constexpr int StaleLockMs = 10000;

void allowForKilledHolders(QLockFile &lock)
{
    lock.setStaleLockTime(StaleLockMs);
}

// Looked at without following a link and without opening it: a pipe would block the open, a device could
// be read without end.
bool lstatOf(const QString &path, struct stat &info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The newer of the content's and the inode's last change: a copy that kept an old time cannot look stale.
qint64 ageMs(const struct stat &info)
{
    const qint64 modified = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    const qint64 changed = qint64(info.st_ctim.tv_sec) * 1000 + info.st_ctim.tv_nsec / 1000000;
    return QDateTime::currentMSecsSinceEpoch() - std::max(modified, changed);
}

// Whether the regular file holds what QLockFile writes (a process number on its first line) or nothing yet,
// and that lock is stale: its process is gone, or it is older than any hold. A file of the person's own
// that happens to bear the prefix is no lock.
bool staleLock(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    char head[64] = {};
    ssize_t got = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got < 0)
        return false;
    ssize_t digits = 0;
    while (digits < got && head[digits] >= '0' && head[digits] <= '9')
        ++digits;
    // QLockFile ends the number with a line end: digits that fill all that was read are no process number.
    if (got != 0 && (digits == 0 || digits == got || head[digits] != '\n'))
        return false;
    if (digits > 0) {
        const pid_t pid = pid_t(QByteArray(head, int(digits)).toLongLong());
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            return true;
    }
    const qint64 modified = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return QDateTime::currentMSecsSinceEpoch() - modified > StaleLockMs;
}

// Takes the lock at once when its holder is gone (QLockFile then removes the stale file) and lets it go,
// which removes the lock file. False when a live process holds it.
bool takeAndDrop(const QString &lockPath)
{
    QLockFile lock(lockPath);
    allowForKilledHolders(lock);
    if (!lock.tryLock(0))
        return false;
    lock.unlock();
    return true;
}

} // namespace

namespace {

// Another user's thing in the lock's place that no program will ever release: not a lock file at all, or a
// lock whose holder is provably gone. Such a thing this user may not be able to remove (a sticky folder).
bool deadForeignObstacle(const QString &lockPath)
{
    struct stat info {};
    if (!lstatOf(lockPath, info) || info.st_uid == ::geteuid())
        return false;
    return !S_ISREG(info.st_mode) || staleLock(lockPath);
}

// Waits for the lock on the file at path itself, polling, for at most waitMs; the file a rename put in
// its place meanwhile is locked anew, so that the lock is always on the file the name now holds.
int lockFileItself(const QByteArray &path, int waitMs, bool &missing)
{
    missing = false;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            missing = errno == ENOENT;
            return -1;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) {
            struct stat now {};
            if (::stat(path.constData(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
                return fd;
            ::close(fd); // replaced while this one waited: the new file is the one to lock
            continue;
        }
        ::close(fd);
        if (deadline.hasExpired())
            return -1;
        QThread::msleep(10);
    }
}

} // namespace

TargetLock::TargetLock(const QString &targetPath, int waitMs, LockedFile kind)
    : m_lock(lockPathFor(targetPath, kind))
{
    allowForKilledHolders(m_lock);
    // The same rule as the write's: a folder without a write bit takes no new file, even from root.
    if (!(QFileInfo(QFileInfo(m_lock.fileName()).absolutePath()).permissions() & AnyWrite))
        return;
    const QString lockPath = m_lock.fileName();
    // A dead lock is broken as QLockFile breaks it; one of another user's that stays, as in a sticky
    // folder, would keep every record out for ever, so it is stepped around.
    if (deadForeignObstacle(lockPath) && (!staleLock(lockPath) || !takeAndDrop(lockPath) || deadForeignObstacle(lockPath))) {
        stepAround(targetPath, waitMs, kind);
        return;
    }
    struct stat info {};
    if (lstatOf(lockPath, info) && !S_ISREG(info.st_mode)) {
        m_state = State::Busy;
        m_obstacle = lockPath;
        return;
    }
    if (m_lock.tryLock(waitMs)) {
        m_state = State::Held;
        return;
    }
    // Only a lock file that exists and names a live process keeps the write away; a lock that cannot be
    // made at all (permission, a vanished folder, a full disk) cannot be made by the other programs either.
    if (m_lock.error() == QLockFile::LockFailedError)
        m_state = State::Busy;
}

TargetLock::~TargetLock()
{
    if (m_aroundFd >= 0)
        ::close(m_aroundFd);
}

void TargetLock::stepAround(const QString &targetPath, int waitMs, LockedFile kind)
{
    const QString target = kind == LockedFile::Named ? resolvedTarget(targetPath) : targetPath;
    // Where no new file can be made, the write goes in place under a lock on the file itself, which is
    // then no lock this one could hold at the same time.
    if (!folderTakesNewFiles(QFileInfo(target).absolutePath()))
        return;
    bool missing = false;
    m_aroundFd = lockFileItself(QFile::encodeName(target), waitMs, missing);
    if (m_aroundFd >= 0) {
        m_state = State::Held;
        return;
    }
    if (!missing) {
        m_state = State::Busy;
        return;
    }
    // Nothing to lock yet (a new file): a lock of this user's own name beside it.
    m_around = std::make_unique<QLockFile>(m_lock.fileName() + QLatin1Char('.') + QString::number(::geteuid()));
    allowForKilledHolders(*m_around);
    if (m_around->tryLock(waitMs))
        m_state = State::Held;
    else if (m_around->error() == QLockFile::LockFailedError)
        m_state = State::Busy;
}

QString describeObstacle(const QString &path)
{
    struct stat info {};
    const char *kind = QT_TRANSLATE_NOOP("brumlo::TargetLock", "особый файл");
    if (lstatOf(path, info)) {
        if (S_ISDIR(info.st_mode))
            kind = QT_TRANSLATE_NOOP("brumlo::TargetLock", "папка");
        else if (S_ISLNK(info.st_mode))
            kind = QT_TRANSLATE_NOOP("brumlo::TargetLock", "ссылка");
        else if (S_ISFIFO(info.st_mode))
            kind = QT_TRANSLATE_NOOP("brumlo::TargetLock", "канал");
        else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            kind = QT_TRANSLATE_NOOP("brumlo::TargetLock", "устройство");
    }
    return QCoreApplication::translate("brumlo::TargetLock", kind) + QLatin1Char(' ') + QFileInfo(path).fileName();
}

namespace {

// ".brumlo-lock.KEY", with QLockFile's ".rmlock" once or twice after it, KEY a key the programs write.
bool isProgramLockName(const QString &name)
{
    QStringView rest = QStringView(name).sliced(qstrlen(LockPrefix));
    for (int i = 0; i < 2 && rest.endsWith(QLatin1String(".rmlock")); ++i)
        rest.chop(7);
    // The lock of this user's own name that steps around another user's dead lock (TargetLock).
    const QString own = QLatin1Char('.') + QString::number(::geteuid());
    if (rest.endsWith(own))
        rest.chop(own.size());
    return isProgramFileKey(rest.toString());
}

} // namespace

QStringList removeStaleTemporaries(const QDir &folder, int temporaryAgeMs)
{
    QStringList removed;
    // One pass over the folder that keeps only the names of the programs' own shapes: a folder of many
    // other files costs no look at any of them.
    QStringList temporaries;
    QStringList locks;
    for (const QString &name : namesWithPrefix(folder, ".brumlo-")) {
        if (name.startsWith(QLatin1String(TemporaryPrefix)) && isProgramTemporaryName(name))
            temporaries.append(name);
        else if (name.startsWith(QLatin1String(LockPrefix)) && isProgramLockName(name))
            locks.append(name);
    }
    const uid_t me = ::geteuid();
    const auto ours = [&](const QString &path, struct stat &info) {
        return lstatOf(path, info) && S_ISREG(info.st_mode) && info.st_uid == me;
    };

    for (const QString &name : std::as_const(temporaries)) {
        const QString key = temporaryFileKey(name);
        const QString path = folder.filePath(name);
        struct stat info {};
        if (!ours(path, info) || ageMs(info) < temporaryAgeMs)
            continue;
        // A write held up past the age still holds its target's lock.
        const QString lockName = QLatin1String(LockPrefix) + key;
        const QString lockPath = folder.filePath(lockName);
        struct stat lockInfo {};
        if (lstatOf(lockPath, lockInfo)) {
            if (!S_ISREG(lockInfo.st_mode) || lockInfo.st_uid != me || !staleLock(lockPath)
                || !takeAndDrop(lockPath))
                continue;
            removed.append(lockName);
            locks.removeAll(lockName);
        }
        if (QFile::remove(path))
            removed.append(name);
    }

    // Locks left by a kill would otherwise stay until their level is next written. QLockFile breaks a stale
    // lock under a second one, "NAME.rmlock", which a kill can leave as well: those go first.
    std::stable_partition(locks.begin(), locks.end(),
                          [](const QString &name) { return name.endsWith(QLatin1String(".rmlock")); });
    for (const QString &name : std::as_const(locks)) {
        const QString path = folder.filePath(name);
        struct stat info {};
        if (!ours(path, info) || !staleLock(path))
            continue;
        const bool gone = name.endsWith(QLatin1String(".rmlock")) ? QFile::remove(path)
                                                                 : takeAndDrop(path) && !QFileInfo::exists(path);
        if (gone)
            removed.append(name);
    }
    return removed;
}

} // namespace brumlo
