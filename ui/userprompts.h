// SPDX-License-Identifier: MIT
// userprompts.h: everything a window asks of the person, behind one interface that tests replace.
#pragma once

#include <QImage>
#include <QString>

namespace brumlo {

// The styles of the message boxes: an OK button with no icon, the critical-stop icon, the exclamation icon.
enum class MessageStyle { Plain = 0, Critical = 16, Exclamation = 48 };

enum class FileDialogKind { Open, Save };

// The answer a question box's default button gives, the one Enter takes. A question whose «Да» destroys
// something defaults to «Нет», so that a hurried Enter keeps it.
enum class QuestionDefault { Yes, No };

struct FileChoice
{
    bool cancelled = true;
    QString path; // full path of the chosen file
};

class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    // A box given an empty title shows the program's name.
    virtual void showMessage(const QString &text, MessageStyle style, const QString &title = {}) = 0;
    // The edited text, or an empty text when the person cancels.
    virtual QString askText(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    virtual void beep() = 0;
    // A question box with «Да» and «Нет»; Enter takes the default button (enter), Esc takes «Нет». True
    // for «Да». A picture, when given, is shown beside the text in place of the question mark.
    virtual bool askYesNo(const QString &text, const QString &title = {}, const QImage &picture = {},
                          QuestionDefault enter = QuestionDefault::Yes) = 0;
    // filter in Qt's spelling, such as "Уровни ZYRT (Level*)"; proposedName relative to the working folder.
    virtual FileChoice chooseFile(FileDialogKind kind, const QString &proposedName, const QString &filter) = 0;
};

} // namespace brumlo
