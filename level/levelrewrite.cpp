// SPDX-License-Identifier: MIT
#include "levelrewrite.h"

#include "renumber.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brumlo {

namespace {

// Whether the bytes still hold the level that was loaded; false with the outcome set when not.
bool sameLevelIn(QIODevice &file, const LoadedLevel &loaded, LevelContent &now, RewriteResult &result)
{
    // As the load does: a missing title or record line is no damage, a short grid is.
    const LevelReadResult read = readLevel(file, now, LevelParts::All);
    if (!read.gridComplete()) {
        result.outcome = RewriteOutcome::Unreadable;
        result.error = read.error;
        return false;
    }
    if (now.cells != loaded.cells || read.titleRead != loaded.titleRead
        || (read.titleRead && now.title != loaded.title)) {
        result.outcome = RewriteOutcome::Changed;
        return false;
    }
    return true;
}

// Reads the file under the lock the caller holds; false (with the outcome set) when it is not the level
// that was loaded any more.
bool readSameLevel(const QString &path, const LoadedLevel &loaded, LevelContent &now, RewriteResult &result)
{
    QFile file(path);
    const FileError openError = openForReading(file);
    if (openError.number == FileErrorNumber::FileNotFound) {
        result.outcome = QFileInfo(QFileInfo(path).absolutePath()).isDir() ? RewriteOutcome::Missing
                                                                           : RewriteOutcome::FolderGone;
        return false;
    }
    if (openError.isError()) {
        result.outcome = RewriteOutcome::Unreadable;
        result.error = openError;
        return false;
    }
    return sameLevelIn(file, loaded, now, result);
}

bool lockOrBusy(const TargetLock &lock, RewriteResult &result)
{
    if (lock.state() != TargetLock::State::Busy)
        return true;
    result.outcome = RewriteOutcome::Busy;
    result.obstacle = lock.obstacle();
    return false;
}

// The record as the level file's reader gets it back from the bytes: a name with letters Windows-1251 lacks,
// or with a double quote, is not the name the player typed, and the run must name the record the file holds.
LevelRecord recordAsRead(const QByteArray &levelBytes)
{
    QByteArray bytes = levelBytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<LevelContent> content = readLevelWhole(buffer, LevelParts::All);
    return content ? content->record : LevelRecord{};
}

// Under the level's lock, once the level file holds the run's record.
void keepRun(const QString &path, const QByteArray &levelBytes, const Grid &cells, const RecordRun &run,
             RewriteResult &result)
{
    // Another user's file in the run's place, which this user may not write nor remove in a shared folder,
    // keeps no run out: it goes under a new name of this user's own, which nobody could take before.
    const QString runPath = runPathToWrite(path);
    const QByteArray bytes = recordRunBytes(RecordRun{recordAsRead(levelBytes), gridDigest(cells), run.steps});
    if (bytes.isEmpty()) {
        // Not kept; the old runs name an older record and would be ignored anyway, but they go, so that
        // no later record that happens to equal theirs brings one back.
        removeOtherRuns(path, QString());
        result.runError = FileError::make(FileErrorNumber::FieldTooLong, runPath);
        return;
    }
    // One of the programs' own files: never written through a link, nor over another user's file.
    result.runError = writeOwnFile(runPath, bytes);
    result.runKept = !result.runError.isError();
    // The record is new, so every other run of the level names an older one.
    removeOtherRuns(path, result.runKept ? runPath : QString());
}

RewriteOutcome missingOutcome(const QString &path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).isDir() ? RewriteOutcome::Missing : RewriteOutcome::FolderGone;
}

