// SPDX-License-Identifier: MIT
// packtool.h: the pack commands of brumlo-levels without their command line: a folder's levels made into
// a pack, a pack checked as a folder is, and a pack's levels written into a folder.
#pragma once

#include "levelcheck.h"
#include "packfile.h"
#include "packinstall.h"

#include <QString>
#include <QStringList>

namespace brumlo::levelcheck {

// What a command prints and its exit status: 0 done (check: every level can be played to a finish), 1 the
// pack or a level is refused, 2 a file or folder that cannot be read or written.
struct CommandResult
{
    QStringList out;
    QStringList err;
    int status = 0;
};

struct PackDetails
{
    QString title;
    QString author;
    QString licence;
    QString version = QStringLiteral("1");
    QString id; // empty: defaultPackId of the author and title
};

// Packs Level1 to the last level the game counts in the folder, with their kept runs, into the file;
// refuses a folder that check finds an error in (a level that cannot be finished, a hidden level, a
// false run), naming it, and writes nothing then.
CommandResult makePack(const QString &folder, const QString &file, const PackDetails &details);

// The pack read and its manifest checked, then each level as check judges a folder's.
CommandResult checkPack(const QString &file);

CommandResult unpackPack(const QString &file, const QString &folder);
CommandResult importPack(const QString &file, const QString &folder);

// What is wrong with a pack, in a line.
QString packProblemText(const PackProblem &problem);

} // namespace brumlo::levelcheck
