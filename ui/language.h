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
// as "en-US" or "ru") that is the catalogue's source language or has a catalogue of its own. When none
// is, English, which both catalogues have, so that the windows and the command lines speak one language
// (a German or a Ukrainian locale); with no language at all, the source language. "C" and "POSIX" stand
// for the source language.
QString chooseLanguage(const QStringList &uiLanguages, const TextCatalogue &catalogue);

// The choice for the running system: QLocale::system().uiLanguages(), which follows LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG. When the messages' locale (LC_ALL, else LC_MESSAGES, else LANG) is C or POSIX,
// or none is set, the source language, whatever LANGUAGE says, as with the C library's own messages.
QString systemLanguage(const TextCatalogue &catalogue);

// The character set the person's terminal speaks: the codeset of the locale the C library takes for
// characters (LC_ALL, else LC_CTYPE, else LANG), such as "UTF-8", "KOI8-R", "CP1251" or "ISO-8859-5"; of an
// installed locale its own, of another one the codeset its name gives ("ru_RU.KOI8-R"), else ASCII, as
// the C library then falls back to the C locale.
QByteArray terminalCharset();
// The text in that character set; a character it lacks becomes "?". UTF-8 where the set is the C
// locale's ASCII, which is what an unset or unknown locale gives.
QByteArray toTerminal(const QString &text);
// The language of the command lines: the choice of systemLanguage, unless the terminal's character set
// cannot show its letters (Russian under an ISO-8859-1 locale): then English, the commands' own.
QString commandLanguage();

// Installs into the running application the catalogue of the language (none for the source language)
// and Qt's own translation of its words (dialog buttons, file dialogs, the command-line parser) for any
// language but English, in which Qt is written. Returns whether the catalogue, if one is needed, was
// found.
bool installLanguage(const TextCatalogue &catalogue, const QString &language);

} // namespace brumlo
