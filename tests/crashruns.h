// SPDX-License-Identifier: MIT
// crashruns.h: the record runs the crash driver keeps and the crash test checks. Round n sets a record
// faster than round n - 1's, held by "rN", with a run of its own made from n alone, so that a run found
// on disk tells which round wrote it and whether its steps are that round's.
#pragma once

#include "levelfile.h"
#include "recordrun.h"

#include <QList>
#include <QString>

namespace brumlo::crashruns {

inline int totalTenths(int round)
{
    return 1000000 - round;
}

inline LevelRecord recordOf(int round)
{
    const int t = totalTenths(round);
    return LevelRecord{RunTime{qint16(t / 600), qint16(t / 10 % 60), qint16(t % 10)}, QStringLiteral("r%1").arg(round)};
}

// The round of a record the driver set, or 0.
inline int roundOf(const LevelRecord &record)
{
    bool ok = false;
    const int round = record.holder.startsWith(QLatin1Char('r')) ? record.holder.mid(1).toInt(&ok) : 0;
    return ok && recordOf(round) == record ? round : 0;
}

// From one step to some tens of thousands, so that the run file's write takes a while.
inline QList<RunStep> stepsOf(int round)
{
    const int count = 1 + int((qint64(round) * 7919) % 30000);
    const qint64 last = qint64(totalTenths(round)) * 100 + round % 100;
    QList<RunStep> steps;
    steps.reserve(count);
    for (int i = 0; i < count; ++i)
        steps.append(RunStep{quint8((round + i) % 4), qint32(count > 1 ? last * i / (count - 1) : last)});
    return steps;
}

} // namespace brumlo::crashruns
