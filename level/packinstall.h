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
