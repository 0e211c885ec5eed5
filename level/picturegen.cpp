// SPDX-License-Identifier: MIT
// picturegen.cpp: turns the XPM pictures into pixel tables compiled into the library, so that the
// programs take their pictures straight from memory instead of parsing the XPM text at every start.
// Usage: brumlo-picturegen OUTPUT.cpp NAME=FILE.xpm...
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp NAME=FILE.xpm...\n", argv[0]);
        return 2;
    }
    QByteArray out;
    out += "// Made by brumlo-picturegen from the XPM pictures in level/pictures; do not edit.\n"
           "#include \"picturedata.h\"\n\n"
           "namespace brumlo::pictures {\n\nnamespace {\n\n";
    QByteArray table;
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const qsizetype equals = argument.indexOf('=');
        if (equals <= 0) {
            std::fprintf(stderr, "picturegen: expected NAME=FILE, got %s\n", argv[i]);
            return 2;
        }
        const QByteArray name = argument.left(equals);
        const QString path = QString::fromLocal8Bit(argument.mid(equals + 1));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "picturegen: cannot read %s\n", qPrintable(path));
            return 1;
        }
        QImage image;
        if (!image.loadFromData(file.readAll(), "XPM")) {
            std::fprintf(stderr, "picturegen: %s is not a readable XPM picture\n", qPrintable(path));
            return 1;
        }
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QByteArray symbol = "pixels" + QByteArray::number(i - 2);
        out += "// " + name + ", " + QByteArray::number(image.width()) + " x " + QByteArray::number(image.height())
               + "\nalignas(16) const quint32 " + symbol + "[] = {\n";
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            out += "   ";
            for (int x = 0; x < image.width(); ++x)
                out += " 0x" + QByteArray::number(row[x], 16).rightJustified(8, '0') + ',';
            out += '\n';
        }
        out += "};\n\n";
        table += "    {\"" + name + "\", " + QByteArray::number(image.width()) + ", "
                 + QByteArray::number(image.height()) + ", " + symbol + "},\n";
    }
    out += "} // namespace\n\nconst PictureData PictureTable[] = {\n" + table + "};\n"
           "const int PictureCount = int(sizeof(PictureTable) / sizeof(PictureTable[0]));\n\n"
           "} // namespace brumlo::pictures\n";

    QFile target(QString::fromLocal8Bit(argv[1]));
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(out) != out.size()
        || !target.flush()) {
        std::fprintf(stderr, "picturegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
