// SPDX-License-Identifier: MIT
// runclock.h: the run clock's tick, its time text, and the record rules of a completed level.
#pragma once

#include "levelfile.h"
#include "runtime.h"

#include <QString>

namespace brumlo {

// One delivered tick of 100 ms. Tenths carry into seconds at 10, seconds into minutes at 60; a clock
// that would pass 32767 minutes stays where it is (32767:59:9) instead of overflowing.
RunTime tickClock(RunTime time);

// Minutes are compared first, then seconds, then tenths. An equal time does not beat the record, and no
// run beats a stored 0:0:0, which means the level has no record.
bool beatsRecord(RunTime run, const LevelRecord &stored);

// What the level file keeps after a completed run: the run under the player's name when the level had no
// record or the run beat it; otherwise the stored record with its holder (a tie keeps the holder).
LevelRecord chooseRecord(RunTime run, const QString &playerName, const LevelRecord &stored);

} // namespace brumlo
