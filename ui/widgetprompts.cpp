// SPDX-License-Identifier: MIT
#include "widgetprompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace brumlo {

namespace {

// A message box takes its final size only as it shows, after the toolkit placed it by an earlier one:
// once shown, it is put right in the middle of its parent window, where the person looks.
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

} // namespace

WidgetPrompts::WidgetPrompts(QString programName, QWidget *parent)
    : m_programName(std::move(programName))
    , m_parent(parent)
    , m_bell(soundThemeBell(m_programName, QGuiApplication::desktopFileName()), [] { QApplication::beep(); })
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
    centreOverParent(box, m_parent);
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

bool WidgetPrompts::askYesNo(const QString &text, const QString &title, const QImage &picture)
{
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? m_programName : title, text, QMessageBox::NoButton,
                    m_parent);
    box.setTextFormat(Qt::PlainText);
    if (!picture.isNull())
        box.setIconPixmap(QPixmap::fromImage(picture));
    QPushButton *yes = box.addButton(QCoreApplication::translate("WidgetPrompts", "Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QCoreApplication::translate("WidgetPrompts", "Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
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
