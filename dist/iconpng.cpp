// SPDX-License-Identifier: MIT
// brumlo-iconpng: writes an icon as PNGs for the desktop's hicolor icon theme, one per size: the game's
// window icon, so the menu shows the same picture the game carries, or a picture given as an XPM file
// (the editor's menu icon).
// Usage: brumlo-iconpng <theme folder> <name> <game | picture.xpm> <size>...
// writes <theme folder>/<size>x<size>/apps/<name>.png for each size.
#include "pictures.h"

#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>

namespace {

// The icon is pixel art: every output pixel takes the source pixel under its centre, never a blend.
QImage scaledNearest(const QImage &source, int size)
{
    QImage out(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        const int sy = (2 * y + 1) * source.height() / (2 * size);
        for (int x = 0; x < size; ++x) {
            const int sx = (2 * x + 1) * source.width() / (2 * size);
            out.setPixel(x, y, source.pixel(sx, sy));
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: brumlo-iconpng <theme folder> <name> <game | picture.xpm> <size>...\n");
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString source = QString::fromLocal8Bit(argv[3]);
    QImage icon = source == QLatin1String("game") ? brumlo::pictures::gameIcon() : QImage(source, "XPM");
    if (icon.isNull()) {
        std::fprintf(stderr, "brumlo-iconpng: cannot read %s\n", argv[3]);
        return 1;
    }
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    for (int i = 4; i < argc; ++i) {
        char *end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 1 || size > 1024) {
            std::fprintf(stderr, "brumlo-iconpng: bad size %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!QDir().mkpath(folder) || !scaledNearest(icon, int(size)).save(file, "PNG")) {
            std::fprintf(stderr, "brumlo-iconpng: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
