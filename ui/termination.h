// SPDX-License-Identifier: MIT
// termination.h: SIGTERM and SIGHUP (a logout, a shutdown) end a program the way its own exit does,
// instead of cutting it off where it stands.
#pragma once

#include <functional>

class QObject;

namespace brumlo {

// From this call on, SIGTERM and SIGHUP run onSignal in the event loop of context's thread: the handler
// only writes a byte into a pipe, the one thing a signal handler may safely do, and a notifier on the
// pipe's other end runs onSignal. For one context per process; onSignal goes with context.
void onTerminationSignals(QObject *context, std::function<void()> onSignal);

} // namespace brumlo
