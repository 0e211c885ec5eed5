// SPDX-License-Identifier: MIT
// filelock.h: the lock the game's rewrite and the editor's save hold on a file, and the start-up
// clean-up of temporary and lock files that a killed write left behind.
#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

class QDir;

namespace brumlo {

// The lock on file NAME is ".brumlo-lock.KEY" beside it, KEY being the key of its temporary files
// (safefile.h). A symbolic link is followed first: the lock belongs to the file a write replaces, so that
// a write through the link and a write to the file itself exclude each other.
inline constexpr char LockPrefix[] = ".brumlo-lock.";
// Whose file the lock is for: a file a person names follows its links as writeFileWhole does; the
// programs' own hidden files never follow one, so that the lock stays beside the name.
enum class LockedFile { Named, Own };
QString lockPathFor(const QString &targetPath, LockedFile kind = LockedFile::Named);

// A few seconds: the other holder only ever reads and writes one small file.
inline constexpr int DefaultLockWaitMs = 3000;

// A temporary file is left alone until it is this old: the writers that hold no lock while they write one
// (the launcher's copies of the pack) take a few milliseconds, and none of them lasts minutes.
inline constexpr int StaleTemporaryMs = 10 * 60 * 1000;

// Holds the lock on a file for as long as it lives.
class TargetLock
{
public:
    enum class State {
        Held,
        // The folder takes no new file (no write permission bit, or refused), so no lock file can be made
        // there, by anyone: going on without the lock is as safe as holding it.
        NotPossible,
        // Another live process held it all the wait long, or something that is not a lock file (a folder, a
        // pipe, a device, a link: obstacle() names it) stands in its place, which no program would release:
        // not waited on.
        Busy,
    };

    TargetLock(const QString &targetPath, int waitMs, LockedFile kind = LockedFile::Named);
    ~TargetLock();
    TargetLock(const TargetLock &) = delete;
    TargetLock &operator=(const TargetLock &) = delete;
    State state() const { return m_state; }
    // Whether the lock file's place is taken by another user's dead lock (or anything else of another
    // user's that no program releases), which this user may not remove in a shared folder: the lock is then
    // held another way that every program meeting the same obstacle takes too, a lock on the file itself
    // (or, for a file not there yet, a lock file of this user's own name).
    bool steppedAround() const { return m_aroundFd >= 0 || m_around != nullptr; }
    // The path of what stands where the lock file belongs; empty when the lock was held by a process.
    QString obstacle() const { return m_obstacle; }

private:
    void stepAround(const QString &targetPath, int waitMs, LockedFile kind);

    QLockFile m_lock;
    State m_state = State::NotPossible;
    QString m_obstacle;
    int m_aroundFd = -1;                  // the locked file itself
    std::unique_ptr<QLockFile> m_around;  // this user's own lock name
};

// What stands in a lock's place, for a box: its kind and its name, such as "папка .brumlo-lock.Level1".
QString describeObstacle(const QString &path);

// The start-up clean-up. Removes from the folder:
// - the temporary files the programs make there (isProgramTemporaryName) that are regular files of this
//   user, untouched for temporaryAgeMs at least (no write lasts that long, not even those that hold no
//   lock, such as the name file's and the launcher's copies), and whose target's lock no live process
//   holds;
// - the stale lock files ".brumlo-lock.KEY", KEY a key of isProgramFileKey, and QLockFile's ".rmlock" of
//   them: regular files of this user, empty or holding a lock's process number, whose holder is gone (or
//   that are too old to belong to any hold).
// Never a link, a folder, a pipe or a device, never a file of another name. The folder is listed once and
// only the names of those shapes are looked at further. Returns the names removed.
QStringList removeStaleTemporaries(const QDir &folder, int temporaryAgeMs = StaleTemporaryMs);

// The names in the folder that begin with the prefix, from one pass over it that looks at no other name.
QStringList namesWithPrefix(const QDir &folder, const char *prefix);

} // namespace brumlo
