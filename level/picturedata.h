// SPDX-License-Identifier: MIT
// picturedata.h: the pixel tables that brumlo-picturegen makes from the XPM pictures at build time.
#pragma once

#include <QtGlobal>

namespace brumlo::pictures {

// One picture in Format_ARGB32_Premultiplied, rows packed without padding.
struct PictureData
{
    const char *name;
    int width;
    int height;
    const quint32 *pixels;
};

extern const PictureData PictureTable[];
extern const int PictureCount;

} // namespace brumlo::pictures
