// SPDX-License-Identifier: MIT
// levelfile.h: the level file's format: the bytes of a level, read and written.
#pragma once

#include "board.h"
#include "fileerror.h"
#include "runtime.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

class QIODevice;

namespace brumlo {

// A level's record: its time and the player who set it. A time of 0:0:0 means that the level has none.
struct LevelRecord
{
    // Not an aggregate: three numbers in braces would otherwise be taken for the time's fields, in its order.
    LevelRecord() = default;
    LevelRecord(RunTime time, QString holder = {})
        : time(time)
        , holder(std::move(holder))
    {
    }

    RunTime time;
    QString holder;

    bool isEmpty() const { return time.isZero(); }
    bool operator==(const LevelRecord &) const = default;
};

struct LevelContent
{
    Grid cells;
    QString title;
    LevelRecord record;
};

// What a read took from the file. The fields of LevelContent are filled as they are read, so a read
// that fails partway leaves the rest as the caller had them.
struct LevelReadResult
{
    int cellsRead = 0;        // grid values stored, in grid block order
    bool titleRead = false;
    int recordFieldsRead = 0; // tenths, seconds, minutes, holder
    FileError error;          // the first failing field; none when every wanted field was read

    bool gridComplete() const { return cellsRead == BoardCellCount; }
};

enum class LevelParts {
    Grid,           // the debug grid file
    GridAndTitle,   // the editor
    All,            // the game: grid, title and record line
};

// Reads the wanted parts in file order and stops; whatever follows is not read.
LevelReadResult readLevel(QIODevice &device, LevelContent &content, LevelParts parts);

// Reads into a copy that the caller takes over only when it is whole, so that a damaged file never leaves
// the board being played or drawn half overwritten. Whole is the grid complete and, for GridAndTitle, the
// title read as well: to the game a missing title or record line is no damage. result, when given, tells
// what was read either way, and the error of a read that was not whole.
std::optional<LevelContent> readLevelWhole(QIODevice &device, LevelParts parts, LevelReadResult *result = nullptr);

// What a load took from a level file, to tell later whether the file still holds the same level.
struct LoadedLevel
{
    Grid cells;
    bool titleRead = false;
    QString title;
};

// The file bytes: 361 grid lines in column order, the title line and, for the game, the record line.
// Every line ends with CR LF.
QByteArray levelFileBytes(const Grid &cells, const QString &title, const LevelRecord *record = nullptr);

} // namespace brumlo
