// SPDX-License-Identifier: MIT
// levelsource.h: where the game takes its levels from, where their results go, and what the player may
// do: the level files Level1, Level2, ... of a folder in normal play, or one board held in memory, which
// the editor's trial plays as level 1 and whose results go nowhere.
#pragma once

#include "board.h"
#include "levelfile.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <optional>

namespace brumlo {

struct LevelReading
{
    bool found = false; // false: there is no level of that number, as with a missing level file
    std::optional<LevelContent> whole; // the level, when its grid reads whole
    LevelReadResult result;            // what was read either way
    // The level file is another user's link, which is never followed (safefile.h): found, not read, and
    // this says why, naming the link and its owner.
    FileError refusal;
};

// What the player may do while a level is played, and what follows its finish.
struct PlayRules
{
    enum class AfterFinish {
        NextLevel, // the next level is loaded
        Close,     // the window closes (back to the editor)
        Stay,      // the avatar stays on the finish, the clock showing the time
    };
    bool asksNickname = true; // the start-up and «Сменить ник» ask for it, and the name file keeps it
    bool changesLevel = true; // the level choice and the keys "<" and ">"
    bool keepsResults = true; // a finish writes its record into the level's file
    bool playsAtOnce = false; // once shown, the keys reach the board without a click
    bool announcesFinish = true; // a finish beeps and shows its boxes
    AfterFinish afterFinish = AfterFinish::NextLevel;

    static PlayRules play() { return {}; }
    // The editor's try-out of one board: no nickname, nothing written, nothing but that board to play.
    static PlayRules trial()
    {
        return {.asksNickname = false, .changesLevel = false, .keepsResults = false, .playsAtOnce = true,
                .announcesFinish = true, .afterFinish = AfterFinish::Close};
    }
    // A record run walked again: nothing asked, nothing written, no level change, no boxes.
    static PlayRules replay()
    {
        return {.asksNickname = false, .changesLevel = false, .keepsResults = false, .playsAtOnce = false,
                .announcesFinish = false, .afterFinish = AfterFinish::Stay};
    }
};

class LevelSource
{
public:
    static LevelSource folder(const QDir &dir);
    // The levels of a pack installed in a folder of its own (packinstall.h), played with the name file of
    // the player's folder; its title shows in the table of records.
    static LevelSource pack(const QDir &levels, const QDir &workingDir, const QString &title);
    // The board and title as a saved file would hold them, so that the game reads them as it would read
    // that file: a title the file's code page cannot hold, or one with a double quote, reads back as the
    // game would show it. workingDir is where the hidden developer controls look for their files.
    static LevelSource oneBoard(const Grid &cells, const QString &title, const QDir &workingDir = QDir());

    bool inMemory() const { return m_inMemory; }
    const PlayRules &rules() const { return m_rules; }
    // The folder of the name file and of "Save.txt".
    const QDir &workingFolder() const { return m_dir; }
    // The folder of the level files: the working folder, or an installed pack's.
    const QDir &levelFolder() const { return m_levelDir; }
    // The pack's title when a pack is played; empty otherwise.
    const QString &packTitle() const { return m_packTitle; }

    // Reads level N as the game reads a level file.
    LevelReading read(int number) const;
    // The file a result of level N goes to, the one it is read from; empty when results are kept nowhere.
    QString resultPath(int number) const;

    // The count of levels: the game's probing of the folder, or 1.
    int count(int previousCount) const;

private:
    bool m_inMemory = false;
    PlayRules m_rules;
    QDir m_dir;
    QDir m_levelDir;
    QString m_packTitle;
    QByteArray m_bytes;
};

} // namespace brumlo
