// SPDX-License-Identifier: MIT
#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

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

// Qt's own texts (a box's buttons, the file dialog, a text field's menu), read from Qt's catalogue the
// first time one of them is asked for. Every text of the programs' own is looked up through each
// catalogue installed; reading Qt's at the start paged all of it in (a fifth of a MiB), though a start
// shows none of Qt's texts but a box's buttons. An editor that opens no box now never reads it.
class QtTextsWhenAsked : public QTranslator
{
public:
    QtTextsWhenAsked(QString fileName, QString directory, bool leftToRight, QObject *parent)
        : QTranslator(parent)
        , m_fileName(std::move(fileName))
        , m_directory(std::move(directory))
        , m_leftToRight(leftToRight)
    {
    }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        if (!context || isOwnContext(context))
            return QString();
        // Qt asks which way the language is written as soon as a catalogue is installed; for a language
        // written left to right no catalogue need say so.
        if (m_leftToRight && std::strcmp(context, "QGuiApplication") == 0 && sourceText
            && std::strcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
            return QString();
        std::call_once(m_read, [this] { m_catalogue.load(m_fileName, m_directory); });
        return m_catalogue.translate(context, sourceText, disambiguation, n);
    }

    bool isEmpty() const override { return false; }

private:
    // The programs' own contexts, none of which Qt's catalogue has. One missing here only has the
    // catalogue read sooner.
    static bool isOwnContext(const char *context)
    {
        if (std::strncmp(context, "brumlo::", 8) == 0)
            return true;
        for (const char *own : {"Command", "LevelCheck", "PackOpening", "PackTool", "TrialCheck", "WidgetPrompts"}) {
            if (std::strcmp(context, own) == 0)
                return true;
        }
        return false;
    }

    const QString m_fileName;
    const QString m_directory;
    const bool m_leftToRight;
    mutable std::once_flag m_read;
    mutable QTranslator m_catalogue;
};

bool installQtTexts(const QString &language)
{
    const QString fileName = QStringLiteral("qtbase_") + language;
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(QDir(directory).filePath(fileName + QStringLiteral(".qm"))))
        return false;
    const bool leftToRight = QLocale(language).textDirection() == Qt::LeftToRight;
    QCoreApplication::installTranslator(
        new QtTextsWhenAsked(fileName, directory, leftToRight, QCoreApplication::instance()));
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
        if (language == QLatin1String("c") || language == QLatin1String("posix"))
            return catalogue.sourceLanguage;
        if (language == catalogue.sourceLanguage || catalogue.languages.contains(language))
            return language;
    }
    const QString english = QStringLiteral("en");
    if (!uiLanguages.isEmpty() && (catalogue.sourceLanguage == english || catalogue.languages.contains(english)))
        return english;
    return catalogue.sourceLanguage;
}

QByteArray terminalCharset()
{
    QByteArray name = qgetenv("LC_ALL");
    if (name.isEmpty())
        name = qgetenv("LC_CTYPE");
    if (name.isEmpty())
        name = qgetenv("LANG");
    // The locale's own codeset, where it is installed: "ru_RU" alone is ISO-8859-5 there.
    locale_t locale = name.isEmpty() ? locale_t(0) : ::newlocale(LC_CTYPE_MASK, name.constData(), locale_t(0));
    if (locale) {
        const QByteArray codeset = ::nl_langinfo_l(CODESET, locale);
        ::freelocale(locale);
        return codeset;
    }
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0) {
        const qsizetype at = name.indexOf('@', dot);
        return name.mid(dot + 1, at < 0 ? -1 : at - dot - 1);
    }
    return "ANSI_X3.4-1968";
}

namespace {

// The C locale's ASCII is what every unset or unknown setting falls back to: the programs then write
// UTF-8, as they always did, and the person's own languages decide. Only a locale of an 8-bit character
// set of its own is written in that set.
bool writesAsIs(const QByteArray &charset)
{
    return charset.compare("UTF-8", Qt::CaseInsensitive) == 0 || charset.compare("utf8", Qt::CaseInsensitive) == 0
           || charset == "ANSI_X3.4-1968" || charset.compare("ASCII", Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray toTerminal(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray charset = terminalCharset();
    if (writesAsIs(charset))
        return utf8;
    const iconv_t converter = ::iconv_open(charset.constData(), "UTF-8");
    if (converter == iconv_t(-1))
        return utf8;
    QByteArray out;
    char buffer[4096];
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    while (inLeft > 0) {
        char *to = buffer;
        size_t toLeft = sizeof buffer;
        const size_t done = ::iconv(converter, &in, &inLeft, &to, &toLeft);
        out.append(buffer, qsizetype(to - buffer));
        if (done != size_t(-1) || errno == E2BIG)
            continue;
        // A character the set lacks (or a broken one): a question mark, and on past it.
        out.append('?');
        ++in;
        --inLeft;
        while (inLeft > 0 && (uchar(*in) & 0xC0) == 0x80) {
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(converter);
    return out;
}

QString commandLanguage()
{
    const QString language = systemLanguage(commandTexts());
    if (language == QLatin1String("en"))
        return language;
    // Letters of the language's own that the terminal must be able to show.
    const QString sample = language == QLatin1String("ru") ? QStringLiteral("Ёё Жж Яя") : QString();
    return toTerminal(sample).contains('?') ? QStringLiteral("en") : language;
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
    if (language != QLatin1String("en"))
        installQtTexts(language);
    if (language == catalogue.sourceLanguage)
        return true;
    return install(catalogue.name + QLatin1Char('_') + language, QStringLiteral(":/i18n"));
}

} // namespace brumlo
