// SPDX-License-Identifier: MIT
#include "recordswindow.h"

#include "toolkit.h"
#include "twips.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace brumlo {

namespace {

// The key each column sorts by; the shown text may not sort right ("10:0:0" before "9:0:0").
constexpr int SortRole = Qt::UserRole;
// The level number is kept on the number cell, so a row still names its level after the table is
// sorted another way.
constexpr int LevelRole = Qt::UserRole + 1;

// Keys within one column should be of one type, number or string, so that the model can compare
// them.
QStandardItem *cell(const QString &text, const QVariant &sortKey)
{
    auto *item = new QStandardItem(text);
    item->setData(sortKey, SortRole);
    item->setEditable(false);
    return item;
}

} // namespace

// The words stand in the title column of a row whose level cannot be read; a row without a problem
// gets an empty string.
QString RecordsWindow::problemText(const RecordRow &row)
{
    switch (row.problem) {
    case RecordRowProblem::None: return {};
    case RecordRowProblem::NotOpened: return tr("не открывается");
    case RecordRowProblem::NotWhole: return tr("повреждён: прочитано %1 из 361 значений поля").arg(row.cellsRead);
    }
    return {};
}

void RecordsWindow::setPackTitle(const QString &title)
{
    setWindowTitle(literalCaption(tr("Рекорды: набор «%1»").arg(title)));
}

// Fills the model first, then puts the table on it, sorts by number, and last selects the current
// level's row.
RecordsWindow::RecordsWindow(const QList<RecordRow> &rows, int currentLevel, const QString &playerName,
                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmRecords"));
    setWindowTitle(tr("Рекорды"));
    setModal(true);
    setSizeGripEnabled(false);

    // The player's own bests have a column once there is one to show: a player who has finished nothing
    // here keeps the room for the titles.
    const bool bests = std::any_of(rows.begin(), rows.end(), [](const RecordRow &row) { return row.best.has_value(); });
    // BestColumn exists only when bests is true, so every later use of that column is guarded by
    // the same flag.
    m_model = new QStandardItemModel(0, bests ? BestColumn + 1 : ColumnCount, this);
    // The headings follow the order in which the cells of each row are listed below; a column
    // moved in one place must move in the others.
    QStringList headings{tr("№"), tr("Название"), tr("Рекорд"), tr("Рекордсмен")};
    if (bests)
        headings.append(tr("Твой лучший"));
    m_model->setHorizontalHeaderLabels(headings);
    // Without this the model would sort by the shown text, its default role.
    m_model->setSortRole(SortRole);
    QFont own = font();
    own.setBold(true);
    QFont unreadable = font();
    unreadable.setItalic(true);
    // Larger than any real time, so levels without a record come last when times are sorted
    // upwards, and first when sorted downwards.
    constexpr int NoRecord = std::numeric_limits<int>::max();
    // Stays -1 when the current level is not among the rows, and then nothing is selected.
    int currentRow = -1;
    for (const RecordRow &row : rows) {
        QList<QStandardItem *> items;
        if (row.readable()) {
            const LevelRecord &record = row.record;
            const int tenths = record.isEmpty() ? NoRecord : int(record.time.inTenths());
            items = {cell(QString::number(row.number), row.number), cell(row.title, row.title.toCaseFolded()),
                     cell(recordTimeText(record), tenths), cell(record.holder, record.holder.toCaseFolded())};
            if (bests)
                items.append(row.best ? cell(timeText(*row.best), int(row.best->inTenths())) : cell({}, NoRecord));
            // The bold font is more than looks: standsOut reads it back to tell whether a row is
            // the player's.
            if (row.heldBy(playerName)) {
                for (QStandardItem *item : items)
                    item->setFont(own);
            }
        } else {
            // The row keeps the full set of cells, with the reason in place of the title. Its
            // empty title key sorts before real titles, its time key after real times.
            items = {cell(QString::number(row.number), row.number), cell(problemText(row), QString()),
                     cell({}, NoRecord), cell({}, QString())};
            if (bests)
                items.append(cell({}, NoRecord));
            items[TitleColumn]->setFont(unreadable);
        }
        items[NumberColumn]->setData(row.number, LevelRole);
        items[NumberColumn]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items[TimeColumn]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (bests)
            items[BestColumn]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items[TitleColumn]->setToolTip(items[TitleColumn]->text());
        // The count before appendRow is the index this row will get: with two rows present it is
        // 2. The index is used after the sort by number, so it relies on the rows arriving in
        // rising number order.
        if (row.number == currentLevel)
            currentRow = int(m_model->rowCount());
        m_model->appendRow(items);
    }

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblRecords"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the table instead of walking from cell to cell.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Rows of one height and columns sized on the first rows only: a table of 999 levels opens as fast as
    // one of ten.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setResizeContentsPrecision(100);
    m_table->resizeColumnsToContents();
    // Room for the sort arrow beside each heading.
    const int arrow = m_table->fontMetrics().height();
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_table->setColumnWidth(column, m_table->columnWidth(column) + arrow);
    // The title takes the room the other columns leave: a long title or a damaged level's reason is
    // elided, whole in its tooltip, instead of pushing the records out of sight.
    m_table->horizontalHeader()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    m_table->setSortingEnabled(true);
    // Sorted by number as the game counts, until the person sorts otherwise.
    m_table->sortByColumn(NumberColumn, Qt::AscendingOrder);
    // The filter sees Enter before the table does.
    m_table->installEventFilter(this);
    // The view shows the model directly, with no proxy between them, so a row of the view is the
    // same row of the model even after sorting.
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { choose(index.row()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_table);
    auto *keys = new QLabel(tr("Enter или двойной щелчок — сыграть уровень, Esc — закрыть, F2 — открыть снова"), this);
    keys->setObjectName(QStringLiteral("lblKeys"));
    keys->setWordWrap(true);
    layout->addWidget(keys);
    resize(twipsSize(6600, 4500));

    if (currentRow >= 0) {
        m_table->selectRow(currentRow);
        m_table->scrollTo(m_model->index(currentRow, NumberColumn), QAbstractItemView::PositionAtCenter);
    }
    // The arrow keys and Enter work at once, without a click first.
    m_table->setFocus();
}

// Gives 0 when no row is selected.
int RecordsWindow::selectedLevel() const
{
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // A current cell alone is not enough: the selection can be cleared while the current index
    // stays valid.
    if (!current.isValid() || !m_table->selectionModel()->isRowSelected(current.row(), {}))
        return 0;
    return m_model->item(current.row(), NumberColumn)->data(LevelRole).toInt();
}

bool RecordsWindow::standsOut(int level) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row, NumberColumn);
        if (item->data(LevelRole).toInt() == level)
            return item->font().bold();
    }
    // A level that is not in the table does not stand out either.
    return false;
}

// Return and the keypad's Enter choose the current row. Both are consumed even when there is no
// current row, so they go no further than here; other keys take the usual way.
bool RecordsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QModelIndex current = m_table->selectionModel()->currentIndex();
            if (current.isValid())
                choose(current.row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Double click and Enter both end here. The level is stored before accept, so it is already set
// when the dialog closes, and levelChosen is emitted last, when the dialog has been accepted.
void RecordsWindow::choose(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_chosen = m_model->item(row, NumberColumn)->data(LevelRole).toInt();
    accept();
    Q_EMIT levelChosen(m_chosen);
}

} // namespace brumlo
