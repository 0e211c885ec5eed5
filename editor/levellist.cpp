// SPDX-License-Identifier: MIT
#include "levellist.h"

#include "boardcheck.h"
#include "levelfolder.h"
#include "levelrecords.h"
#include "plainopen.h"
#include "userprompts.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace brumlo {

// Shows a folder's levels as a table and lets the user open, move or insert one. A level's number
// is its row plus one throughout, so 0 is free to mean no level. The model counts the levels on
// reload but reads a level's file, and paints its picture, only when a cell first needs it,
// keeping both until the next reload. A move or an insertion changes the folder first, then
// reloads the model, tells the user of any failure, restores a selection and, when done, emits
// renumbered. Opening only stores the chosen path and accepts the dialog.
LevelListEntry readLevelListEntry(const QDir &folder, int number)
{
    LevelListEntry entry;
    // Set before anything can fail, so an unreadable entry still carries its number. Both failure
    // returns leave before readable is set and hand back the error, which the table shows as a
    // tooltip.
    entry.number = number;
    QFile file(folder.filePath(levelFileName(number)));
    if (const FileError error = openForReading(file); error.isError()) {
        entry.error = error;
        return entry;
    }
    LevelReadResult result;
    const std::optional<LevelContent> content = readLevelWhole(file, LevelParts::All, &result);
    if (!content) {
        entry.error = result.error;
        return entry;
    }
    entry.readable = true;
    // A level whose title could not be read still counts as readable: it is listed with an empty
    // title, and its board and record are shown.
    entry.title = result.titleRead ? content->title : QString();
    entry.record = content->record;
    entry.cells = content->cells;
    // Worked out from the cells on each read, not taken from the file. No value means that no walk
    // was found, and the table says so in words.
    entry.shortestWalk = checkBoard(content->cells).shortestWalk;
    return entry;
}

LevelListModel::LevelListModel(const QDir &folder, const TileSet &tiles, QRgb background, QObject *parent)
    : QAbstractTableModel(parent), m_folder(folder), m_tiles(tiles), m_background(background)
{
    reload();
}

// Forgets every cached entry and picture and counts the levels anew. References returned by
// entry() are invalid afterwards, and the view's selection is lost, so callers select a row again.
void LevelListModel::reload()
{
    beginResetModel();
    m_count = probeLevels(m_folder, ProbeRule::StopAtUnopenable, 0).count;
    // One empty slot for each level. Nothing is read here, so a reload costs the probe alone,
    // however many levels there are.
    m_entries.assign(size_t(m_count), std::nullopt);
    m_pictures.assign(size_t(m_count), QImage());
    endResetModel();
}

// The row must be within 0 and m_count - 1, as it is not checked here. A failed read fills the
// slot too, so an unreadable file is not tried again at each repaint, only after a reload.
const LevelListEntry &LevelListModel::entry(int row) const
{
    std::optional<LevelListEntry> &entry = m_entries[size_t(row)];
    if (!entry)
        entry = readLevelListEntry(m_folder, row + 1);
    return *entry;
}

QImage LevelListModel::picture(int row) const
{
    // A null image marks a picture not drawn yet. Each path below stores a non-null one, so the
    // painting and scaling are done once for a row.
    QImage &picture = m_pictures[size_t(row)];
    if (picture.isNull()) {
        const LevelListEntry &level = entry(row);
        Board board;
        board.Cells = level.cells;
        QImage surface = makeBoardSurface();
        // An unreadable level has no cells worth painting. It gets a plain square in the window's
        // colour, which keeps the texts of all rows aligned.
        if (level.readable)
            paintBoard(surface, m_background, board, m_tiles);
        else
            surface.fill(m_background);
        picture = surface.scaled(PicturePixels, PicturePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

int LevelListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : m_count;
}

int LevelListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LevelListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const int row = index.row();
    // Answered before entry() is called, so the number column never causes a file to be read.
    if (index.column() == NumberColumn) {
        if (role == Qt::DisplayRole)
            return row + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (index.column() == LevelColumn && role == Qt::DecorationRole)
        return picture(row);
    // Views ask for many other roles, such as fonts and colours; they are turned away before
    // entry() so that they do not cause a read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const LevelListEntry &level = entry(row);
    // The level column carries the whole message: a short text in the cell and the error's
    // description in the tooltip. The walk and record columns stay blank.
    if (!level.readable) {
        if (index.column() == LevelColumn)
            return role == Qt::ToolTipRole ? QVariant(level.error.description) : QVariant(tr("не читается"));
        return {};
    }
    switch (index.column()) {
    case LevelColumn:
        return level.title;
    case WalkColumn:
        return level.shortestWalk ? QVariant(*level.shortestWalk) : QVariant(tr("нет пути"));
    case RecordColumn:
        if (level.record.isEmpty())
            return tr("нет");
        return recordTimeText(level.record) + QLatin1Char(' ') + level.record.holder;
    default:
        return {};
    }
}

QVariant LevelListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NumberColumn: return tr("№");
    case LevelColumn: return tr("Уровень");
    case WalkColumn: return tr("Ходов до финиша");
    case RecordColumn: return tr("Рекорд");
    default: return {};
    }
}

