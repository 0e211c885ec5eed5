// SPDX-License-Identifier: MIT
// panelrules.h: small rules of the side panel and of level switching that need no window.
#pragma once

#include <QtGlobal>

#include <optional>

namespace brumlo {

// Point size of the record holder's label for a name of the given length in characters.
int holderFontPoints(qsizetype length);

// Top of a label of height labelHeight centred in a box of height boxHeight, in twips, each half
// rounded down on its own.
int centredTopTwips(int boxHeight, int labelHeight);

// The level the "<" and ">" keys go to, wrapping around at 1 and count; nothing when there is no level
// to go to (no level counted, or the current one lies outside 1..count on the side of the key).
std::optional<qint16> previousLevel(qint16 index, qint16 count);
std::optional<qint16> nextLevel(qint16 index, qint16 count);

} // namespace brumlo
