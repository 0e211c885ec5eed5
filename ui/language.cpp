// SPDX-License-Identifier: MIT
#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brumlo {

namespace {

// "en-Latn-US" and "en_US" are English: the language is what comes before the first separator.
QString languageOf(const QString &uiLanguage)
{
    qsizetype end = 0;
    // Stops at the first character that is not a letter, so "pt_BR" gives "pt", and a name that
    // starts with anything else gives an empty text.
    while (end < uiLanguage.size() && uiLanguage.at(end).isLetter())
        ++end;
    return uiLanguage.left(end).toLower();
}

bool install(const QString &fileName, const QString &directory)
{
    // The application owns the translator, so it has to exist before this call. A translator that
    // loads nothing is deleted at once instead of staying until the application ends.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(fileName, directory)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

// The languages of the catalogues built in for the name: a catalogue added to translations/ is
// taken without any other change.
QStringList builtInLanguages(const QString &name)
{
    QStringList languages;
    const QString prefix = name + QLatin1Char('_');
    const QString suffix = QStringLiteral(".qm");
    for (const QString &file : QDir(QStringLiteral(":/i18n")).entryList(QDir::Files)) {
        // With the name "brumlo" the prefix is "brumlo_", so "brumlo-commands_en.qm" is passed
        // over, while "brumlo_en.qm" gives the 12 - 7 - 3 = 2 characters after its prefix, "en".
        if (file.startsWith(prefix) && file.endsWith(suffix))
            languages.append(file.mid(prefix.size(), file.size() - prefix.size() - suffix.size()));
    }
    return languages;
}

} // namespace

const TextCatalogue &windowTexts()
{
    // Built at the first call and kept, so the resource folder is listed once for this catalogue
    // and the returned reference stays valid.
    static const TextCatalogue catalogue{QStringLiteral("brumlo"), QStringLiteral("ru"),
                                         builtInLanguages(QStringLiteral("brumlo"))};
    return catalogue;
}

const TextCatalogue &commandTexts()
{
    static const TextCatalogue catalogue{QStringLiteral("brumlo-commands"), QStringLiteral("en"),
                                         builtInLanguages(QStringLiteral("brumlo-commands"))};
    return catalogue;
}

QString chooseLanguage(const QStringList &uiLanguages, const TextCatalogue &catalogue)
{
    for (const QString &uiLanguage : uiLanguages) {
        const QString language = languageOf(uiLanguage);
        // languageOf has lowered the case, so "C" arrives here as "c". It ends the search even
        // when a later language has a catalogue.
        if (language == QLatin1String("c") || language == QLatin1String("posix"))
            return catalogue.sourceLanguage;
        if (language == catalogue.sourceLanguage || catalogue.languages.contains(language))
            return language;
    }
    return catalogue.sourceLanguage;
}

QString systemLanguage(const TextCatalogue &catalogue)
{
    // The messages' locale as the C library takes it; Qt would let LANGUAGE override C.UTF-8.
    QString messages = qEnvironmentVariable("LC_ALL");
    // A variable that is set but empty counts as unset, and the next one is asked.
    if (messages.isEmpty())
        messages = qEnvironmentVariable("LC_MESSAGES");
    if (messages.isEmpty())
        messages = qEnvironmentVariable("LANG");
    // Cuts off the encoding and the modifier, so that "C.UTF-8" is compared as "C".
    const QString name = messages.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return catalogue.sourceLanguage;
    return chooseLanguage(QLocale::system().uiLanguages(), catalogue);
}

bool installLanguage(const TextCatalogue &catalogue, const QString &language)
{
    // Qt's words go in before the catalogue because Qt searches the translator installed last
    // first. The result is dropped: a missing Qt translation does not make the call fail.
    if (language != QLatin1String("en"))
        install(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (language == catalogue.sourceLanguage)
        return true;
    return install(catalogue.name + QLatin1Char('_') + language, QStringLiteral(":/i18n"));
}

} // namespace brumlo
