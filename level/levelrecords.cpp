// SPDX-License-Identifier: MIT
#include "levelrecords.h"

#include "bestrun.h"
#include "levelfolder.h"
#include "safefile.h"

#include <QDir>
#include <QFile>

namespace brumlo {

// Builds the rows of a records table in two passes over the level files. readRecords makes one row
// per number, also for a level it cannot read, so the row of level N stays at index N - 1.
// readBestTimes then fills in the player's own times on those rows, and recordTimeText gives a
// record's text.
QList<RecordRow> readRecords(const QDir &dir, int count)
{
    QList<RecordRow> rows;
    rows.reserve(qMax(count, 0));
    for (int number = 1; number <= count; ++number) {
        RecordRow row;
        row.number = number;
        QFile file(dir.filePath(levelFileName(number)));
        if (const FileError error = openForReading(file); error.isError()) {
            row.problem = RecordRowProblem::NotOpened;
            row.error = error;
            rows.append(row);
            continue;
        }
        LevelContent content;
        const LevelReadResult read = readLevel(file, content, LevelParts::All);
        // Only the grid decides: a failed title or record line still leaves the row readable.
        if (!read.gridComplete()) {
            row.problem = RecordRowProblem::NotWhole;
            row.error = read.error;
            row.cellsRead = read.cellsRead;
        } else {
            row.title = content.title;
            row.record = content.record;
            if (row.record.isEmpty())
                row.record.holder.clear(); // no record, so no holder of one
        }
        rows.append(row);
    }
    return rows;
}

void readBestTimes(QList<RecordRow> &rows, const QDir &dir, const QString &bestFolder, const QString &player)
{
    if (bestFolder.isEmpty())
        return;
    for (RecordRow &row : rows) {
        if (!row.readable())
            continue;
        const QString path = dir.filePath(levelFileName(row.number));
        QFile file(path);
        // The file may have gone since the first pass; the row then just keeps no best time.
        if (openForReading(file).isError())
            continue;
        // Read again because a row holds no cells, and the best run is looked up by them.
        const std::optional<LevelContent> content = readLevelWhole(file, LevelParts::All);
        if (!content)
            continue;
        if (const std::optional<RecordRun> best = readBestRun(bestFolder, path, content->cells, player))
            row.best = best->record.time;
    }
}

QString recordTimeText(const LevelRecord &record)
{
    return record.isEmpty() ? QString() : timeText(record.time);
}

} // namespace brumlo
