// SPDX-License-Identifier: MIT
// packinstall.h: a pack's levels written into a folder: unpacked into an empty one, or appended after a
// folder's own levels. Every level goes under its lock through the one safe write, never over a file.
#pragma once

#include "fileerror.h"
#include "packfile.h"

#include <QList>
#include <QString>

namespace brumlo {

struct PlaceResult
{
    enum Outcome {
        Placed,
        Exists,      // something of that name is there already: left alone
        Busy,        // another program held the level's lock all the wait long
        WriteFailed, // error says why
    };
    Outcome outcome = Placed;
    QString name;    // the level file's name in the folder
    FileError error;
};

// Writes the level as LevelN in the folder, then its run beside it, under the level's lock; never over
// anything that is there (a file, a link, a folder of that name).
PlaceResult placeLevel(const QString &folder, int number, const PackLevel &level);

struct FolderWrite
{
    enum Outcome {
        Written,
        NotEmpty,    // unpack: the folder holds something already (name: the first entry met)
        NoFolder,    // the folder is not there and cannot be made, or is no folder (error)
        NoRoom,      // import: the numbers past the folder's last level would pass 999 (number: room left)
        Taken,       // import: a name the levels would take is there already (name)
        PlaceFailed, // a level could not be written (place); the levels written before it stay
    };
    Outcome outcome = Written;
    QString name;
    qint64 number = 0;
    FileError error;
    PlaceResult place;
    int firstNumber = 0; // the number the pack's Level1 went to
};

// Writes the pack's levels as Level1, Level2, ... into an empty folder, which is made when it is not there.
FolderWrite unpackInto(const Pack &pack, const QString &folder);

// Writes the pack's levels after the folder's last level (the count the game makes of it), each under a
// number of its own: nothing is written when a name they would take is there already.
FolderWrite importInto(const Pack &pack, const QString &folder);

} // namespace brumlo

namespace brumlo {

// The packs a player opened in the game each have a folder of their own, PACKS/<id>, beside their own
// levels: Level1, Level2, ..., their runs, and the manifest of the version installed there.
inline constexpr char InstalledManifestName[] = "manifest.json";
// Records of levels that a newer version changed or dropped: PACKS/<id>/set-aside/<old version>/.
inline constexpr char SetAsideFolderName[] = "set-aside";

struct PackInstall
{
    enum Outcome {
        Installed,   // first opened: unpacked into a folder of its own
        Updated,     // a newer version: its levels replace the old ones, records kept where the grid is the same
        AlreadyThere, // this version or a newer one is installed already: played as it is
        Refused,     // the pack fails the check (problem says why): nothing written
        Failed,      // the pack is sound, but its folder could not be written (error, name)
    };
    Outcome outcome = Refused;
    QString folder;           // where the pack's levels are played
    PackManifest manifest;    // the installed version's, once it is installed
    PackProblem problem;
    FileError error;
    QString name;             // Failed: the file that could not be written
    int keptRecords = 0;      // Updated: levels whose record and run went over to the new version
    QStringList setAside;     // Updated: the old levels set aside, as paths below folder
};

// Whether the pack's levels can be played: each reads whole, has a start and a finish that can be reached
// by the game's rules, and carries the title the manifest gives it.
PackProblem playProblem(const Pack &pack);

// Opens the pack for play: checks it (readPack and playProblem), then installs it once into
// packsFolder/<id>, or updates the folder there from an older version: every level of the new version
// whose grid an installed level has keeps that level's record and run (the player's, or the pack's when
// the player has none); every installed level that none of the new ones takes is copied first into
// set-aside/<old version>/, with its run, and never lost. A first install is made in a hidden folder beside
// and renamed into place once whole; an update writes the manifest last, so that one cut short is made
// again whole at the next opening.
PackInstall installPack(const QString &packFile, const QString &packsFolder);

} // namespace brumlo
