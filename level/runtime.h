// SPDX-License-Identifier: MIT
// runtime.h: the one time of the game: the run clock's, a finished run's and a level's record.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace brumlo {

// Minutes, seconds (0 to 59 on the clock) and tenths (0 to 9), each a signed 16-bit counter, in the order
// the time is shown. A record of 0:0:0 means that the level has none. A damaged level file may hold any
// values; they are kept as read.
struct RunTime
{
    qint16 minutes = 0;
    qint16 seconds = 0;
    qint16 tenths = 0;

    bool isZero() const { return minutes == 0 && seconds == 0 && tenths == 0; }
    // The time in tenths of a second: the order of the tables of records, and the clock's milliseconds.
    qint64 inTenths() const { return qint64(minutes) * 600 + qint64(seconds) * 10 + tenths; }

    bool operator==(const RunTime &) const = default;
};

// The record line keeps the fields the other way round: tenths, seconds, minutes. Its readers and
// writers take them in that order from here.
inline std::array<qint16 *, 3> recordLineFields(RunTime &time) { return {&time.tenths, &time.seconds, &time.minutes}; }
inline std::array<qint16, 3> recordLineFields(const RunTime &time) { return {time.tenths, time.seconds, time.minutes}; }

// Minutes, seconds and tenths in decimal without leading zeros: "1:5:0". The one form of a time, for the
// clock, the completion box, the record display and the tables of records.
inline QString timeText(RunTime time)
{
    return QString::number(time.minutes) + QLatin1Char(':') + QString::number(time.seconds) + QLatin1Char(':')
           + QString::number(time.tenths);
}

} // namespace brumlo
