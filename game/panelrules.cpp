// SPDX-License-Identifier: MIT
#include "panelrules.h"

namespace brumlo {

namespace {

// Sizes the record holder's font by name length and centres labels, halving downwards below zero
// too: -3 gives -2, where plain division gives -1.
int floorHalf(int value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

int holderFontPoints(qsizetype length)
{
    if (length <= 5)
        return 15;
    if (length <= 10)
        return 10;
    if (length <= 15)
        return 8;
    return 6;
}

int centredTopTwips(int boxHeight, int labelHeight)
{
    // Box 4 and label 3 give 2 - 1 = 1, though half their difference rounds down to 0.
    return floorHalf(boxHeight) - floorHalf(labelHeight);
}

} // namespace brumlo