RewriteResult rewriteInPlace(const QString &path, const LoadedLevel &loaded, const Grid &cells, const QString &title,
                             const std::function<LevelRecord(const LevelRecord &)> &choose, int lockWaitMs,
                             const RecordRun *run, const QString &bestRunFolder)
{
    RewriteResult result;
    LevelRecord before;
    LevelRecord chosen;
    QByteArray levelBytes;
    result.way = WriteWay::InPlace;
    bool busy = false;
    const FileError error = updateInPlace(
        path, lockWaitMs,
        [&](const QByteArray &current) -> std::optional<QByteArray> {
            QBuffer buffer;
            buffer.setData(current);
            buffer.open(QIODevice::ReadOnly);
            LevelContent now;
            if (!sameLevelIn(buffer, loaded, now, result))
                return std::nullopt;
            before = now.record;
            chosen = choose(now.record);
            result.held = before;
            result.chosen = chosen;
            levelBytes = levelFileBytes(cells, loaded.titleRead ? title : QString(), &chosen);
            return levelBytes;
        },
        &busy,
        [&] {
            // Still under the level's lock: a faster finish waiting for it reads this record and then
            // writes its own run over this one, never the other way round.
            if (result.outcome == RewriteOutcome::Written && run && !chosen.isEmpty() && chosen == run->record
                && chosen != before)
                keepRun(path, levelBytes, cells, *run, result);
            if (result.outcome == RewriteOutcome::Written && run)
                result.best = keepBestRun(bestRunFolder, path, cells, *run);
        });
    if (busy) {
        result.outcome = RewriteOutcome::Busy;
    } else if (error.number == FileErrorNumber::FileNotFound) {
        result.outcome = missingOutcome(path);
    } else if (error.isError()) {
        result.outcome = RewriteOutcome::WriteFailed;
        result.error = error;
    }
    return result;
}

} // namespace

RewriteResult rewriteLevel(const QString &path, const LoadedLevel &loaded, const Grid &cells,
                           const QString &title, const std::function<LevelRecord(const LevelRecord &)> &choose,
                           int lockWaitMs, const std::function<void(const LevelRecord &)> &decided,
                           const RecordRun *run, const QString &bestRunFolder)
{
    RewriteResult result;
    if (decided) {
        LevelContent first;
        {
            const TargetLock lock(path, lockWaitMs);
            if (!lockOrBusy(lock, result) || !readSameLevel(path, loaded, first, result))
                return result;
        }
        decided(first.record);
    }

    // A renumbering cut short is finished first, so that the number names its level for good before the file
    // is read again below; one that cannot be finished may still move the file, and the record is then left
    // unwritten rather than written to a number that is about to change hands.
    finishRenumbering(QDir(QFileInfo(path).absolutePath()));
    const TargetLock lock(path, lockWaitMs);
    if (lock.state() == TargetLock::State::Held && renumberingPending(path)) {
        result.outcome = RewriteOutcome::Busy;
        return result;
    }
    if (lock.state() == TargetLock::State::NotPossible) {
        // A folder that takes no new file takes no lock file either: the level itself is locked while it is
        // read again and written in place, so that two games there still keep the better time.
        const QString folder = QFileInfo(resolvedTarget(path)).absolutePath();
        if (QFileInfo(folder).isDir() && !folderTakesNewFiles(folder))
            return rewriteInPlace(path, loaded, cells, title, choose, lockWaitMs, run, bestRunFolder);
    }
    LevelContent now;
    if (!lockOrBusy(lock, result) || !readSameLevel(path, loaded, now, result))
        return result;
    const LevelRecord chosen = choose(now.record);
    result.held = now.record;
    result.chosen = chosen;
    // The file's own title, which the check above found equal to the loaded one.
    const QString written = loaded.titleRead ? title : QString();
    const QByteArray levelBytes = levelFileBytes(cells, written, &chosen);
    result.error = writeFileWhole(path, levelBytes, &result.way);
    if (result.error.isError()) {
        result.outcome = result.error.number == FileErrorNumber::FileNotFound
                             ? (QFileInfo(QFileInfo(path).absolutePath()).isDir() ? RewriteOutcome::Missing
                                                                                  : RewriteOutcome::FolderGone)
                             : RewriteOutcome::WriteFailed;
        return result;
    }
    // A tie keeps the record that was there, and its run with it.
    if (run && !chosen.isEmpty() && chosen == run->record && chosen != now.record)
        keepRun(path, levelBytes, cells, *run, result);
    if (run)
        result.best = keepBestRun(bestRunFolder, path, cells, *run);
    return result;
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
