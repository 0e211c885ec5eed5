// SPDX-License-Identifier: MIT
// helperprocess.h: processes a test starts for its own use end with the test, however the test ends:
// returning, failing, crashing, or killed at its time limit, when no destructor of its own runs.
#pragma once

#include <QProcess>

#include <csignal>
#include <functional>

#include <sys/prctl.h>
#include <unistd.h>

namespace brumlo {

// Before start(): the kernel sends the process SIGTERM when the test process goes, so that an X server
// removes its socket and lock as it ends, and the process ends at once when the test went before it
// started. more runs in the new process first: a change of user there would clear the signal again.
inline void endWithThisTest(QProcess &process, std::function<void()> more = {})
{
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test, more] {
        if (more)
            more();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != test)
            ::_exit(127);
    });
}

// A process of this test's own: it ends with the test, and is ended by its id when the object goes.
struct HelperProcess
{
    QProcess process;

    HelperProcess() { endWithThisTest(process); }
    ~HelperProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(3000);
        }
    }
};

} // namespace brumlo
