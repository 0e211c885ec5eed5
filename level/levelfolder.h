// SPDX-License-Identifier: MIT
// levelfolder.h: the folder of levels: the names Level1..Level999, which of them exist, and which other
// files the programs keep there.
#pragma once

#include "fileerror.h"

#include <QString>

class QDir;

namespace brumlo {

constexpr int MaxLevelNumber = 999;

// "Level" followed by the number in decimal, no leading zeros, no extension.
QString levelFileName(int number);

// ".brumlo-kept.XXXXXXXXXXXXXXXX" (16 random hex digits, one name per editor): an editor's unsaved board.
inline constexpr char KeptPrefix[] = ".brumlo-kept.";
// Exactly that shape, in the small hex digits the editor writes; a person's ".brumlo-kept.notes" is none.
bool isKeptBoardName(const QString &name);

// Whether the key is that of a file the programs write in their own folder: a level ("Level" and a number
// without leading zeros), the name file, a kept board, a level's run file (".brumlo-run." and a level's
// name), a renumbering's journal or new level (renumber.h), or the key of a name too long to stand whole
// (its beginning, "~" and eight small hex digits).
bool isProgramFileKey(const QString &key);
// Whether the name is one of the temporary files the programs make in their folder: the prefix, a key of
// isProgramFileKey, a dot and six letters and digits among which a capital, a small letter and a digit.
bool isProgramTemporaryName(const QString &name);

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
