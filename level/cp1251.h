// SPDX-License-Identifier: MIT
// cp1251.h: the 8-bit Cyrillic code page of level files, titles, names and the name file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brumlo {

// Every byte maps to its own character, 0x98 (unassigned in the code page) to U+0098, so that any
// byte read from a file is written back unchanged.
QString fromCp1251(const QByteArray &bytes);

// A character the code page cannot hold becomes "?".
QByteArray toCp1251(const QString &text);

// The characters of the text that the code page cannot hold, each once, in the order they first appear;
// empty when all of it is written as it is.
QStringList lettersOutsideCp1251(const QString &text);

} // namespace brumlo
