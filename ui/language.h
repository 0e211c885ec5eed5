// SPDX-License-Identifier: MIT
// language.h: which language the programs speak. It is chosen from the person's languages as Qt
// applications choose, and the programs' own catalogues are compiled in, so no file is looked up for them.
#pragma once

#include <QString>
#include <QStringList>

namespace brumlo {

// The texts of one part of the programs: the language their sources are written in, and the languages
// of the catalogues compiled in as :/i18n/<name>_<language>.qm (from translations/<name>_<language>.ts).
struct TextCatalogue
{
    QString name;
    QString sourceLanguage;
    QStringList languages;
};

// The windows and their boxes, written in Russian.
const TextCatalogue &windowTexts();
// The command lines (--help and the level checker), written in English.
const TextCatalogue &commandTexts();

// The first of the person's languages (most wanted first, in the form QLocale::uiLanguages gives, such
// as "en-US" or "ru") that is the catalogue's source language or has a catalogue of its own; when none
// is, the source language. "C" and "POSIX" stand for the source language.
QString chooseLanguage(const QStringList &uiLanguages, const TextCatalogue &catalogue);

// The choice for the running system: QLocale::system().uiLanguages(), which follows LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG. When the messages' locale (LC_ALL, else LC_MESSAGES, else LANG) is C or POSIX,
// or none is set, the source language, whatever LANGUAGE says, as with the C library's own messages.
QString systemLanguage(const TextCatalogue &catalogue);

// Installs into the running application the catalogue of the language (none for the source language)
// and Qt's own translation of its words (dialog buttons, file dialogs, the command-line parser) for any
// language but English, in which Qt is written. Returns whether the catalogue, if one is needed, was
// found.
bool installLanguage(const TextCatalogue &catalogue, const QString &language);

} // namespace brumlo
