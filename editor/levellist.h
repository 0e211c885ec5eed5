// SPDX-License-Identifier: MIT
// levellist.h: the editor's list of the working folder's levels, «Уровни» (F7): each level's number,
// title, a small picture, the fewest moves to its finish and its record; from it the author opens a level,
// moves one to another number, or puts a new empty level in at a number (renumber.h).
#pragma once

#include "board.h"
#include "fileerror.h"
#include "levelfile.h"
#include "painter.h"
#include "renumber.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QDir>
#include <QImage>

#include <optional>
#include <vector>

class QPushButton;
class QTableView;

namespace brumlo {

class UserPrompts;

// One level as the list shows it, read as the game reads it.
struct LevelListEntry
{
    int number = 0;
    bool readable = false;          // the grid reads whole
    QString title;                  // empty when the file has no title line
    LevelRecord record;             // 0:0:0 and no holder when it has none
    std::optional<int> shortestWalk; // the fewest arrow moves from the start to a finish, if one can be reached
    Grid cells;
    FileError error;                // why it does not read, when it does not
};
LevelListEntry readLevelListEntry(const QDir &folder, int number);

// The rows are the levels the game counts. A row is read, and its picture painted, only when the view
// first asks for it: a folder of 999 levels opens as fast as the rows on the screen can be read.
class LevelListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NumberColumn, LevelColumn, WalkColumn, RecordColumn, ColumnCount };
    // The pictures are a quarter of the board's size.
    static constexpr int PicturePixels = BoardPixels / 4;

    LevelListModel(const QDir &folder, const TileSet &tiles, QRgb background, QObject *parent = nullptr);

    // Counts and reads the folder again.
    void reload();
    const LevelListEntry &entry(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QImage picture(int row) const;

    QDir m_folder;
    TileSet m_tiles;
    QRgb m_background;
    int m_count = 0;
    mutable std::vector<std::optional<LevelListEntry>> m_entries;
    mutable std::vector<QImage> m_pictures;
};

class LevelListDialog : public QDialog
{
    Q_OBJECT
public:
    // newLevelBytes: the file of the new empty level that «Вставить новый…» puts in.
    LevelListDialog(UserPrompts &prompts, const QDir &folder, const TileSet &tiles, const QByteArray &newLevelBytes,
                    QWidget *parent = nullptr);

    LevelListModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    // The number of the selected level, or 0.
    int selectedNumber() const;
    void selectNumber(int number);
    // The file «Открыть» chose, once the dialog is accepted.
    QString chosenPath() const { return m_chosen; }

    void openSelected();   // «Открыть», Enter or a double click: the level goes to the editor
    void moveSelected();   // «Переместить…»: asks the new number
    void insertNew();      // «Вставить новый…»: asks the number

Q_SIGNALS:
    // A renumbering was done: number n is now numberAfterRenumbering(n, from, to).
    void renumbered(int from, int to);

private:
    // Asks a number from 1 to highest, proposing proposal; nothing when cancelled or not a number in range
    // (which is said).
    std::optional<int> askNumber(const QString &prompt, const QString &title, int proposal, int highest);
    // Tells what kept a renumbering from being done; nothing for a done one.
    void tellOutcome(const RenumberResult &result, int highest);
    void updateButtons();

    UserPrompts &m_prompts;
    QDir m_folder;
    QByteArray m_newLevelBytes;
    LevelListModel *m_model;
    QTableView *m_view;
    QPushButton *m_open;
    QPushButton *m_move;
    QPushButton *m_insert;
    QString m_chosen;
};

} // namespace brumlo
