// SPDX-License-Identifier: MIT
// runstep.h: one step of a run as the play core records it.
#pragma once

#include <QtGlobal>

namespace brumlo {

// facing: the direction of the step, the index of the avatar's sprite (0 up, 1 down, 2 right, 3 left).
// ms: the run clock's own value at the step, in milliseconds: the tenths it had counted times 100 plus the
// milliseconds since its last tick, at most 99; so the finishing step's ms / 100 is the run's time in
// tenths exactly.
struct RunStep
{
    quint8 facing = 0;
    qint32 ms = 0;

    bool operator==(const RunStep &) const = default;
};

} // namespace brumlo
