// SPDX-License-Identifier: MIT
// The language the programs speak: chosen from the person's languages, the catalogues built in, and what
// the commands print under Russian, English and C locales.
#include "language.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <locale.h>

using namespace brumlo;

// Checks how a language is picked, that it reaches the texts, and that the finished programs print
// in it. choice hands plain lists to chooseLanguage; the two window tests install catalogues in
// this process and ask for translations; the command tests start the built programs through run,
// under a set environment, and read their output. Translators installed on the application outlive
// the test that installed them, so cleanup, which Qt Test calls after each test, takes them off
// again.
class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void choice_data();
    void choice();
    void cataloguesAreBuiltIn();
    void englishWindows();
    void russianWindows();
    void commandsUnderLocales_data();
    void commandsUnderLocales();
    void russianReport();
};

namespace {

// The program's output lines with only the given locale variables set. Where a locale is not installed
// Qt warns on standard error; the lines looked at are the standard output's.
QStringList run(const QString &program, const QStringList &arguments, const QStringList &locale,
                const QString &folder = QString(), const QByteArray &charset = "UTF-8")
{
    // The rest of the environment is kept, so programs are still found through PATH. The locale
    // variables must go first: an LC_ALL left from whoever runs the tests would override the LANG
    // a row sets.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys()) {
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
            environment.remove(name);
    }
    // Cuts at the first = only: LANGUAGE=ru_RU:en gives the name LANGUAGE and the value ru_RU:en.
    for (const QString &setting : locale)
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // False after 30 seconds, or if the program did not start. The caller then gets one line that
    // matches no expected text, so the failed comparison shows the reason. The program's exit code
    // is not looked at.
    if (!process.waitForFinished(30000))
        return {QStringLiteral("(did not finish)")};
    QByteArray output = process.readAllStandardOutput();
    if (charset != "UTF-8") {
        // Read back by the system's own converter, not by the code under test.
        QProcess iconv;
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QString::fromLatin1(charset), QStringLiteral("-t"),
                                              QStringLiteral("UTF-8")});
        iconv.write(output);
        // iconv reads until its input ends; without this it would wait for more and run into the
        // time limit.
        iconv.closeWriteChannel();
        if (!iconv.waitForFinished(30000) || iconv.exitCode() != 0)
            return {QStringLiteral("(not in %1)").arg(QString::fromLatin1(charset))};
        output = iconv.readAllStandardOutput();
    }
    // Blank lines are dropped, so the first and last lines the tests look at have text. A program
    // that prints nothing gives an empty list.
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void TestLanguage::cleanup()
{
    // Finds only translators that are children of the application, so the cleanup depends on
    // installLanguage giving them that parent. One that stayed installed would go on answering in
    // the next test.
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Each list has two expected answers because the two sets fall back differently: where no real
// language is named (C, POSIX, an empty list) the windows speak Russian and the commands English.
void TestLanguage::choice_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("commands");

    // As QLocale::system().uiLanguages() gives them.
    QTest::newRow("en_US") << QStringList{"en-US", "en-Latn-US", "en"} << "en" << "en";
    // The list has no bare "en", so en-GB itself has to lead to the en catalogue.
    QTest::newRow("en_GB") << QStringList{"en-GB", "en-Latn-GB"} << "en" << "en";
    QTest::newRow("ru_RU") << QStringList{"ru-RU", "ru-Cyrl-RU", "ru"} << "ru" << "ru";
    QTest::newRow("C") << QStringList{"C"} << "ru" << "en";
    QTest::newRow("POSIX") << QStringList{"POSIX"} << "ru" << "en";
    QTest::newRow("none") << QStringList{} << "ru" << "en";
    // A language without a catalogue: English in the windows and the command lines alike.
    QTest::newRow("de_DE, no catalogue") << QStringList{"de-DE", "de-Latn-DE", "de"} << "en" << "en";
    QTest::newRow("uk_UA, no catalogue") << QStringList{"uk-UA", "uk-Cyrl-UA", "uk"} << "en" << "en";
    // LANGUAGE=de:en: the first language with a catalogue.
    QTest::newRow("de then en") << QStringList{"de", "de-Latn-DE", "de-DE", "en", "en-Latn-US", "en-US"}
                                << "en" << "en";
    // LANGUAGE=en_US:ru and LANGUAGE=ru:en: the first match wins.
    QTest::newRow("en then ru") << QStringList{"en-US", "en-Latn-US", "en", "ru"} << "en" << "en";
    QTest::newRow("ru then en") << QStringList{"ru", "ru-Cyrl-RU", "ru-RU", "en"} << "ru" << "ru";
    // de has no catalogue and is passed over for ru. English steps in only when nothing in the
    // list matches, as in the de_DE row.
    QTest::newRow("de then ru") << QStringList{"de", "ru"} << "ru" << "ru";
    QTest::newRow("underscores") << QStringList{"en_US"} << "en" << "en";
}

