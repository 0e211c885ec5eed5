// SPDX-License-Identifier: MIT
#include "packsource.h"

#include <QList>

namespace brumlo::pack {

namespace {

// Turns the text of a level source into a title and a grid of cell codes, stopping at the first
// problem and returning it as text. One table pairs characters with codes, and both lookup
// directions scan it, so a new entry serves both. Parsing normalises line endings, checks the line
// count, then the title, then each row.
struct LegendEntry
{
    char c;
    qint16 code;
};

constexpr LegendEntry Legend[] = {
    {'#', CellWall},     {'W', CellWhiteWall}, {'B', CellConcrete},
    {'.', CellPath},     {'S', CellStart},     {'F', CellFinish},
};

} // namespace

char legendChar(qint16 code)
{
    for (const LegendEntry &entry : Legend) {
        if (entry.code == code)
            return entry.c;
    }
    return '?';
}

bool codeForChar(char c, qint16 &code)
{
    for (const LegendEntry &entry : Legend) {
        if (entry.c == c) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

QString parsePicture(const QByteArray &utf8, Picture &picture)
{
    // Text ending in a newline splits into one extra empty piece, which the trimming loop below
    // removes.
    QList<QByteArray> lines = utf8.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();

    // This exact count keeps the indexing of title and rows below in range.
    if (lines.size() != 1 + BoardSize)
        return QStringLiteral("%1 lines, want a title line and %2 rows").arg(lines.size()).arg(BoardSize);

    picture.title = QString::fromUtf8(lines.at(0));
    if (picture.title.isEmpty())
        return QStringLiteral("line 1: empty title");
    if (picture.title.size() > MaxTitleLength)
        return QStringLiteral("line 1: title of %1 characters, at most %2").arg(picture.title.size()).arg(MaxTitleLength);

    for (int y = 0; y < BoardSize; ++y) {
        const QByteArray &row = lines.at(1 + y);
        // Counts bytes, so a two-byte UTF-8 character makes a row one too long.
        if (row.size() != BoardSize)
            return QStringLiteral("line %1: %2 characters, want %3").arg(y + 2).arg(row.size()).arg(BoardSize);
        for (int x = 0; x < BoardSize; ++x) {
            qint16 code = 0;
            if (!codeForChar(row.at(x), code))
                return QStringLiteral("line %1, column %2: '%3' is not in the legend")
                    .arg(y + 2).arg(x + 1).arg(QLatin1Char(row.at(x)));
            // Cells are stored as they are read, so a failure further on leaves the picture partly
            // filled.
            picture.cells.set(x, y, code);
        }
    }
    return {};
}

QString sourceFileName(int number)
{
    // Two is a minimum width: 7 gives 07.txt, 100 gives 100.txt.
    return QStringLiteral("%1.txt").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace brumlo::pack
