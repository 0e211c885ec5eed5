// SPDX-License-Identifier: MIT
#include "runclock.h"

#include "filelock.h"

#include <QCoreApplication>

#include <limits>

namespace brumlo {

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
    if (tenths > Largest || seconds > Largest || minutes > Largest)
        return time;
    return RunTime{qint16(minutes), qint16(seconds), qint16(tenths)};
}

bool beatsRecord(RunTime run, const LevelRecord &stored)
{
    if (run.minutes != stored.minutes)
        return run.minutes < stored.minutes;
    if (run.seconds != stored.seconds)
        return run.seconds < stored.seconds;
    return run.tenths < stored.tenths;
}

LevelRecord chooseRecord(RunTime run, const QString &playerName, const LevelRecord &stored)
{
    if (stored.isEmpty() || beatsRecord(run, stored))
        return LevelRecord{run.tenths, run.seconds, run.minutes, playerName};
    return stored;
}

QString rewriteFailureText(const RewriteResult &result, const QString &levelName)
{
    const QString untouched = QCoreApplication::translate("brumlo::LevelRewrite", "Результат не сохранён, файл уровня оставлен как есть.");
    switch (result.outcome) {
    case RewriteOutcome::Written:
        return {};
    case RewriteOutcome::Changed:
        return QCoreApplication::translate("brumlo::LevelRewrite", "Файл уровня %1 изменён другой программой, пока ты проходил уровень. ").arg(levelName)
               + untouched;
    case RewriteOutcome::Unreadable:
        return QCoreApplication::translate("brumlo::LevelRewrite", "Файл уровня %1 больше не читается целиком. ").arg(levelName) + untouched
               + QLatin1Char('\n') + result.error.description;
    case RewriteOutcome::Busy:
        if (!result.obstacle.isEmpty()) {
            return QCoreApplication::translate("brumlo::LevelRewrite",
                                               "Файл уровня %1 занят: на месте его файла блокировки "
                                               "лежит %2.")
                       .arg(levelName, describeObstacle(result.obstacle))
                   + QLatin1Char(' ') + untouched;
        }
        return QCoreApplication::translate("brumlo::LevelRewrite", "Файл уровня %1 занят другой программой. ").arg(levelName) + untouched;
    case RewriteOutcome::Missing:
        return QCoreApplication::translate("brumlo::LevelRewrite", "Файл уровня %1 больше не найден. Результат не сохранён.").arg(levelName);
    case RewriteOutcome::FolderGone:
        return QCoreApplication::translate("brumlo::LevelRewrite", "Папка с уровнями больше не найдена. Результат уровня %1 не сохранён.")
            .arg(levelName);
    case RewriteOutcome::WriteFailed:
        if (result.way == WriteWay::InPlace) {
            return QCoreApplication::translate("brumlo::LevelRewrite", "Не удалось сохранить результат в файл уровня %1; файл записывался на месте "
                                  "и мог остаться неполным.\n%2")
                .arg(levelName, result.error.description);
        }
        return QCoreApplication::translate("brumlo::LevelRewrite", "Не удалось сохранить результат в файл уровня %1, файл остался прежним.\n%2")
            .arg(levelName, result.error.description);
    }
    return {};
}

} // namespace brumlo
