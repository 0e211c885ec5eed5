// SPDX-License-Identifier: MIT
// scriptedprompts.h: a stand-in for the person: records every question and answers from a script.
#pragma once

#include "userprompts.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace brumlo {

struct PromptCall
{
    enum Kind { Message, Input, Beep, FileDialog, Question } kind;
    QString text;  // message text, input prompt, or proposed file name
    QString title; // as passed: empty when the caller gave none
    int style = 0; // message style, the dialog kind (0 open, 1 save), or the question's default (QuestionDefault)
    QString defaultText; // input default, or the dialog filter
    QString seen; // what the window showed while the box was open, when a test installed observe
    QImage picture; // a question's picture
};

class ScriptedPrompts : public UserPrompts
{
public:
    void showMessage(const QString &text, MessageStyle style, const QString &title = {}) override
    {
        calls.append({PromptCall::Message, text, title, int(style), {}, look(), {}});
        if (onMessage)
            onMessage(text);
    }

    QString askText(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        calls.append({PromptCall::Input, prompt, title, 0, defaultText, look(), {}});
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    }

    void beep() override { calls.append({PromptCall::Beep, {}, {}, 0, {}, {}, {}}); }

    bool askYesNo(const QString &text, const QString &title = {}, const QImage &picture = {},
                  QuestionDefault enter = QuestionDefault::Yes) override
    {
        calls.append({PromptCall::Question, text, title, int(enter), {}, look(), picture});
        return questionAnswers.isEmpty() ? true : questionAnswers.takeFirst();
    }

    FileChoice chooseFile(FileDialogKind kind, const QString &proposedName, const QString &filter) override
    {
        calls.append({PromptCall::FileDialog, proposedName, {}, kind == FileDialogKind::Save ? 1 : 0, filter, {}, {}});
        return fileAnswers.isEmpty() ? FileChoice{true, {}} : fileAnswers.takeFirst();
    }

    QList<PromptCall> ofKind(PromptCall::Kind kind) const
    {
        QList<PromptCall> found;
        for (const PromptCall &call : calls) {
            if (call.kind == kind)
                found.append(call);
        }
        return found;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const PromptCall &call : ofKind(PromptCall::Message))
            texts.append(call.text);
        return texts;
    }

    int beeps() const { return int(ofKind(PromptCall::Beep).size()); }

    // What the window showed behind each message box and input box, in order.
    QStringList seenAtBoxes() const
    {
        QStringList seen;
        for (const PromptCall &call : calls) {
            if (call.kind == PromptCall::Message || call.kind == PromptCall::Input)
                seen.append(call.seen);
        }
        return seen;
    }

    QList<PromptCall> calls;
    QStringList inputAnswers;        // answers of askText in order; empty text (cancel) when none left
    QList<FileChoice> fileAnswers;   // answers of chooseFile in order; cancelled when none left
    QList<bool> questionAnswers;     // answers of askYesNo in order; «Да» when none left
    std::function<void(const QString &)> onMessage; // runs while a message "is open"
    // Describes the window as a person sees it; run as each message box or input box opens. The window
    // knows nothing of it: the test installs it.
    std::function<QString()> observe;

private:
    QString look() const { return observe ? observe() : QString(); }
};

} // namespace brumlo
