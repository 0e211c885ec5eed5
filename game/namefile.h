// SPDX-License-Identifier: MIT
// namefile.h: the nickname remembered between runs in "LastPlayerName.txt".
#pragma once

#include "fileerror.h"

#include <QString>

namespace brumlo {

inline constexpr char NameFileName[] = "LastPlayerName.txt";

// The quoted name of the file's first field; empty when the file is missing or its text cannot be read.
QString readNameFile(const QString &path);

// One quoted line in Windows-1251 ended by CR LF. A failure leaves the old file as it was.
FileError writeNameFile(const QString &path, const QString &name);

} // namespace brumlo
