// SPDX-License-Identifier: MIT
#include "namefile.h"

#include "fieldreader.h"
#include "levelfile.h"

#include <QFile>

namespace brumlo {

// A file that cannot be opened, an unreadable field and a stored empty name all come back as an
// empty string.
QString readNameFile(const QString &path)
{
    QFile file(path);
    if (openForReading(file).isError())
        return QString();
    FieldReader reader(file);
    QString name;
    if (!reader.readText(name))
        return QString();
    return name;
}

FileError writeNameFile(const QString &path, const QString &name)
{
    // This one field is the whole file, so each write replaces the earlier name.
    return writeFileWhole(path, textField(name) + LineEnd);
}

} // namespace brumlo
