// SPDX-License-Identifier: MIT
// startupcleanup.h: the start-up clean-up of the working folder, run once the first window is on the screen.
#pragma once

#include <QDir>
#include <QObject>

namespace brumlo {

// Runs removeStaleTemporaries on the folder once per start, without holding up the first window: a folder of
// many files takes milliseconds to list, and nothing before the program's first write needs the leftovers
// gone (temporary names never repeat, and QLockFile breaks a stale lock by itself). It runs just after the
// first window of the program has been exposed and painted, or sooner when run() is called, and at the
// latest when a window is closed or this object goes, so that a player who quits at once still leaves a
// clean folder.
class StartupCleanup : public QObject
{
public:
    explicit StartupCleanup(const QDir &folder, QObject *parent = nullptr);
    ~StartupCleanup() override;

    // Now, unless it has run already.
    void run();
    bool hasRun() const { return m_done; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDir m_folder;
    bool m_done = false;
    bool m_queued = false;
};

} // namespace brumlo