void TestLanguage::choice()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, windows);
    QFETCH(QString, commands);
    QCOMPARE(chooseLanguage(uiLanguages, windowTexts()), windows);
    QCOMPARE(chooseLanguage(uiLanguages, commandTexts()), commands);
}

// Every language a set lists must have its .qm file among the resources, named by set and
// language. A language added to the list without its file fails here with the missing path as the
// message.
void TestLanguage::cataloguesAreBuiltIn()
{
    for (const TextCatalogue *catalogue : {&windowTexts(), &commandTexts()}) {
        for (const QString &language : catalogue->languages) {
            const QString name = QStringLiteral(":/i18n/%1_%2.qm").arg(catalogue->name, language);
            QVERIFY2(QFile::exists(name), qPrintable(name));
        }
    }
}

void TestLanguage::englishWindows()
{
    QVERIFY(installLanguage(windowTexts(), QStringLiteral("en")));
    // The texts in the source are Russian, so the Russian phrase is the key looked up and English
    // is the translation.
    QCOMPARE(QCoreApplication::translate("brumlo::FileError", "Файл не найден"), QStringLiteral("File not found"));
    // Qt's own words stay in English, the language Qt is written in.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QCOMPARE(QCoreApplication::translate("QCommandLineParser", "Options:"), QStringLiteral("Options:"));
}

