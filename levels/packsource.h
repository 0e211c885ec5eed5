// SPDX-License-Identifier: MIT
// packsource.h: the level pack's sources, one ASCII picture per level, turned into boards.
#pragma once

#include "board.h"

#include <QByteArray>
#include <QString>

namespace brumlo::pack {

// A source file is UTF-8: the first line is the title, then 19 rows of 19 characters, row y = 0 first,
// each row's characters column x = 0 to 18. Legend:
//   #  wall (255)         W  white wall (254)     B  concrete (253)
//   .  open floor (0)     S  start (111)          F  finish (222)
// Lines may end in LF or CR LF; blank lines after the last row are ignored.
constexpr int MaxTitleLength = 49; // what the editor lets a player type into its title box

char legendChar(qint16 code);        // '?' for a code the legend has no character for
bool codeForChar(char c, qint16 &code);

struct Picture
{
    QString title;
    Grid cells;
};

// Returns an empty string on success, otherwise what is wrong and on which line.
QString parsePicture(const QByteArray &utf8, Picture &picture);

// Source files are named 01.txt, 02.txt, ...; level N comes from the file numbered N.
QString sourceFileName(int number);

} // namespace brumlo::pack
