// SPDX-License-Identifier: MIT
#include "runclock.h"

#include <limits>
#include <tuple>

namespace brumlo {

// Pure functions on values: a tick works on a copy of the time, and chooseRecord leans on
// beatsRecord to settle which record stands.
RunTime tickClock(RunTime time)
{
    int tenths = time.tenths + 1;
    int seconds = time.seconds;
    int minutes = time.minutes;
    if (tenths == 10) {
        tenths = 0;
        ++seconds;
        if (seconds == 60) {
            seconds = 0;
            ++minutes;
        }
    }
    constexpr int Largest = std::numeric_limits<qint16>::max();
    // The sums are ints, so a value too big for qint16 shows before it is narrowed. From
    // 32767:59:9 the carries give 32768:0:0, and the untouched argument goes back.
    if (tenths > Largest || seconds > Largest || minutes > Largest)
        return time;
    return RunTime{qint16(minutes), qint16(seconds), qint16(tenths)};
}

bool beatsRecord(RunTime run, const LevelRecord &stored)
{
    // Field by field: a damaged file's seconds past 59 count as read, not carried into minutes.
    const RunTime &record = stored.time;
    return std::tie(run.minutes, run.seconds, run.tenths) < std::tie(record.minutes, record.seconds, record.tenths);
}

LevelRecord chooseRecord(RunTime run, const QString &playerName, const LevelRecord &stored)
{
    // The empty record is asked about first: beatsRecord alone would turn away a first run.
    if (stored.isEmpty() || beatsRecord(run, stored))
        return LevelRecord{run, playerName};
    return stored;
}

} // namespace brumlo
