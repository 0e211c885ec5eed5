// SPDX-License-Identifier: MIT
// pictures.h: the tile, sprite and window pictures both programs draw with, built into the library.
#pragma once

#include <QImage>

namespace brumlo {

// The two programs carry the same pictures except the wall tile, whose mortar differs.
enum class Program { Game, Editor };

// Every picture comes in Format_ARGB32_Premultiplied, loaded once and shared from then on.
namespace pictures {

// 16 x 16 tiles painted for the cell codes, plus the trail overlay.
QImage wall(Program program);
QImage whiteWall();
QImage beton();
QImage start();
QImage finish();
QImage yellowPath();
QImage wwWay();

// 32 x 32 avatar sprites with transparent corners: 0 up, 1 down, 2 right, 3 left.
// Any other index throws std::out_of_range.
QImage avatar(int index);

// 48 x 48 window icon of the game.
QImage gameIcon();

// 52 x 56 picture of the about box: the icon four rows down on black.
QImage aboutPicture();

// 25 x 40 sword the game window keeps hidden.
QImage peril();

} // namespace pictures
} // namespace brumlo
