// SPDX-License-Identifier: MIT
// bestrun.h: each player's own best run of a level: the ghost a player races when the record is out of
// reach, and the time a finish measures the player against. Kept in a folder of this user's own, not
// beside the level: a shared folder of levels then holds no file of any player's but the record's run,
// and no other user can read, replace or remove a player's best.
#pragma once

#include "board.h"
#include "fileerror.h"
#include "recordrun.h"

#include <QString>

#include <optional>

namespace brumlo {

// ".brumlo-best" in the player's folder, this user's own ($XDG_DATA_HOME/brumlo, ~/.local/share/brumlo by default):
// hidden, so that no file dialog there shows it.
QString defaultBestRunFolder();

// "LEVEL.PLAYER" in the folder: LEVEL sixteen hex digits of the SHA-1 of the level file's absolute path
// (a symbolic link followed, as a write follows it), PLAYER sixteen hex digits of the SHA-1 of the nickname
// in UTF-8, so that any nickname and any path give a short plain name. The file is a record run file
// (recordrun.h) whose record line holds the player's best time and nickname, and whose grid digest ties it
// to the board it was run on.
QString bestRunPathFor(const QString &folder, const QString &levelPath, const QString &player);
// No more players' bests are kept for one level; a new player's is then not kept (the record is).
inline constexpr int MaxBestPlayers = 64;

// The player's best of the level as the cells stand, only when it names this very player and board and its
// replay makes exactly its time; nothing when folder is empty.
std::optional<RecordRun> readBestRun(const QString &folder, const QString &levelPath, const Grid &cells,
                                     const QString &player);

struct BestKeeping
{
    std::optional<RunTime> before; // the player's best as it stood, when there was one
    FileError error;               // why a faster run was not kept
};

// Keeps the finished run (its record the finish's time and the player's name) as the player's best when it
// is faster than the best kept, or there is none. Called with the level's lock held, after the level file
// is written, so that two games of one player keep the faster run. Never writes through a link, nor over a
// file that names another player. An empty folder keeps nothing.
BestKeeping keepBestRun(const QString &folder, const QString &levelPath, const Grid &cells,
                        const RecordRun &finished);

} // namespace brumlo
