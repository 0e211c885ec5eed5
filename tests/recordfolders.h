// SPDX-License-Identifier: MIT
// recordfolders.h: the folders the tables of records are tried on, each with the rows a table shows.
#pragma once

#include "board.h"
#include "cp1251.h"
#include "levelfile.h"
#include "levelfolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace brumlo {

// One row as a person reads it: number, title, record time, holder, or the reason it does not read.
struct ShownRow
{
    int number = 0;
    QString title;
    QString time;
    QString holder;
    bool readable = true;

    bool operator==(const ShownRow &) const = default;
};

inline QByteArray recordLevelBytes(const QString &title, const QString &recordLine = {})
{
    Board board;
    initialiseBoard(board);
    QByteArray bytes = levelFileBytes(board.Cells, title);
    if (!recordLine.isEmpty())
        bytes += toCp1251(recordLine) + "\r\n";
    return bytes;
}

// A file cut short inside its grid: the game shows its error box for it.
inline QByteArray damagedLevelBytes()
{
    const QList<QByteArray> lines = recordLevelBytes(QStringLiteral("Сломан")).split('\n');
    return QList<QByteArray>(lines.mid(0, 200)).join('\n') + '\n';
}

inline bool writeLevel(const QDir &dir, int number, const QByteArray &bytes)
{
    QFile file(dir.filePath(levelFileName(number)));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The folders by name; makeRecordFolder writes one and gives back the rows it must show.
inline QStringList recordFolderNames()
{
    return {QStringLiteral("no records"), QStringLiteral("some records"), QStringLiteral("an unreadable level"),
            QStringLiteral("title outside the code page"), QStringLiteral("999 levels")};
}

inline QList<ShownRow> makeRecordFolder(const QDir &dir, const QString &name)
{
    QList<ShownRow> rows;
    const auto add = [&](const QString &title, const QString &recordLine, ShownRow row) {
        writeLevel(dir, row.number, recordLevelBytes(title, recordLine));
        rows.append(row);
    };
    if (name == QLatin1String("no records")) {
        add(QStringLiteral("Первый"), {}, {1, QStringLiteral("Первый"), {}, {}});
        // A record of 0:0:0 is none, whoever is named with it.
        add(QStringLiteral("Второй"), QStringLiteral("0,0,0,\"Вася\""), {2, QStringLiteral("Второй"), {}, {}});
    } else if (name == QLatin1String("some records")) {
        add(QStringLiteral("С рекордом"), QStringLiteral("4,12,1,\"Вася\""),
            {1, QStringLiteral("С рекордом"), QStringLiteral("1:12:4"), QStringLiteral("Вася")});
        add(QStringLiteral("Без рекорда"), {}, {2, QStringLiteral("Без рекорда"), {}, {}});
        add(QStringLiteral("Left, right"), QStringLiteral("0,5,0,\"Петя\""),
            {3, QStringLiteral("Left, right"), QStringLiteral("0:5:0"), QStringLiteral("Петя")});
        add(QStringLiteral("Ничей"), QStringLiteral("9,59,0,\"\""), {4, QStringLiteral("Ничей"), QStringLiteral("0:59:9"), {}});
    } else if (name == QLatin1String("an unreadable level")) {
        add(QStringLiteral("Целый"), QStringLiteral("1,2,3,\"Вася\""),
            {1, QStringLiteral("Целый"), QStringLiteral("3:2:1"), QStringLiteral("Вася")});
        writeLevel(dir, 2, damagedLevelBytes());
        rows.append({2, {}, {}, {}, false});
        add(QStringLiteral("После"), {}, {3, QStringLiteral("После"), {}, {}});
    } else if (name == QLatin1String("title outside the code page")) {
        // Saved as the editor saves it: what Windows-1251 cannot hold is written as "?".
        add(QStringLiteral("Маяк 灯台"), QStringLiteral("5,1,0,\"Вася\""),
            {1, QStringLiteral("Маяк ??"), QStringLiteral("0:1:5"), QStringLiteral("Вася")});
    } else if (name == QLatin1String("999 levels")) {
        for (int number = 1; number <= MaxLevelNumber; ++number) {
            const QString title = QStringLiteral("Уровень %1").arg(number);
            if (number % 3 == 0) {
                add(title, QStringLiteral("%1,%2,%3,\"Игрок %4\"").arg(number % 10).arg(number % 60).arg(number / 60).arg(number % 7),
                    {number, title, timeText(RunTime{qint16(number / 60), qint16(number % 60), qint16(number % 10)}),
                     QStringLiteral("Игрок %1").arg(number % 7)});
            } else {
                add(title, {}, {number, title, {}, {}});
            }
        }
    }
    return rows;
}

} // namespace brumlo
