#include "pictures.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace brumlo::pictures {

namespace {

QImage load(const char *name)
{
    const QString path = QStringLiteral(":/pictures/%1.xpm").arg(QLatin1String(name));
    QImage image(path);
    // A missing resource is a build fault, not something a player can cause.
    if (image.isNull())
        throw std::runtime_error("picture resource missing: " + path.toStdString());
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage wall(Program program)
{
    static const QImage game = load("wall-game");
    static const QImage editor = load("wall-editor");
    return program == Program::Game ? game : editor;
}

QImage whiteWall()
{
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
    if (index < 0 || index > 3)
        throw std::out_of_range("avatar index " + std::to_string(index) + " is outside 0..3");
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
