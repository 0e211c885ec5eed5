// SPDX-License-Identifier: MIT
#include "widgetprompts.h"

#include "startupphases.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace brumlo {

namespace {

// A message box takes its final size only as it shows, after the toolkit placed it by an earlier one
// (40 pixels off with no window manager): once shown, the question is put right in the middle of its
// parent window, where the person looks.
void centreOverParent(QDialog &box, QWidget *parent)
{
    if (!parent || !parent->isVisible())
        return;
    QTimer::singleShot(0, &box, [&box, parent] {
        const QRect over = parent->window()->frameGeometry();
        QRect place = box.frameGeometry();
        place.moveCenter(over.center());
        box.move(place.topLeft() + (box.pos() - box.frameGeometry().topLeft()));
    });
}

// A sound that is never ready: every ring goes to the toolkit's beep.
class NoSound : public Bell::Sound
{
public:
    bool open() override { return false; }
    bool play() override { return false; }
};

// The width a box needs for its title bar to show the whole title: the title as wide as window managers
// draw it, and room for the frame's icon and its three buttons. A short box's title would otherwise be
// cut («Без и… никак»), or not shown at all. Title bars use the bold face, a tenth or so wider than the
// box's own: the title is measured in the box's face, which is loaded already, and taken 15 % wider. The
// bold face itself would be loaded for that one measure, a quarter of a MiB of font and tables.
int titleBarWidth(const QWidget &box)
{
    constexpr int FrameRoom = 110;
    constexpr int BoldPercent = 115;
    return QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) * BoldPercent / 100 + FrameRoom;
}

// A message box sizes itself to its text when it opens; a strut across its grid widens it to its title.
void widenToTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(titleBarWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, grid->columnCount());
}

} // namespace

WidgetPrompts::WidgetPrompts(QString programName, QWidget *parent, BeepSound sound)
    : m_programName(std::move(programName))
    , m_parent(parent)
    , m_bell(sound == BeepSound::SoundTheme ? soundThemeBell(m_programName, QGuiApplication::desktopFileName())
                                            : std::make_unique<NoSound>(),
             [] { QApplication::beep(); })
{
}

void WidgetPrompts::showMessage(const QString &text, MessageStyle style, const QString &title)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (style == MessageStyle::Critical)
        icon = QMessageBox::Critical;
    else if (style == MessageStyle::Exclamation)
        icon = QMessageBox::Warning;
    QMessageBox box(icon, title.isEmpty() ? m_programName : title, text, QMessageBox::Ok, m_parent);
    // Titles and names come from files and players: never guess markup in them.
    box.setTextFormat(Qt::PlainText);
    widenToTitle(box);
    box.exec();
}

QString WidgetPrompts::askText(const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(m_parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title.isEmpty() ? m_programName : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // Its layout, made when its size is first asked, keeps it at the size of its contents; a strut in the
    // layout widens it to its title.
    (void)dialog.sizeHint();
    if (dialog.layout())
        dialog.layout()->addItem(new QSpacerItem(titleBarWidth(dialog), 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    markStartupPhase("box");
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

bool WidgetPrompts::askYesNo(const QString &text, const QString &title, const QImage &picture,
                             QuestionDefault enter)
{
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? m_programName : title, text, QMessageBox::NoButton,
                    m_parent);
    box.setTextFormat(Qt::PlainText);
    if (!picture.isNull())
        box.setIconPixmap(QPixmap::fromImage(picture));
    QPushButton *yes = box.addButton(QCoreApplication::translate("WidgetPrompts", "Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QCoreApplication::translate("WidgetPrompts", "Нет"), QMessageBox::NoRole);
    box.setDefaultButton(enter == QuestionDefault::No ? no : yes);
    box.setEscapeButton(no);
    widenToTitle(box);
    centreOverParent(box, m_parent);
    box.exec();
    return box.clickedButton() == yes;
}

void WidgetPrompts::beep()
{
    m_bell.ring();
}

FileChoice WidgetPrompts::chooseFile(FileDialogKind kind, const QString &proposedName, const QString &filter)
{
    QFileDialog dialog(m_parent);
    // Set before selectFile, so that a relative proposedName is taken from the working folder.
    dialog.setDirectory(QDir::current());
    dialog.setNameFilter(filter);
    // The filter's entry shows its name only, as native dialogs do, not the pattern behind it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // AnyFile lets a name be accepted that no file has yet, so the caller must be ready for a
        // path that does not exist.
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FileChoice{true, {}};
    // The path is made absolute, so it still names the same file if the working folder changes
    // later; cleanPath turns "/a/b/../c" into "/a/c".
    return FileChoice{false, QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath())};
}

} // namespace brumlo
