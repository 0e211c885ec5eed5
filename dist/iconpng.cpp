// brumlo-iconpng: writes the game's window icon as a PNG for the desktop's icon theme, so the menu shows
// the same picture the game carries.
// Usage: brumlo-iconpng <output.png>
#include "pictures.h"

#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: brumlo-iconpng <output.png>\n");
        return 2;
    }
    const QImage icon = brumlo::pictures::gameIcon().convertToFormat(QImage::Format_ARGB32);
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "brumlo-iconpng: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
