// SPDX-License-Identifier: MIT
// filelock.h: the lock the game's rewrite and the editor's save hold on a file, and the start-up
// clean-up of temporary files that a killed write left behind.
#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

class QDir;

namespace brumlo {

// The lock on file NAME is ".brumlo-lock.NAME" in the same folder.
inline constexpr char LockPrefix[] = ".brumlo-lock.";
QString lockPathFor(const QString &targetPath);

// A few seconds: the other holder only ever reads and writes one small file.
inline constexpr int DefaultLockWaitMs = 3000;

// Holds the lock on a file for as long as it lives.
class TargetLock
{
public:
    enum class State {
        Held,
        // The folder takes no new file (no write permission bit, or refused), so no lock file can be made
        // there, by anyone: going on without the lock is as safe as holding it.
        NotPossible,
        Busy, // another live process held it all the wait long
    };

    TargetLock(const QString &targetPath, int waitMs);
    State state() const { return m_state; }

private:
    QLockFile m_lock;
    State m_state = State::NotPossible;
};

// Removes from the folder the regular files named ".brumlo-tmp.*" (never a link, never anything else),
// except those whose target's lock is held by a live process (or is too young to tell). Returns the names
// removed.
QStringList removeStaleTemporaries(const QDir &folder);

} // namespace brumlo
