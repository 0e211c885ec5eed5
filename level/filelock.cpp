// SPDX-License-Identifier: MIT
#include "filelock.h"

#include "levelfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace brumlo {

QString lockPathFor(const QString &targetPath)
{
    const QFileInfo info(targetPath);
    return info.absolutePath() + QLatin1Char('/') + QLatin1String(LockPrefix) + info.fileName();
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

} // namespace

TargetLock::TargetLock(const QString &targetPath, int waitMs)
    : m_lock(lockPathFor(targetPath))
{
    allowForKilledHolders(m_lock);
    // The same rule as the write's: a folder without a write bit takes no new file, even from root.
    if (!(QFileInfo(QFileInfo(targetPath).absolutePath()).permissions() & AnyWrite))
        return;
    if (m_lock.tryLock(waitMs)) {
        m_state = State::Held;
        return;
    }
    // Only a lock file that exists and names a live process keeps the write away; a lock that cannot be
    // made at all (permission, a vanished folder, a full disk) cannot be made by the other programs either.
    if (m_lock.error() == QLockFile::LockFailedError)
        m_state = State::Busy;
}

QStringList removeStaleTemporaries(const QDir &folder)
{
    QStringList removed;
    // Picked by their prefix, not by a name filter: Qt matches a name filter with a regular expression,
    // whose library and compiled pattern cost every start half a MiB; and a filter would ignore case.
    const QFileInfoList found = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : found) {
        if (!entry.fileName().startsWith(QLatin1String(TemporaryPrefix)) || entry.isSymLink() || !entry.isFile())
            continue;
        // ".brumlo-tmp.NAME.XXXXXX" belongs to NAME.
        QString target = entry.fileName().mid(int(qstrlen(TemporaryPrefix)));
        const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            target.truncate(dot);
        const QString lockPath = lockPathFor(folder.filePath(target));
        if (QFileInfo::exists(lockPath)) {
            QLockFile lock(lockPath);
            allowForKilledHolders(lock);
            // Taken at once only when its holder is gone; then the lock file goes as well.
            if (!lock.tryLock(0))
                continue;
            lock.unlock();
        }
        if (QFile::remove(entry.filePath()))
            removed.append(entry.fileName());
    }
    return removed;
}

} // namespace brumlo
