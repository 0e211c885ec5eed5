// SPDX-License-Identifier: MIT
// levelfile.h: level files Level1..Level999: reading, writing, naming and probing.
#pragma once

#include "board.h"
#include "fileerror.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QDir;
class QFile;
class QIODevice;

namespace brumlo {

constexpr int MaxLevelNumber = 999;

// "Level" followed by the number in decimal, no leading zeros, no extension.
QString levelFileName(int number);

// A record of 0:0:0 means that the level has none.
struct LevelRecord
{
    qint16 tenths = 0;
    qint16 seconds = 0;
    qint16 minutes = 0;
    QString holder;

    bool isEmpty() const { return tenths == 0 && seconds == 0 && minutes == 0; }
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

// The file bytes: 361 grid lines in column order, the title line and, for the game, the record line.
// Every line ends with CR LF.
QByteArray levelFileBytes(const Grid &cells, const QString &title, const LevelRecord *record = nullptr);

// Opens a plain file for reading. A missing file gives 53; a directory, pipe or device is refused
// (so that nothing blocks on a FIFO or reads an endless device), as is a file that cannot be opened.
FileError openForReading(QFile &file);

// Every write of a file NAME goes through a temporary file ".brumlo-tmp.NAME.XXXXXX" beside it: hidden,
// never matching Level*, and known to the start-up clean-up.
inline constexpr char TemporaryPrefix[] = ".brumlo-tmp.";
QString temporaryFileTemplate(const QString &targetName);

enum class WriteWay {
    Replaced, // a complete temporary file renamed over the target: all or nothing
    InPlace,  // the folder takes no new files, the target itself is writable: a failure may leave it short
};

// Replaces the file with the bytes only once all of them are written, so a failure leaves the old file
// exactly as it was. Where the folder takes no new file but the file itself may be written, it is written
// in place instead. A file without any write permission bit is refused even for root, and a folder without
// one takes no temporary file even from root. A symbolic link is followed: the file it names is replaced.
// way, when given, tells which way was taken.
FileError writeFileWhole(const QString &path, const QByteArray &bytes, WriteWay *way = nullptr);

// How probing treats a file that exists but cannot be opened.
enum class ProbeRule {
    StopAtUnopenable, // the game: the count ends there
    FailAtUnopenable, // the editor: the command ends with the error
};

struct ProbeResult
{
    int count = 0;   // last N for which Level1..LevelN all opened; the previous count if Level1 did not
    FileError error; // FailAtUnopenable only
};

ProbeResult probeLevels(const QDir &dir, ProbeRule rule, int previousCount);

} // namespace brumlo
