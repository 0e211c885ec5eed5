// SPDX-License-Identifier: MIT
// trialcheck.h: the editor's words for what would spoil the board in play, asked before a trial run.
// The rules are the level checker's (boardcheck.h); only the wording is the editor's.
#pragma once

#include "board.h"
#include "boardcheck.h"
#include "userprompts.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace brumlo {

struct TrialVerdict
{
    QStringList errors;   // each one keeps the board from being played
    QStringList warnings; // the trial goes on

    bool playable() const { return errors.isEmpty(); }
};

// The board's findings in the order the checker gives them, each as one Russian sentence.
TrialVerdict trialVerdict(const Grid &cells);

struct TrialBox
{
    QString text;
    QString title;
    MessageStyle style;
};

// The box shown before a trial: every error (and the warnings) when the board cannot be played, the
// warnings alone when it can; nothing for a sound board.
std::optional<TrialBox> trialBox(const TrialVerdict &verdict);

// The status line's words for the board, one line each: why no route can be walked («Нет старта»,
// «Стартов: 2», «Нет финиша», «Финиш недостижим»), or the length of the shortest one.
QString routeStatus(const BoardCheck &check);

} // namespace brumlo