LevelListDialog::LevelListDialog(UserPrompts &prompts, const QDir &folder, const TileSet &tiles,
                                 const QByteArray &newLevelBytes, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_folder(folder), m_newLevelBytes(newLevelBytes)
{
    setObjectName(QStringLiteral("LevelList"));
    setWindowTitle(tr("Уровни"));
    m_model = new LevelListModel(folder, tiles, palette().color(QPalette::Window).rgb(), this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("LevelTable"));
    m_view->setAccessibleName(tr("Уровни папки"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setIconSize(QSize(LevelListModel::PicturePixels, LevelListModel::PicturePixels));
    m_view->verticalHeader()->hide();
    // Rows of one height, so that the view never asks every row for its size: only the rows on the
    // screen are read.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row is as high as the picture plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(LevelListModel::PicturePixels + 6);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(LevelListModel::NumberColumn, 48);
    m_view->setColumnWidth(LevelListModel::LevelColumn, 280);
    m_view->setColumnWidth(LevelListModel::WalkColumn, 150);
    // Tab leaves the table for the buttons instead of stepping from cell to cell.
    m_view->setTabKeyNavigation(false);

    m_open = new QPushButton(tr("Открыть"), this);
    m_open->setObjectName(QStringLiteral("OpenLevel"));
    m_open->setDefault(true);
    m_move = new QPushButton(tr("Переместить…"), this);
    m_move->setObjectName(QStringLiteral("MoveLevel"));
    m_move->setToolTip(tr("Дать уровню другой номер; уровни между двумя номерами сдвигаются"));
    m_insert = new QPushButton(tr("Вставить новый…"), this);
    m_insert->setObjectName(QStringLiteral("InsertLevel"));
    m_insert->setToolTip(tr("Вставить пустой уровень под номером; уровни с этого номера сдвигаются дальше"));
    auto *close = new QPushButton(tr("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseLevelList"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_move);
    buttons->addWidget(m_insert);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    resize(680, 520);

    connect(m_open, &QPushButton::clicked, this, &LevelListDialog::openSelected);
    connect(m_move, &QPushButton::clicked, this, &LevelListDialog::moveSelected);
    connect(m_insert, &QPushButton::clicked, this, &LevelListDialog::insertNew);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_view, &QAbstractItemView::activated, this, &LevelListDialog::openSelected);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &LevelListDialog::updateButtons);
    // A reset clears the selection without emitting selectionChanged, so the buttons need this
    // signal as well.
    connect(m_model, &QAbstractItemModel::modelReset, this, &LevelListDialog::updateButtons);
    // Does nothing in a folder without levels, and then no selection signal comes; the direct call
    // to updateButtons sets the buttons in that case too.
    selectNumber(1);
    updateButtons();
}

// Returns 0 when no row is selected. Single selection makes the first row the only one.
int LevelListDialog::selectedNumber() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.front().row() + 1;
}

void LevelListDialog::selectNumber(int number)
{
    // A number outside the list leaves the selection as it is.
    if (number < 1 || number > m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(number - 1, LevelListModel::NumberColumn);
    m_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void LevelListDialog::updateButtons()
{
    const bool selected = selectedNumber() > 0;
    m_open->setEnabled(selected);
    // A move needs a second level to change places with. Inserting needs no selection, only a
    // number still free below the limit.
    m_move->setEnabled(selected && m_model->rowCount() > 1);
    m_insert->setEnabled(m_model->rowCount() < MaxLevelNumber);
}

void LevelListDialog::openSelected()
{
    const int number = selectedNumber();
    if (number == 0)
        return;
    m_chosen = m_folder.absoluteFilePath(levelFileName(number));
    accept();
}

// Returns a number from 1 to highest, or nothing. An empty answer ends quietly, while text that is
// no number, or one out of range, is answered with a message.
std::optional<int> LevelListDialog::askNumber(const QString &prompt, const QString &title, int proposal, int highest)
{
    const QString answer = m_prompts.askText(prompt, title, QString::number(proposal)).trimmed();
    if (answer.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int number = answer.toInt(&ok);
    if (!ok || number < 1 || number > highest) {
        m_prompts.showMessage(tr("Такого номера нет: «%1». Можно от 1 до %2.").arg(answer).arg(highest),
                              MessageStyle::Exclamation, tr("Уровни"));
        return std::nullopt;
    }
    return number;
}

void LevelListDialog::tellOutcome(const RenumberResult &result, int highest)
{
    QString text;
    switch (result.outcome) {
    case RenumberOutcome::Done:
    case RenumberOutcome::Unchanged:
        return;
    case RenumberOutcome::OutOfRange:
        // Possible even though askNumber checked the range: the count comes from the last reload,
        // and the folder may have changed since.
        text = tr("Такого номера нет. Можно от 1 до %1; уровни в папке могли измениться.").arg(highest);
        break;
    case RenumberOutcome::Busy:
        // Without a name it is the folder's renumbering that is busy; with one, it is that file.
        text = result.name.isEmpty()
                   ? tr("Уровни этой папки сейчас переставляет другая программа. Попробуй чуть позже.")
                   : tr("Файл %1 сейчас занят другой программой. Попробуй чуть позже.")
                         .arg(QDir::toNativeSeparators(result.name));
        break;
    case RenumberOutcome::NotPossible:
        text = tr("В папке %1 нельзя переставить уровни: она не даёт менять имена файлов.")
                   .arg(QDir::toNativeSeparators(m_folder.absolutePath()));
        break;
    case RenumberOutcome::Refused:
        text = tr("Файл %1 нельзя переместить: это не файл уровня этого пользователя или он же стоит под другим "
                  "номером.").arg(QDir::toNativeSeparators(result.name));
        break;
    case RenumberOutcome::Failed:
        text = tr("Уровни переставить не удалось: %1.").arg(result.error.description);
        break;
    case RenumberOutcome::Unfinished:
        text = tr("Перестановка уровней не закончена (%1). Каждый уровень стоит под одним номером; перестановка "
                  "будет закончена при следующем запуске.").arg(QDir::toNativeSeparators(result.name));
        break;
    }
    // An unfinished renumbering may have moved some levels already, so only the other failures may
    // say that the levels stayed as they were.
    if (result.outcome != RenumberOutcome::Unfinished)
        text += QLatin1Char(' ') + tr("Уровни остались как были.");
    m_prompts.showMessage(text, MessageStyle::Exclamation, tr("Уровни"));
}

void LevelListDialog::moveSelected()
{
    const int from = selectedNumber();
    const int count = m_model->rowCount();
    if (from == 0 || count < 2)
        return;
    const std::optional<int> to =
        askNumber(tr("Какой номер дать уровню %1? Уровни между старым и новым номером сдвинутся (от 1 до %2).")
                      .arg(from).arg(count),
                  tr("Переместить уровень"), from, count);
    if (!to)
        return;
    const RenumberResult result = moveLevel(m_folder, from, *to);
    // Done whatever the outcome, as an unfinished move can change the files too. It comes before
    // the message, so the table behind it already shows the folder as it is.
    m_model->reload();
    tellOutcome(result, count);
    // The selection follows the level. Moving 5 to 2 shifts 2, 3 and 4 to 3, 4 and 5, selects 2
    // and emits renumbered(5, 2). Otherwise the old number is selected again, since the reload
    // cleared it.
    if (result.outcome == RenumberOutcome::Done) {
        selectNumber(*to);
        Q_EMIT renumbered(from, *to);
    } else {
        selectNumber(from);
    }
}

void LevelListDialog::insertNew()
{
    const int count = m_model->rowCount();
    if (count >= MaxLevelNumber)
        return;
    // With seven levels and none selected, 8 is proposed, which appends. The highest number
    // allowed is also count + 1, so no gap can arise.
    const int proposal = selectedNumber() > 0 ? selectedNumber() : count + 1;
    const std::optional<int> at =
        askNumber(tr("Под каким номером вставить новый пустой уровень? Уровни с этого номера сдвинутся дальше "
                     "(от 1 до %1).").arg(count + 1),
                  tr("Новый уровень"), proposal, count + 1);
    if (!at)
        return;
    const RenumberResult result = insertLevel(m_folder, *at, m_newLevelBytes);
    m_model->reload();
    tellOutcome(result, count + 1);
    if (result.outcome == RenumberOutcome::Done) {
        selectNumber(*at);
        // The 0 in place of an old number tells the receiver that the level is new. Inserting at 3
        // among seven levels shifts 3 to 7 up to 4 to 8 and emits renumbered(0, 3).
        Q_EMIT renumbered(0, *at);
    }
}

} // namespace brumlo
