// SPDX-License-Identifier: MIT
#include "widgetprompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace brumlo {

namespace {

// A sound that is never ready: every ring goes to the toolkit's beep.
class NoSound : public Bell::Sound
{
public:
    bool open() override { return false; }
    bool play() override { return false; }
};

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
    box.exec();
}

QString WidgetPrompts::askText(const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(m_parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title.isEmpty() ? m_programName : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

bool WidgetPrompts::askYesNo(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? m_programName : title, text, QMessageBox::NoButton,
                    m_parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QCoreApplication::translate("WidgetPrompts", "Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QCoreApplication::translate("WidgetPrompts", "Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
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
    dialog.setDirectory(QDir::current());
    dialog.setNameFilter(filter);
    // The filter's entry shows its name only, as native dialogs do, not the pattern behind it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FileChoice{true, {}};
    return FileChoice{false, QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath())};
}

} // namespace brumlo
