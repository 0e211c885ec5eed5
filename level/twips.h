// SPDX-License-Identifier: MIT
// twips.h: window positions are designed in twips; 15 twips are one pixel at 96 dots per inch.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace brumlo {

constexpr int TwipsPerPixel = 15;

// Rounds to the nearest pixel, halves away from zero, so negative positions mirror positive ones.
constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

constexpr QSize twipsSize(int width, int height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

constexpr QPoint twipsPoint(int left, int top)
{
    return QPoint(twipsToPixels(left), twipsToPixels(top));
}

// Board geometry shared by the painter, the avatar and the editor's cursor frame.
constexpr int CellTwips = 240;
constexpr int tileLeftTwips(int x) { return x * CellTwips + 255; }
constexpr int markerLeftTwips(int x) { return x * CellTwips + 240; }

} // namespace brumlo
