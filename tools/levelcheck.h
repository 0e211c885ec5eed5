// SPDX-License-Identifier: MIT
// levelcheck.h: the level checker without its command line: a folder's levels read as the game reads
// them, the findings that would spoil play or trip an author up, and a level's board drawn as a picture.
#pragma once

#include "board.h"
#include "boardcheck.h"
#include "fileerror.h"
#include "levelfile.h"
#include "levelrecords.h"
#include "recordrun.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

namespace brumlo::levelcheck {

enum class Severity {
    Warning, // a trap for the author; every counted level can still be played to a finish
    Error,   // spoils play: a level the game cannot load, cannot finish, or never reaches
};

struct Finding
{
    QString file; // the name in the folder the finding is about
    Severity severity;
    QString text;
};

// A level's kept run (recordrun.h) played again on the play core.
enum class RunVerdict {
    Confirmed, // from the start to the finish without a wall, its last step at the record's time
    Stale,     // the run of another record or another board: the game ignores it
    False,     // it names the level's record and board, yet does not reach that record
    Damaged,   // not a whole run file: the game ignores it
    Foreign,   // another user's file, not the folder owner's: the game ignores it
};

struct RunCheck
{
    RunVerdict verdict = RunVerdict::Confirmed;
    QString why;        // False: what the replay met
    qsizetype steps = 0;
};

// The run replayed from the level's start: Confirmed or False.
RunCheck replayRun(const LevelContent &level, const QList<RunStep> &steps);

// One counted level: its findings and, when none of them but a false run is an error, what the player meets.
struct LevelReport
{
    QString file;
    QList<Finding> findings;
    bool sound = false;
    QString title;
    int shortestWalk = 0; // steps from the start to the nearest finish
    LevelRecord record;
    std::optional<RunCheck> run; // when the level has a kept run
};

struct FolderReport
{
    QString folder;
    QString unreadable;          // why the folder could not be read; empty when it could
    int counted = 0;             // the levels the game counts, Level1 to Level<counted>
    QList<LevelReport> levels;   // Level1 to Level<counted>, in order
    QList<Finding> folderFindings; // the numbering and the stray names

    QList<Finding> findings() const;
    // 0 when every counted level can be played to a finish and nothing is hidden, 1 when a finding
    // spoils play, 2 when the folder could not be read.
    int exitStatus() const;
};

// One level file's bytes, read and judged as checkFolder judges a level of a folder; runBytes, when not
// empty, is its kept run, named runName in the findings.
LevelReport checkLevelBytes(const QString &file, const QByteArray &bytes, const QByteArray &runBytes,
                            const QString &runName);

// Reads Level1 to Level999 in the folder with the game's probing and reader, and each level's kept run when
// it has one. Writes nothing.
FolderReport checkFolder(const QString &folder);

// What the checker prints: one line per finding and per sound level, in the order of the levels, then
// the numbering and the stray names, then a count.
QStringList reportLines(const FolderReport &report);

// The board's rules are the level library's, shared with the editor's trial.
using brumlo::shortestWalk;

// A name that looks like a level file but is none the game would read (level1, Level01, Level1.txt).
bool looksLikeStrayLevel(const QString &name);

// A failure of the file layer in English words, with its number.
QString describeFileError(const FileError &error);

// A file or folder name, a title or a holder as a terminal may be given it: unchanged when it holds no
// control character, and otherwise quoted as ls quotes it, each control character (C0, DEL and C1, tab and
// line end among them) written out as $'\ooo' (or $'\a', $'\n' and the other short escapes of the shell),
// so that no text from a file can move the cursor, set the window's title, clear the screen or break a
// line or a field of --tsv, in any character set. Every such text a command prints goes through it.
QString quotedName(const QString &name);
// The same for a name's bytes as the disk holds them: a byte that is no part of a UTF-8 character is
// written out in octal too, as ls writes it, where the text form could only show a replacement character.
QString quotedName(const QByteArray &name);

constexpr int MaxScale = 16;

// The board as the game paints it, with the marks of route over it (the editor's F6 marks), each pixel
// made scale x scale by plain repetition.
QImage boardPicture(const Grid &cells, int scale, const QList<QPoint> &route = {});

struct Rendering
{
    QImage picture;
    QString problem;      // why the level could not be drawn; empty when it was
    bool noRoute = false; // a route was asked for, and no finish can be walked to
};

// Reads the level file as the game does and draws its board; withRoute marks the shortest route from the
// start to a finish, the one check counts.
Rendering renderLevel(const QString &path, int scale, bool withRoute = false);

// Every counted level's title and record, for `records`.
struct RecordsTable
{
    QString unreadable;    // why the folder could not be read; empty when it could
    QList<RecordRow> rows; // Level1 to the last level the game counts
    bool withBests = false; // the rows hold a player's own bests (readBestTimes), printed in a column
    // 0 when every counted level reads, 1 when one does not, 2 when the folder could not be read.
    int exitStatus() const;
};

// With a player, each level's best of that player's as the game keeps it for this user (bestFolder).
RecordsTable readRecordsTable(const QString &folder, const std::optional<QString> &player = std::nullopt,
                              const QString &bestFolder = {});

// Why a level of the table does not read, in a few words; empty when it does.
QString recordProblemText(const RecordRow &row);

// The cells a terminal gives the text: combining marks none, wide East Asian letters two, others one.
int displayWidth(const QString &text);

enum class RecordsLayout {
    Columns, // one line a level, the columns aligned by display width
    Tabs,    // a header line, then one line a level of tab-separated fields
};
QStringList recordLines(const RecordsTable &table, RecordsLayout layout);

// Writes the picture as a PNG file, whole or not at all.
FileError writePicture(const QImage &picture, const QString &path);

} // namespace brumlo::levelcheck
