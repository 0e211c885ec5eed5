// SPDX-License-Identifier: MIT
// levelfile.h: level files Level1..Level999: reading, writing, naming and probing.
#pragma once

#include "board.h"
#include "fileerror.h"

#include <QByteArray>
#include <QString>

#include <functional>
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

// Minutes, seconds and tenths in decimal without leading zeros: "1:5:0". The one form of a time, for the
// clock, the completion box, the record display and the tables of records.
QString timeText(qint16 minutes, qint16 seconds, qint16 tenths);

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

// Every write of a file NAME goes through a temporary file ".brumlo-tmp.KEY.XXXXXX" beside it (six letters
// or digits, among them always a capital, a small letter and a digit): hidden, never matching Level*, and
// known to the start-up clean-up. KEY is NAME itself, or,
// for a name so long that the temporary name would not fit the file system's limit, its beginning, "~"
// and eight hex digits of the whole name's digest, so that two long names still get different keys.
inline constexpr char TemporaryPrefix[] = ".brumlo-tmp.";
inline constexpr int TemporarySuffixLength = 6;
QString fileKey(const QString &fileName);
QString temporaryFileTemplate(const QString &targetName);
// The key of a temporary file's target, or an empty text when the name is not exactly of that pattern.
QString temporaryFileKey(const QString &temporaryName);

// ".brumlo-kept.XXXXXXXXXXXXXXXX" (16 random hex digits, one name per editor): an editor's unsaved board.
inline constexpr char KeptPrefix[] = ".brumlo-kept.";
// Exactly that shape, in the small hex digits the editor writes; a person's ".brumlo-kept.notes" is none.
bool isKeptBoardName(const QString &name);

// Whether the key is that of a file the programs write in their own folder: a level ("Level" and a number
// without leading zeros), the name file, a kept board, a level's run file (".brumlo-run." and a level's
// name), a renumbering's journal or new level (renumber.h), or the key of a name too long to stand whole (its beginning, "~" and eight small hex digits).
bool isProgramFileKey(const QString &key);
// Whether the name is one of the temporary files the programs make in their folder: the prefix, a key of
// isProgramFileKey, a dot and six letters and digits among which a capital, a small letter and a digit.
bool isProgramTemporaryName(const QString &name);

// Links. A file a person names, or one the game reads and writes, is reached through a symbolic link only
// when the link was made by this user or by the owner of the folder that holds it, the rule the kernel
// keeps in sticky folders: another user's link in a shared folder may point at any file of this user's.
// The refusal names the first link of the chain that is not followed, and its owner; none when every link
// of the chain may be followed (or there is none).
FileError foreignLinkRefusal(const QString &path);

// The file a write to path lands in: a chain of symbolic links followed to its end, as a plain write
// does, through the links that may be followed only. Where the chain meets another link, or does not
// end, that link (or the path itself).
QString resolvedTarget(const QString &path);

// Whether the effective user may write the file (or make a file in the folder), as a plain write would be
// allowed: root may write a file of mode 444, another user may not write root's file of mode 644.
bool mayWrite(const QString &path);

// Whether a new file can be made in the folder: a write permission bit is set (a folder without one takes
// no new file, even from root) and the effective user may write there.
bool folderTakesNewFiles(const QString &folder);

enum class WriteWay {
    Replaced, // a complete temporary file renamed over the target: all or nothing
    InPlace,  // the folder takes no new files, the target itself is writable: written in place
};

// How long a write in place waits for another program's lock on the open file.
inline constexpr int InPlaceLockWaitMs = 3000;

// Replaces the file with the bytes only once all of them are written, so a failure leaves the old file
// exactly as it was. A file the effective user may not write is refused (and left untouched); a folder
// without any write permission bit takes no temporary file, even from root. A replaced file keeps its mode,
// and its owner where this user may keep it. Where the folder takes no new file, the file is written in
// place, under a lock on the open file itself: never emptied first, only the bytes that differ are written
// over the old ones and the file is cut to its new length last, so a kill can leave only the differing end
// half written, or the old file's tail past the new end.
// A symbolic link is followed where the link rule above allows it: the file it names is replaced; another
// user's link is refused, and so is a link into a folder that is not there. Nothing but a regular file is
// ever opened. way, when given, tells which way was taken.
FileError writeFileWhole(const QString &path, const QByteArray &bytes, WriteWay *way = nullptr);

// The same write for the programs' own hidden files (kept boards, the name of which another user may
// learn): never through a link. The temporary file is made in the folder without following any link, a
// link in the file's place is replaced and its target left alone, and a file of another user's there is
// never written over.
FileError writeOwnFile(const QString &path, const QByteArray &bytes, WriteWay *way = nullptr);

// Opens one of the programs' own files for reading: a regular file of this user's, not through a link.
// A missing file gives 53; anything else in its place is refused with 75.
FileError openOwnForReading(QFile &file);

// The rewrite of a file in a folder that takes no new file: the file is opened and locked (flock) for
// as long as the update lasts, its bytes read again under the lock and given to decide, and the bytes
// decide returns written in place, as writeFileWhole does there. decide returning nothing leaves the file
// as it is. busy, when given, is set when another program held the lock all the wait long (nothing is then
// read or written). The same link rule as writeFileWhole's.
FileError updateInPlace(const QString &path, int lockWaitMs,
                        const std::function<std::optional<QByteArray>(const QByteArray &)> &decide,
                        bool *busy = nullptr);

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
