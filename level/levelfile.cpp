// SPDX-License-Identifier: MIT
#include "levelfile.h"

#include "fieldreader.h"

#include <QCoreApplication>
#include <QIODevice>

namespace brumlo {

// Turns a level file into a LevelContent and back. readLevel takes the fields strictly in file
// order and stops at the first that fails. readLevelWhole runs it into a fresh copy and hands that
// over only if enough was read. levelFileBytes puts the fields out in the same order.
std::optional<LevelContent> readLevelWhole(QIODevice &device, LevelParts parts, LevelReadResult *result)
{
    LevelContent content;
    const LevelReadResult read = readLevel(device, content, parts);
    if (result)
        *result = read;
    if (!read.gridComplete() || (parts == LevelParts::GridAndTitle && !read.titleRead))
        return std::nullopt;
    return content;
}

// Each counter moves only after its field is stored, so the result tells how far the read got: a
// failure at x = 2, y = 5 leaves cellsRead at 2 * 19 + 5 = 43.
LevelReadResult readLevel(QIODevice &device, LevelContent &content, LevelParts parts)
{
    LevelReadResult result;
    FieldReader reader(device);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            qint16 value = 0;
            if (!reader.readNumber(value)) {
                result.error = reader.error();
                result.error.description += QCoreApplication::translate("brumlo::FileError", ", клетка %1, %2").arg(x).arg(y);
                return result;
            }
            content.cells.set(x, y, value);
            ++result.cellsRead;
        }
    }
    if (parts == LevelParts::Grid)
        return result;

    if (!reader.readText(content.title)) {
        result.error = reader.error();
        return result;
    }
    result.titleRead = true;
    if (parts == LevelParts::GridAndTitle)
        return result;

    LevelRecord &record = content.record;
    for (qint16 *field : recordLineFields(record.time)) {
        if (!reader.readNumber(*field)) {
            result.error = reader.error();
            return result;
        }
        ++result.recordFieldsRead;
    }
    if (!reader.readText(record.holder)) {
        result.error = reader.error();
        return result;
    }
    // The holder counts as the fourth field: 4 means a whole record line, 3 one whose holder
    // failed.
    ++result.recordFieldsRead;
    return result;
}

QByteArray levelFileBytes(const Grid &cells, const QString &title, const LevelRecord *record)
{
    QByteArray bytes;
    bytes.reserve(BoardCellCount * 6 + title.size() + 64);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y)
            bytes += numberField(cells.at(x, y)) + LineEnd;
    }
    bytes += textField(title) + LineEnd;
    if (record) {
        // Smallest unit first: 1 minute, 12 seconds and 4 tenths go out as 4, 12, 1, then the
        // holder.
        for (const qint16 field : recordLineFields(record->time))
            bytes += numberField(field) + ',';
        bytes += textField(record->holder) + LineEnd;
    }
    return bytes;
}
} // namespace brumlo
