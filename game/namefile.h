// SPDX-License-Identifier: MIT
// namefile.h: the nickname remembered between runs in "LastPlayerName.txt", and beside it the player's
// choice to hide the record run's ghost.
#pragma once

#include "fileerror.h"

#include <QString>

namespace brumlo {

inline constexpr char NameFileName[] = "LastPlayerName.txt";

// The second line of the name file when the ghost is hidden. A file without it (every file written before
// the ghost existed, and every file of a player who keeps the ghost) shows the ghost.
inline constexpr char GhostHiddenField[] = "ghost off";
// The second line when the ghost walks the player's own best. An older game reads it as a shown ghost.
inline constexpr char GhostBestField[] = "ghost best";

struct NameFileContent
{
    QString name;
    bool ghostShown = true;
    bool bestGhost = false; // the player's own best rather than the record's
};

// The quoted name of the file's first field; empty when the file is missing or its text cannot be read.
// The ghost is hidden only when the second field is exactly GhostHiddenField, the player's best only when it
// is exactly GhostBestField.
NameFileContent readNameFileContent(const QString &path);
inline QString readNameFile(const QString &path) { return readNameFileContent(path).name; }

// One quoted line in Windows-1251 ended by CR LF, and a second one when the ghost is hidden or walks the
// player's best. A failure leaves the old file as it was.
FileError writeNameFile(const QString &path, const QString &name, bool ghostShown = true, bool bestGhost = false);

} // namespace brumlo
