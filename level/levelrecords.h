// SPDX-License-Identifier: MIT
// levelrecords.h: the title and record of every counted level of a folder, read as the game reads them,
// for the tables that show them all at once. Reads only; never writes, locks or changes a file.
#pragma once

#include "fileerror.h"
#include "levelfile.h"

#include <QList>
#include <QString>

#include <optional>

class QDir;

namespace brumlo {

enum class RecordRowProblem {
    None,
    NotOpened, // the file is gone or cannot be opened (error says why)
    NotWhole,  // its grid does not read whole; the game shows its error box instead of the level
};

struct RecordRow
{
    int number = 0;
    QString title;      // empty when the file has no title line (the game then keeps the title shown before)
    LevelRecord record; // as the game reads it: 0:0:0 and no holder when the file holds no record
    RecordRowProblem problem = RecordRowProblem::None;
    FileError error;    // the open's failure, or the grid value that did not read
    int cellsRead = 0;  // grid values read before a NotWhole grid stopped
    std::optional<RunTime> best; // the player's own best (readBestTimes), when one is kept

    bool readable() const { return problem == RecordRowProblem::None; }
    // A record of the player: set, and held under that very name.
    bool heldBy(const QString &playerName) const
    {
        return readable() && !record.isEmpty() && record.holder == playerName;
    }
};

// Level1 to Level<count> of the folder, in order: count is the game's probing of it.
QList<RecordRow> readRecords(const QDir &dir, int count);

// Each readable row's best of the player, as the game races it (bestrun.h): kept in bestFolder, for the
// board the level holds now.
void readBestTimes(QList<RecordRow> &rows, const QDir &dir, const QString &bestFolder, const QString &player);

// The record as the game shows it ("1:12:4"); empty when the level has none.
QString recordTimeText(const LevelRecord &record);

} // namespace brumlo
