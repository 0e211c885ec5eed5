// SPDX-License-Identifier: MIT
#include "levelfolder.h"
#include "levelsource.h"

#include "safefile.h"

#include <QBuffer>
#include <QFile>

namespace brumlo {

// Both folders are the same one here and the rules keep their defaults, normal play, so results go
// back to the files the levels came from.
LevelSource LevelSource::folder(const QDir &dir)
{
    LevelSource source;
    source.m_dir = dir;
    source.m_levelDir = dir;
    return source;
}

// Levels are read from levels and results go there too, while the name file stays with workingDir.
LevelSource LevelSource::pack(const QDir &levels, const QDir &workingDir, const QString &title)
{
    LevelSource source;
    source.m_dir = workingDir;
    source.m_levelDir = levels;
    source.m_packTitle = title;
    return source;
}

LevelSource LevelSource::oneBoard(const Grid &cells, const QString &title, const QDir &workingDir)
{
    LevelSource source;
    source.m_inMemory = true;
    source.m_rules = PlayRules::trial();
    source.m_dir = workingDir;
    source.m_levelDir = workingDir;
    // The board is kept as level file bytes, not as a grid, so read() puts it through the same
    // reader as a file on disk.
    source.m_bytes = levelFileBytes(cells, title);
    return source;
}

LevelReading LevelSource::read(int number) const
{
    LevelReading reading;
    if (m_inMemory) {
        if (number != 1)
            return reading;
        QBuffer buffer;
        buffer.setData(m_bytes);
        buffer.open(QIODevice::ReadOnly);
        reading.found = true;
        reading.whole = readLevelWhole(buffer, LevelParts::All, &reading.result);
        return reading;
    }
    QFile file(m_levelDir.filePath(levelFileName(number)));
    // A file that cannot be opened counts as no level, unless foreignLinkRefusal gives a reason:
    // then the level is found but unread, and the caller can show why.
    if (const FileError error = openForReading(file); error.isError()) {
        if (const FileError refusal = foreignLinkRefusal(file.fileName()); refusal.isError()) {
            reading.found = true;
            reading.refusal = refusal;
        }
        return reading;
    }
    reading.found = true;
    reading.whole = readLevelWhole(file, LevelParts::All, &reading.result);
    return reading;
}

QString LevelSource::resultPath(int number) const
{
    if (!m_rules.keepsResults)
        return QString();
    return m_levelDir.filePath(levelFileName(number));
}

int LevelSource::count(int previousCount) const
{
    if (m_inMemory)
        return 1;
    return probeLevels(m_levelDir, ProbeRule::StopAtUnopenable, previousCount).count;
}

} // namespace brumlo
