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

// Only a dead holder's lock is stale, however long a live one has held it.
void staleByProcessOnly(QLockFile &lock)
{
    lock.setStaleLockTime(0);
}

} // namespace

TargetLock::TargetLock(const QString &targetPath, int waitMs)
    : m_lock(lockPathFor(targetPath))
{
    staleByProcessOnly(m_lock);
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
    const QFileInfoList found =
        folder.entryInfoList({QLatin1String(TemporaryPrefix) + QLatin1Char('*')},
                             QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : found) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        // ".brumlo-tmp.NAME.XXXXXX" belongs to NAME.
        QString target = entry.fileName().mid(int(qstrlen(TemporaryPrefix)));
        const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            target.truncate(dot);
        const QString lockPath = lockPathFor(folder.filePath(target));
        if (QFileInfo::exists(lockPath)) {
            QLockFile lock(lockPath);
            staleByProcessOnly(lock);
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
