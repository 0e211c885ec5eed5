// SPDX-License-Identifier: MIT
#include "pictures.h"

#include "picturedata.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace brumlo::pictures {

namespace {

// The picture wraps the compiled-in pixels without copying them; drawing into it would copy first.
QImage load(const char *name)
{
    // Names are compared in table order and the first match wins, so a second entry with the same
    // name is never reached.
    for (int i = 0; i < PictureCount; ++i) {
        const PictureData &data = PictureTable[i];
        if (std::strcmp(data.name, name) == 0)
            return QImage(reinterpret_cast<const uchar *>(data.pixels), data.width, data.height,
                          qsizetype(data.width) * 4, QImage::Format_ARGB32_Premultiplied);
    }
    // A missing picture is a build fault, not something a player can cause.
    throw std::runtime_error(std::string("picture missing: ") + name);
}

} // namespace

QImage wall(Program program)
{
    // Both walls load on the first call, whichever program asks, so a missing editor wall also
    // fails the game. If a load throws, its static stays uninitialised and the next call tries
    // again.
    static const QImage game = load("wall-game");
    static const QImage editor = load("wall-editor");
    return program == Program::Game ? game : editor;
}

QImage whiteWall()
{
    // Returning by value copies only the QImage handle; a caller that paints on its copy detaches
    // it and leaves this one unchanged.
    static const QImage image = load("whitewall");
    return image;
}

QImage beton()
{
    static const QImage image = load("beton");
    return image;
}

QImage start()
{
    static const QImage image = load("start");
    return image;
}

QImage finish()
{
    static const QImage image = load("finish");
    return image;
}

QImage yellowPath()
{
    static const QImage image = load("yellowpath");
    return image;
}

QImage wwWay()
{
    static const QImage image = load("wwway");
    return image;
}

QImage avatar(int index)
{
    // Checked ahead of the static array, so a bad index such as 4 throws before any sprite is
    // loaded.
    if (index < 0 || index > 3)
        throw std::out_of_range("avatar index " + std::to_string(index) + " is outside 0..3");
    // Position in this list is the index callers pass: avatar(2) gives avatar-right, so reordering
    // the entries would turn the sprites.
    static const QImage sprites[4] = {
        load("avatar-up"),
        load("avatar-down"),
        load("avatar-right"),
        load("avatar-left"),
    };
    return sprites[index];
}

QImage gameIcon()
{
    static const QImage image = load("icon");
    return image;
}

QImage aboutPicture()
{
    static const QImage image = load("about");
    return image;
}

QImage peril()
{
    static const QImage image = load("peril");
    return image;
}

} // namespace brumlo::pictures
