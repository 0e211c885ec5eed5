// SPDX-License-Identifier: MIT
// safefile.h: the safe file layer: opening without following another user's link or blocking, writes
// through a temporary file or in place under a lock, and the names of the temporary files.
#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QFile;

namespace brumlo {

// A folder opened for the *at() calls and fsync, closed with the object; fd is -1 when it could not be
// opened.
struct OpenFolder
{
    explicit OpenFolder(const QString &path);
    ~OpenFolder();
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;
    int fd;
};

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
// Whether the key is one fileKey makes of a name too long to stand whole: its beginning, "~" and eight
// small hex digits, filling the room for a key to within the bytes of one character.
bool isShortenedKey(const QString &key);
// Whether the name is a temporary file of the shape the writes make: the prefix, a key, a dot and six
// letters and digits among which a capital, a small letter and a digit.
bool isTemporaryName(const QString &name);

// The error a failed call's errno stands for, naming path.
FileError errorFromErrno(int code, const QString &path);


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
// read or written). written, when given, runs once the bytes are written, with the lock still held, for
// what belongs with them (the game's run beside its record). The same link rule as writeFileWhole's.
FileError updateInPlace(const QString &path, int lockWaitMs,
                        const std::function<std::optional<QByteArray>(const QByteArray &)> &decide,
                        bool *busy = nullptr, const std::function<void()> &written = {});

} // namespace brumlo
