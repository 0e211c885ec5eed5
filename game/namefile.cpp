// SPDX-License-Identifier: MIT
#include "namefile.h"

#include "fieldreader.h"
#include "plainopen.h"
#include "safefile.h"

#include <QFile>

namespace brumlo {

NameFileContent readNameFileContent(const QString &path)
{
    NameFileContent content;
    QFile file(path);
    // The player's own file: a link to it is followed only when the player made it, even in a folder of
    // another user's, whose links lead to that user's choice of file.
    if (openPlainForReading(file, LinkRule::PlayerOnly, OwnerRule::Anyone).isError())
        return content;
    FieldReader reader(file);
    if (!reader.readText(content.name))
        return NameFileContent{};
    QString second;
    if (reader.readText(second)) {
        content.ghostShown = second != QLatin1String(GhostHiddenField);
        content.bestGhost = second == QLatin1String(GhostBestField);
    }
    return content;
}

FileError writeNameFile(const QString &path, const QString &name, bool ghostShown, bool bestGhost)
{
    QByteArray bytes = textField(name) + LineEnd;
    // Only a hidden ghost is written down: a player who never touches F4 keeps the file of one line that
    // every version of the game reads and writes.
    if (!ghostShown)
        bytes += textField(QLatin1String(GhostHiddenField)) + LineEnd;
    else if (bestGhost)
        bytes += textField(QLatin1String(GhostBestField)) + LineEnd;
    return writeFileWhole(path, bytes);
}

} // namespace brumlo
