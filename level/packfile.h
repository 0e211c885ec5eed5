// SPDX-License-Identifier: MIT
// packfile.h: a pack of levels that authors share as one file: a zip archive (written and read by
// libarchive) holding a manifest, the level files byte for byte and each level's kept record run.
// A pack is outside input: it is read whole into memory and checked before anything is written.
#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace brumlo {

// The file name extension and MIME type of a pack, as the desktop knows them.
inline constexpr char PackExtension[] = ".brumlopack";
inline constexpr char PackMimeType[] = "application/x-brumlo-pack";
// The manifest's name in the archive, and the version of its layout that this build writes and reads.
inline constexpr char ManifestName[] = "manifest.json";
inline constexpr int PackFormat = 1;

// Bounds of what a pack may hold: far above any pack an author makes (a level file written by the game
// is at most some 70 KB, with a title and a holder at their longest), low enough that a hostile pack
// cannot fill memory or a disk.
inline constexpr qint64 MaxPackBytes = 64 * 1024 * 1024;      // the pack file itself
inline constexpr qint64 MaxPackedLevelBytes = 128 * 1024;     // one level file
inline constexpr qint64 MaxManifestBytes = 1024 * 1024;
inline constexpr qint64 MaxUnpackedBytes = 256 * 1024 * 1024; // every entry together, unpacked
// Unpacked bytes per byte of the pack file: level files deflate some ten times, a compression bomb a
// thousand times and more.
inline constexpr int MaxCompressionRatio = 100;
inline constexpr int MaxPackTextLength = 200; // title, author, licence and version

struct PackLevel
{
    QString title;       // as the manifest gives it, which is the level file's own title
    QByteArray bytes;    // the level file, byte for byte
    QByteArray runBytes; // its kept record run (recordrun.h), empty when it has none
};

struct PackManifest
{
    QString id;      // the same for every version of one pack: names its folder where it is installed
    QString title;
    QString author;
    QString licence; // an SPDX licence expression
    QString version; // numbers separated by dots: 1, 1.2, 2.0.1
};

struct Pack
{
    PackManifest manifest;
    QList<PackLevel> levels; // Level1, Level2, ... in order
};

// What is wrong with a pack, for each program to say in its own words.
struct PackProblem
{
    enum Kind {
        None,
        NotOpened,          // error: why the file could not be opened
        PackTooLarge,       // the file is larger than MaxPackBytes
        NotAnArchive,       // detail: the archive library's words
        Damaged,            // name, detail: the archive library's words
        FolderEntry,        // name: an entry in a folder, an absolute path, or a folder itself
        DotEntry,           // name: "." or ".."
        LinkEntry,          // name: a symbolic or hard link
        SpecialEntry,       // name: a device, a pipe or a socket
        UnexpectedEntry,    // name: no entry a pack holds
        DuplicateEntry,     // name
        TooManyEntries,
        EntryTooLarge,      // name, limit
        UnpackedTooLarge,   // limit
        RatioTooHigh,       // name: the entry being unpacked when the ratio was passed
        NoManifest,
        ManifestDamaged,    // detail: the JSON reader's words, or the field that is wrong
        NewerFormat,        // number: the format the pack names
        NoLicence,
        BadLicence,         // detail: the licence text as given
        BadField,           // name: the field (id, title, author, version)
        NoLevels,
        TooManyLevels,      // number: the count the manifest gives
        LevelMissing,       // name
        RunWithoutEntry,    // name: a run the manifest lists and the archive lacks, or the other way round
        DigestMismatch,     // name
        LevelNotWhole,      // name: a level file whose grid does not read whole
        LevelNotPlayable,   // name: no start, a start on the ring, no finish, or none that can be reached
        TitleMismatch,      // name: the manifest gives the level another title than its file
    };
    Kind kind = None;
    QString name;
    QString detail;
    qint64 number = 0;
    FileError error;

    bool isProblem() const { return kind != None; }
};

struct PackRead
{
    std::optional<Pack> pack; // only when the pack is whole and every rule below holds
    PackProblem problem;
};

// Reads the pack file whole into memory: the archive's entries (only plain files with plain names:
// manifest.json, Level1 to Level999 and LevelN.run; never a folder, a link, a device, a name twice),
// every bound above, the manifest (its fields, its licence, its level count and its titles), and each
// level's and run's SHA-256 against the manifest's. Writes nothing.
PackRead readPack(const QString &path);

// The same, from the bytes of a pack file.
PackRead readPackBytes(const QByteArray &bytes);

// The pack file's bytes: the manifest first, then each level and its run, deflated; the same pack gives
// the same bytes. problem is set (and nothing returned) when the archive library fails.
QByteArray packFileBytes(const Pack &pack, QString *problem = nullptr);

// Whether the text is a well-formed SPDX licence expression of licences this build knows (the common
// licences of free content and software, each by its SPDX identifier, or a LicenseRef- of the author's
// own), combined with AND, OR, WITH and parentheses: "CC-BY-SA-4.0", "MIT OR CC0-1.0".
bool isLicenceExpression(const QString &text);

// The identifiers isLicenceExpression knows, for the help text.
QStringList knownLicences();

// The id a pack gets when its author names none: the same for the same author and title.
QString defaultPackId(const QString &author, const QString &title);

// Whether the id can name a pack (and its folder): 1 to 64 small letters, digits, '.', '_' and '-',
// beginning with a letter or a digit.
bool isPackId(const QString &id);

// Whether the version is numbers separated by dots (at most four, each at most nine digits).
bool isPackVersion(const QString &version);

// Compares two versions number by number (a missing number is 0): negative, zero or positive.
int comparePackVersions(const QString &a, const QString &b);

// The SHA-256 of the bytes, in small hex digits, as the manifest gives it.
QByteArray packDigest(const QByteArray &bytes);

// The name of a level's run in the pack: "Level7.run".
QString packRunName(int number);

} // namespace brumlo
