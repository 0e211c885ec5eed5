/*
 * Installs Qt's Russian catalogue through a translator the application owns; when loading fails,
 * the translator is deleted and nothing is installed.
 */
#include "toolkittexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace brumlo {

void installRussianToolkitTexts(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace brumlo
