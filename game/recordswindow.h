// SPDX-License-Identifier: MIT
// recordswindow.h: «Рекорды», every counted level with its title, record and holder at a glance; a row
// chosen with Enter or a double-click is the level to play next.
#pragma once

#include "levelrecords.h"

#include <QDialog>
#include <QList>

class QStandardItemModel;
class QTableView;

namespace brumlo {

class RecordsWindow : public QDialog
{
    Q_OBJECT
public:
    // ColumnCount columns in every table; the player's own bests after them, shown once there is one.
    enum Column { NumberColumn, TitleColumn, TimeColumn, HolderColumn, ColumnCount, BestColumn = ColumnCount };

    // The rows as readRecords gives them (with the player's own bests, readBestTimes); the row of
    // currentLevel is selected, and the player's own records (held under playerName) stand out.
    RecordsWindow(const QList<RecordRow> &rows, int currentLevel, const QString &playerName,
                  QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    // The title of the pack whose levels are listed, shown in the window's title.
    void setPackTitle(const QString &title);
    // The level of the selected row, as the table is sorted now; 0 when none is selected.
    int selectedLevel() const;
    // The level chosen with Enter or a double-click; 0 while none is, and after Esc.
    int chosenLevel() const { return m_chosen; }
    // Whether the row is shown as one of the player's own records.
    bool standsOut(int level) const;

    // A level's short reason why it does not read, in the window's language.
    static QString problemText(const RecordRow &row);

Q_SIGNALS:
    void levelChosen(int level);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int row);

    QStandardItemModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    int m_chosen = 0;
};

} // namespace brumlo
