// SPDX-License-Identifier: MIT
#include "termination.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace brumlo {

namespace {

int s_pipe[2] = {-1, -1};

void handleSignal(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void onTerminationSignals(QObject *context, std::function<void()> onSignal)
{
    // Non-blocking, so that a full pipe can't hang the handler and the draining read below ends
    // once the pipe is empty.
    if (s_pipe[0] < 0 && ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal = std::move(onSignal)] {
        char bytes[16];
        // Bytes of signals that piled up are taken out together and lead to one onSignal.
        while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
        }
        onSignal();
    });
    // Installed last, since the handler needs the pipe to exist.
    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

} // namespace brumlo
