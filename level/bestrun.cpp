// SPDX-License-Identifier: MIT
#include "bestrun.h"

#include "runclock.h"
#include "runconfirm.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brumlo {

namespace {

QString hexDigest(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString levelPart(const QString &levelPath)
{
    return hexDigest(QFileInfo(resolvedTarget(levelPath)).absoluteFilePath()) + QLatin1Char('.');
}

// The players whose bests are kept for the level.
int bestsOf(const QString &folder, const QString &levelPath)
{
    const QString prefix = levelPart(levelPath);
    int count = 0;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.startsWith(prefix))
            ++count;
    }
    return count;
}

} // namespace

QString defaultBestRunFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/brumlo/.brumlo-best");
}

QString bestRunPathFor(const QString &folder, const QString &levelPath, const QString &player)
{
    return folder + QLatin1Char('/') + levelPart(levelPath) + hexDigest(player);
}

std::optional<RecordRun> readBestRun(const QString &folder, const QString &levelPath, const Grid &cells,
                                     const QString &player)
{
    if (folder.isEmpty())
        return std::nullopt;
    RunFileRead read = readRunFile(bestRunPathFor(folder, levelPath, player));
    if (read.state != RunFileState::Whole || read.run.record.holder != player)
        return std::nullopt;
    // Judged against its own time: the run must make exactly that time on this board.
    if (judgeRun(LevelContent{cells, QString(), read.run.record}, read.run) != RunJudgement::Confirmed)
        return std::nullopt;
    return std::move(read.run);
}

BestKeeping keepBestRun(const QString &folder, const QString &levelPath, const Grid &cells,
                        const RecordRun &finished)
{
    BestKeeping keeping;
    if (folder.isEmpty())
        return keeping;
    const QString &player = finished.record.holder;
    const std::optional<RecordRun> held = readBestRun(folder, levelPath, cells, player);
    if (held)
        keeping.before = held->record.time;
    // A clock of 0:0:0 is no time a record or a best can name.
    if (finished.record.isEmpty() || (held && !beatsRecord(finished.record.time, held->record)))
        return keeping;

    const QString target = bestRunPathFor(folder, levelPath, player);
    // Another player's best under the same name (two nicknames of one digest) is left as it is.
    if (const RunFileRead standing = readRunFile(target);
        standing.state == RunFileState::Whole && standing.run.record.holder != player)
        return keeping;
    const QFileInfo standing(target);
    if (!standing.exists() && !standing.isSymLink()) {
        if (!QDir().mkpath(folder)) {
            keeping.error = FileError::make(FileErrorNumber::PathAccess, folder);
            return keeping;
        }
        if (bestsOf(folder, levelPath) >= MaxBestPlayers) {
            keeping.error = FileError{FileErrorNumber::DiskFull,
                                      QCoreApplication::translate("brumlo::BestRun",
                                                                  "Лучшие забеги уровня хранятся уже для %1 игроков.")
                                          .arg(MaxBestPlayers)};
            return keeping;
        }
    }
    const QByteArray bytes = recordRunBytes(RecordRun{finished.record, gridDigest(cells), finished.steps});
    if (bytes.isEmpty()) {
        // Too long to keep; the best kept before stays, a true run of its own time.
        keeping.error = FileError::make(FileErrorNumber::FieldTooLong, target);
        return keeping;
    }
    keeping.error = writeOwnFile(target, bytes);
    return keeping;
}

} // namespace brumlo
