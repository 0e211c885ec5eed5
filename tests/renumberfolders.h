// SPDX-License-Identifier: MIT
// renumberfolders.h: folders of levels that each say who they are, for the renumbering tests: level k has
// the title "Уровень k", a wall of its own, a record of its own and, when k is even, a kept run of k + 1
// steps; level 7 also has a second run file of another kind. orderFault tells whether a folder holds
// exactly the given levels in the given order, each with its record and its runs and nothing else.
#pragma once

#include "board.h"
#include "levelfile.h"
#include "recordrun.h"
#include "renumber.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace brumlo::renumberfolders {

// The title of the level that an insertion puts in: the editor's new board's.
inline QString newLevelTitle()
{
    return QStringLiteral("Безымянный левел");
}

inline Grid cellsOf(int id)
{
    Board board;
    initialiseBoard(board);
    if (id > 0)
        board.Cells.set(1 + id % 17, 1 + (id / 17) % 17, CellConcrete);
    return board.Cells;
}

inline LevelRecord recordOf(int id)
{
    return LevelRecord{RunTime{qint16(1 + id / 600), qint16(id / 10 % 60), qint16(id % 10)}, QStringLiteral("Игрок %1").arg(id)};
}

inline QList<RunStep> stepsOf(int id)
{
    QList<RunStep> steps;
    for (int i = 0; i <= id; ++i)
        steps.append(RunStep{quint8(i % 4), qint32(100 * (i + 1))});
    return steps;
}

inline QByteArray secondRunBytes(int id)
{
    return QByteArrayLiteral("second run of level ") + QByteArray::number(id) + '\n';
}

inline QString secondRunName(int number)
{
    return QLatin1String(RunPrefix) + levelFileName(number) + QStringLiteral(".second");
}

inline QByteArray newLevelBytes()
{
    return levelFileBytes(cellsOf(0), newLevelTitle());
}

// Plain writes, without the safe write's waits for the disk: the tests make many such folders.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Levels 1..count, level k under number k.
inline bool makeFolder(const QDir &dir, int count)
{
    for (int id = 1; id <= count; ++id) {
        const LevelRecord record = recordOf(id);
        const QString path = dir.filePath(levelFileName(id));
        if (!writeBytes(path, levelFileBytes(cellsOf(id), QStringLiteral("Уровень %1").arg(id), &record)))
            return false;
        if (id % 2 == 0
            && !writeBytes(runPathFor(path), recordRunBytes(RecordRun{record, gridDigest(cellsOf(id)), stepsOf(id)})))
            return false;
        if (id == 7 && !writeBytes(dir.filePath(secondRunName(id)), secondRunBytes(id)))
            return false;
    }
    return true;
}

// Empty when number k of the folder holds level order[k - 1] (0: the new level) with its record and runs,
// and nothing else of the programs' shapes is there: no other level, no run of a number without one, no
// journal and no new level waiting. Otherwise what is wrong.
inline QString orderFault(const QDir &dir, const QList<int> &order)
{
    QStringList expectedNames;
    for (int n = 1; n <= int(order.size()); ++n) {
        const int id = order.at(n - 1);
        const QString path = dir.filePath(levelFileName(n));
        expectedNames.append(levelFileName(n));
        QFile file(path);
        if (openForReading(file).isError())
            return QStringLiteral("Level%1 does not open").arg(n);
        const std::optional<LevelContent> content = readLevelWhole(file, LevelParts::All);
        if (!content)
            return QStringLiteral("Level%1 does not read whole").arg(n);
        const QString title = id ? QStringLiteral("Уровень %1").arg(id) : newLevelTitle();
        if (content->title != title || content->cells != cellsOf(id))
            return QStringLiteral("Level%1 holds «%2», not «%3»").arg(n).arg(content->title, title);
        if (content->record != (id ? recordOf(id) : LevelRecord{}))
            return QStringLiteral("Level%1 («%2») has the record of %3").arg(n).arg(title, content->record.holder);
        const RunFileRead run = readRunFile(runPathFor(path));
        if (id && id % 2 == 0) {
            expectedNames.append(QLatin1String(RunPrefix) + levelFileName(n));
            const std::optional<RecordRun> kept = readKeptRun(path, content->cells, content->record);
            if (!kept || kept->steps != stepsOf(id))
                return QStringLiteral("Level%1 («%2») lost its run").arg(n).arg(title);
        } else if (run.state != RunFileState::None) {
            return QStringLiteral("Level%1 («%2») has a run that is not its own").arg(n).arg(title);
        }
        QFile second(dir.filePath(secondRunName(n)));
        if (id == 7) {
            expectedNames.append(secondRunName(n));
            if (!second.open(QIODevice::ReadOnly) || second.readAll() != secondRunBytes(7))
                return QStringLiteral("Level%1 («%2») lost its second run").arg(n).arg(title);
        } else if (second.exists()) {
            return QStringLiteral("Level%1 («%2») has a second run that is not its own").arg(n).arg(title);
        }
    }
    QStringList names = dir.entryList({QStringLiteral("Level*"), QStringLiteral(".brumlo-run.*"),
                                       QStringLiteral(".brumlo-renumber*")},
                                      QDir::AllEntries | QDir::System | QDir::Hidden);
    names.sort();
    expectedNames.sort();
    if (names != expectedNames)
        return QStringLiteral("the folder holds %1, not %2").arg(names.join(u' '), expectedNames.join(u' '));
    return {};
}

} // namespace brumlo::renumberfolders
