// SPDX-License-Identifier: MIT
// plainopen.h: the one way a file from outside is opened for reading: opened first, without blocking and
// without following a link the rules refuse, and only then looked at, so that nothing swapped in between
// a look and the open (a pipe, a device, another user's file) is ever read or waited on.
#pragma once

#include "fileerror.h"

#include <QString>

#include <sys/types.h>

class QFile;

namespace brumlo {

// Whose symbolic links are followed on the way to the file.
enum class LinkRule {
    PlayerOrFolderOwner, // a link made by this user or by the owner of the folder that holds it
    PlayerOnly,          // a link made by this user (a file that is the player's own, such as the name file)
    None,                // no link at all: the programs' own hidden files
};

// Whose regular file is read.
enum class OwnerRule {
    Anyone,
    PlayerOrFolderOwner, // this user's, or the owner's of the folder that holds it
    PlayerOnly,
};

// Opens file.fileName() for reading. A missing file gives 53; a folder, a pipe, a device or a socket is
// "not a plain file" (75); a refused link gives 70 naming the link and its maker; a regular file of an owner
// the rule refuses gives 75 as well. The open never blocks and never opens a terminal as the controlling one.
// owner, when given, is set to the owner of the file that was opened.
FileError openPlainForReading(QFile &file, LinkRule links, OwnerRule owners, uid_t *owner = nullptr);

// The owner of the folder that holds path (not following path itself), or uid_t(-1) when it cannot be told.
uid_t folderOwnerOf(const QString &path);

// The refusal of a link that may not be followed, naming it and its maker.
FileError linkRefusal(const QString &link, uid_t maker);

// The login name of a user, or the number where it has none.
QString userNameOf(uid_t uid);

} // namespace brumlo
