// SPDX-License-Identifier: MIT
// brumlo-makepack: turns the pack's ASCII pictures (src/01.txt, 02.txt, ...) into the level files Level1,
// Level2, ... that ship with the game, in the layout the editor writes: grid block and title, no record.
// Usage: brumlo-makepack <source folder> <output folder>
// The legend of the pictures is in packsource.h and src/README.
#include "levelfile.h"
#include "levelfolder.h"
#include "packsource.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace brumlo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: brumlo-makepack <source folder> <output folder>\n";
        return 2;
    }
    const QDir source(args.at(1));
    const QDir output(args.at(2));

    int written = 0;
    for (int number = 1; number <= MaxLevelNumber; ++number) {
        const QString sourcePath = source.filePath(pack::sourceFileName(number));
        QFile file(sourcePath);
        if (!file.exists())
            break;
        if (!file.open(QIODevice::ReadOnly)) {
            err << sourcePath << ": " << file.errorString() << "\n";
            return 1;
        }
        pack::Picture picture;
        const QString problem = pack::parsePicture(file.readAll(), picture);
        if (!problem.isEmpty()) {
            err << sourcePath << ": " << problem << "\n";
            return 1;
        }
        const QString target = output.filePath(levelFileName(number));
        const FileError error = writeFileWhole(target, levelFileBytes(picture.cells, picture.title));
        if (error.isError()) {
            err << target << ": " << error.description << "\n";
            return 1;
        }
        out << levelFileName(number) << " «" << picture.title << "»\n";
        ++written;
    }
    if (written == 0) {
        err << source.path() << ": no " << pack::sourceFileName(1) << "\n";
        return 1;
    }
    // A source numbered past a gap would never be counted by the game.
    const QStringList all = source.entryList({QStringLiteral("*.txt")}, QDir::Files);
    if (all.size() != written) {
        err << source.path() << ": " << all.size() << " pictures, but only 01.." << written
            << " are contiguous\n";
        return 1;
    }
    return 0;
}
