// SPDX-License-Identifier: MIT
// panelrules.h: small rules of the side panel that need no window.
#pragma once

#include <QtGlobal>


namespace brumlo {

// Point size of the record holder's label for a name of the given length in characters.
int holderFontPoints(qsizetype length);

// Top of a label of height labelHeight centred in a box of height boxHeight, in twips, each half
// rounded down on its own.
int centredTopTwips(int boxHeight, int labelHeight);

} // namespace brumlo
