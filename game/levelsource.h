// SPDX-License-Identifier: MIT
// levelsource.h: where the game takes its levels from: the level files Level1, Level2, ... of a folder,
// or one board held in memory, which the editor's trial plays as level 1.
#pragma once

#include "board.h"
#include "levelfile.h"

#include <QByteArray>
#include <QDir>

#include <optional>

namespace brumlo {

struct LevelReading
{
    bool found = false; // false: there is no level of that number, as with a missing level file
    std::optional<LevelContent> whole; // the level, when its grid reads whole
    LevelReadResult result;            // what was read either way
    // The level file is another user's link, which is never followed (levelfile.h): found, not read, and
    // this says why, naming the link and its owner.
    FileError refusal;
};

class LevelSource
{
public:
    static LevelSource folder(const QDir &dir);
    // The board and title as a saved file would hold them, so that the game reads them as it would read
    // that file: a title the file's code page cannot hold, or one with a double quote, reads back as the
    // game would show it.
    static LevelSource oneBoard(const Grid &cells, const QString &title);

    bool inMemory() const { return m_inMemory; }

    // Reads level N as the game reads a level file.
    LevelReading read(int number) const;

    // The count of levels: the game's probing of the folder, or 1.
    int count(int previousCount) const;

private:
    bool m_inMemory = false;
    QDir m_dir;
    QByteArray m_bytes;
};

} // namespace brumlo