void TestLanguage::russianWindows()
{
    QVERIFY(installLanguage(windowTexts(), QStringLiteral("ru")));
    QCOMPARE(QCoreApplication::translate("brumlo::FileError", "Файл не найден"), QStringLiteral("Файл не найден"));
    // Qt's own words come from a file of the Qt installation, not from the programs' catalogues.
    // Where it is missing only the last comparison is skipped; the ones above have run by then.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm")))
        QSKIP("Qt's Russian translation is not installed");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

void TestLanguage::commandsUnderLocales_data()
{
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<QString>("gameUsage");
    QTest::addColumn<QString>("checkSummary");
    QTest::addColumn<QByteArray>("charset"); // the output's

    const QString english = QStringLiteral("Usage: brumlo [options]");
    // The checker runs in an empty folder, hence 0 levels and 1 error. The counts also try the
    // plural forms: "1 error" but "0 warnings", and in Russian "1 ошибка" but "0 уровней".
    const QString englishSummary = QStringLiteral("0 levels counted, 1 error, 0 warnings");
    const QString russian = QStringLiteral("Использование: brumlo [параметры]");
    const QString russianSummary = QStringLiteral("учтено: 0 уровней, 1 ошибка, 0 предупреждений");
    QTest::newRow("ru_RU") << QStringList{"LANG=ru_RU.UTF-8"} << russian << russianSummary << QByteArray("UTF-8");
    QTest::newRow("en_US") << QStringList{"LANG=en_US.UTF-8"} << english << englishSummary << QByteArray("UTF-8");
    QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << english << englishSummary << QByteArray("UTF-8");
    QTest::newRow("POSIX") << QStringList{"LC_ALL=POSIX"} << english << englishSummary << QByteArray("UTF-8");
    QTest::newRow("LANGUAGE before LANG") << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=ru_RU:en"} << russian
                                          << russianSummary << QByteArray("UTF-8");
    QTest::newRow("LC_ALL before LANG") << QStringList{"LANG=ru_RU.UTF-8", "LC_ALL=en_US.UTF-8"} << english
                                        << englishSummary << QByteArray("UTF-8");
    // The C locale ignores LANGUAGE, as every program of the system does.
    QTest::newRow("LANGUAGE under C") << QStringList{"LANG=C.UTF-8", "LANGUAGE=ru"} << english << englishSummary << QByteArray("UTF-8");
    // 8-bit locales: the locale's own character set; English where it has no Cyrillic.
    QTest::newRow("ru_RU.KOI8-R") << QStringList{"LANG=ru_RU.KOI8-R"} << russian << russianSummary << QByteArray("KOI8-R");
    QTest::newRow("ru_RU.CP1251") << QStringList{"LANG=ru_RU.CP1251"} << russian << russianSummary << QByteArray("CP1251");
    // Names no character set, so the one expected is that of the installed ru_RU definition. Where
    // that locale is not installed the test skips the row.
    QTest::newRow("ru_RU, ISO-8859-5") << QStringList{"LANG=ru_RU"} << russian << russianSummary << QByteArray("ISO-8859-5");
    QTest::newRow("LC_ALL ru_RU.KOI8-R before LANG") << QStringList{"LANG=en_US.UTF-8", "LC_ALL=ru_RU.KOI8-R"} << russian
                                                    << russianSummary << QByteArray("KOI8-R");
    QTest::newRow("Russian wanted, no Cyrillic in ISO-8859-1") << QStringList{"LANG=en_US.ISO-8859-1", "LANGUAGE=ru"}
                                                              << english << englishSummary << QByteArray("ISO-8859-1");
    QTest::newRow("de_DE") << QStringList{"LANG=de_DE.UTF-8"} << english << englishSummary << QByteArray("UTF-8");
    QTest::newRow("uk_UA, KOI8-U") << QStringList{"LANG=uk_UA"} << english << englishSummary << QByteArray("KOI8-U");
    // The messages' own locale, set alone, before LANG either way.
    QTest::newRow("LC_MESSAGES alone over C") << QStringList{"LANG=C.UTF-8", "LC_MESSAGES=ru_RU.UTF-8"} << russian
                                              << russianSummary << QByteArray("UTF-8");
    QTest::newRow("LC_MESSAGES alone, no LANG") << QStringList{"LC_MESSAGES=ru_RU.UTF-8"} << russian << russianSummary << QByteArray("UTF-8");
    QTest::newRow("LC_MESSAGES=C over ru_RU") << QStringList{"LANG=ru_RU.UTF-8", "LC_MESSAGES=C"} << english
                                              << englishSummary << QByteArray("UTF-8");
    QTest::newRow("LC_ALL before LC_MESSAGES") << QStringList{"LC_MESSAGES=ru_RU.UTF-8", "LC_ALL=en_US.UTF-8"}
                                               << english << englishSummary << QByteArray("UTF-8");
}

void TestLanguage::commandsUnderLocales()
{
    QFETCH(QStringList, locale);
    QFETCH(QString, gameUsage);
    QFETCH(QString, checkSummary);
    QFETCH(QByteArray, charset);
    // A locale named without its character set has that of its installed definition; a build machine
    // may have none (Debian's build daemons install no locales).
    for (const QString &setting : locale) {
        const QByteArray name = setting.section(QLatin1Char('='), 1).toLocal8Bit();
        // Of the table's settings only the bare ru_RU and uk_UA get past this. LANGUAGE holds a
        // list of languages and not a locale, and the other names carry their character set or are
        // built in.
        if (setting.startsWith(QLatin1String("LANGUAGE=")) || name.contains('.') || name == "C" || name == "POSIX")
            continue;
        // Asks for the locale without switching this process to it, as setlocale would. Null means
        // it could not be loaded; otherwise the object is ours to free.
        locale_t installed = ::newlocale(LC_CTYPE_MASK, name.constData(), locale_t(0));
        if (!installed)
            QSKIP(qPrintable(QStringLiteral("the locale %1 is not installed here").arg(QLatin1String(name))));
        ::freelocale(installed);
    }

    const QStringList help = run(QStringLiteral(BRUMLO_GAME_PROGRAM), {QStringLiteral("--help")}, locale, {}, charset);
    QVERIFY(!help.isEmpty());
    QCOMPARE(help.first(), gameUsage);

    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QStringList check = run(QStringLiteral(BRUMLO_LEVELS_PROGRAM), {QStringLiteral("check")}, locale,
                                  empty.path(), charset);
    QVERIFY(!check.isEmpty());
    QCOMPARE(check.last(), checkSummary);
}

// The checker's Russian lines: the record's holder, a file cut short, a start on the outer wall.
void TestLanguage::russianReport()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile pack(QStringLiteral(BRUMLO_PACK_DIR "/Level1"));
    QVERIFY(pack.open(QIODevice::ReadOnly));
    QByteArray level = pack.readAll();
    // A failed QVERIFY in here returns from the lambda only, not from the test. The file is closed
    // when the lambda ends, so its bytes are on disk before the checker starts.
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    };
    // The record's numbers are stored in the reverse of the order shown: 4,12,1 is expected in the
    // report as 1:12:4.
    write(QStringLiteral("Level1"), level + "4,12,1,\"Vasya\"\r\n");
    // Cuts at the first line end from byte 800 on. At five bytes a value that leaves some 160 of
    // the 361 values, so the reader runs out of data inside the field.
    write(QStringLiteral("Level2"), level.left(level.indexOf('\n', 200 * 4)));
    // The values run column by column from (0, 0), five bytes each: a second start at (0, 5).
    QByteArray ring = level;
    // Three bytes replace three, so the values after it keep their offsets.
    ring.replace(5 * 5, 3, "111");
    write(QStringLiteral("Level3"), ring);

    const QStringList lines = run(QStringLiteral(BRUMLO_LEVELS_PROGRAM), {QStringLiteral("check")},
                                  {QStringLiteral("LANG=ru_RU.UTF-8")}, dir.path());
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral(", рекорд 1:12:4, рекордсмен: Vasya")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("файл кончается раньше времени: прочитано значений поля — ")), qPrintable(all));
    // The number of values read stands between the previous piece and this one and is left
    // unchecked.
    QVERIFY2(all.contains(QStringLiteral(" из 361 (ошибка 62)")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("старт в (0, 5) на внешней стене; игра его не использует")),
             qPrintable(all));
}

// Makes a QCoreApplication only, so no display is needed. It is also the object cleanup searches
// for translators.
QTEST_GUILESS_MAIN(TestLanguage)
#include "test_language.moc"
