// SPDX-License-Identifier: MIT
#include "panelrules.h"

namespace brumlo {

namespace {

int floorHalf(int value)
{
    // Division rounds towards zero, so negatives are rounded by hand: -3 gives -(4 / 2) = -2, not
    // -1.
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
    // Halving the difference instead could move the label: 10 and 5 give 5 - 2 = 3 here, but (10 -
    // 5) / 2 is 2.
    return floorHalf(boxHeight) - floorHalf(labelHeight);
}

std::optional<qint16> previousLevel(qint16 index, qint16 count)
{
    if (count < 1 || index < 1)
        return std::nullopt;
    return index > 1 ? qint16(index - 1) : count;
}

std::optional<qint16> nextLevel(qint16 index, qint16 count)
{
    if (count < 1 || index > count)
        return std::nullopt;
    // One is added only below count, so the result cannot pass the qint16 range; index 0 goes to
    // level 1.
    return index < count ? qint16(index + 1) : qint16(1);
}

} // namespace brumlo
