// SPDX-License-Identifier: MIT
// widgetprompts.h: the real message boxes, input box, beep and file dialogs. The beep is the desktop's
// bell sound, or the toolkit's beep where no sound can be played.
#pragma once

#include "bell.h"
#include "userprompts.h"

class QWidget;

namespace brumlo {

class WidgetPrompts : public UserPrompts
{
public:
    // How the beep sounds: the desktop's bell sound through the sound library, or the toolkit's beep
    // only, which loads no library and writes no file (the sound library's server connection may make
    // files in the home folder).
    enum class BeepSound { SoundTheme, ToolkitOnly };

    // programName is the title of a box given none; parent may be null (boxes before the window shows).
    WidgetPrompts(QString programName, QWidget *parent = nullptr, BeepSound sound = BeepSound::SoundTheme);

    void setParent(QWidget *parent) { m_parent = parent; }

    void showMessage(const QString &text, MessageStyle style, const QString &title = {}) override;
    QString askText(const QString &prompt, const QString &title, const QString &defaultText) override;
    void beep() override;
    bool askYesNo(const QString &text, const QString &title = {}, const QImage &picture = {},
                  QuestionDefault enter = QuestionDefault::Yes) override;
    FileChoice chooseFile(FileDialogKind kind, const QString &proposedName, const QString &filter) override;

private:
    QString m_programName;
    QWidget *m_parent;
    Bell m_bell;
};

} // namespace brumlo
