// SPDX-License-Identifier: MIT
// moverules.h: how the avatar moves over a board, said once: where it can stand, which cells send it back
// to the start and which one ends the level. The game's cell check, the hint search and the level
// checker's shortest walk all take their rules from here.
#pragma once

#include "board.h"

namespace brumlo {

// The avatar's coordinates run from 1 to 17 on both axes: it never stands on the outer ring.
constexpr int AvatarMin = 1;
constexpr int AvatarMax = BoardSize - 2;

constexpr bool avatarCanStand(int x, int y)
{
    return x >= AvatarMin && x <= AvatarMax && y >= AvatarMin && y <= AvatarMax;
}

// What stepping onto a cell does: any of the three walls sends the avatar back to the start, the finish
// ends the level, and every other code, a start and a code without a picture included, is walked on.
enum class Step { Walk, BackToStart, Finish };

constexpr Step stepOnto(qint16 code)
{
    if (isWall(code))
        return Step::BackToStart;
    if (code == CellFinish)
        return Step::Finish;
    return Step::Walk;
}

// The hint's wave is stricter than the avatar: it spreads over open floor only, so a start cell or a code
// without a picture stops it although the avatar walks on it. It ends where a step would finish the level.
constexpr bool waveSpreadsOnto(qint16 code)
{
    return code == CellPath;
}

} // namespace brumlo
