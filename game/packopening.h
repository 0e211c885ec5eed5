// SPDX-License-Identifier: MIT
// packopening.h: the game given a pack of levels: installed (or updated) and played in a folder of its own,
// or, when it fails the check, refused with a box that says why, and the player's own levels played.
#pragma once

#include "levelsource.h"
#include "packfile.h"

#include <QDir>
#include <QString>

namespace brumlo {

class UserPrompts;

// Where a player's folder keeps the packs opened in the game: <folder>/packs/<id>.
inline constexpr char PacksFolderName[] = "packs";

// Installs the pack under the player's folder and gives its levels to play; a pack that fails the check,
// or cannot be installed, is told in a box, and the player's own folder is played instead.
LevelSource levelsForPack(UserPrompts &prompts, const QString &packFile, const QDir &playerFolder);

// What is wrong with a pack, in the window's words.
QString packProblemWords(const PackProblem &problem);

} // namespace brumlo
