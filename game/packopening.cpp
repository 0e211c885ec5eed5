// SPDX-License-Identifier: MIT
#include "packopening.h"

#include "filelock.h"
#include "levelfolder.h"
#include "packinstall.h"
#include "userprompts.h"

#include <QCoreApplication>

namespace brumlo {

namespace {

// The window's words for packs, written in Russian; the English catalogue has them in English.
struct PackOpening
{
    Q_DECLARE_TR_FUNCTIONS(PackOpening)
};

} // namespace

// Gives a fragment, not a sentence: levelsForPack sets it after a colon and adds the full stop
// itself, so the words start in lower case and end without punctuation. Each kind reads only the
// fields of the problem that its words need, such as number for a limit or name for an entry.
QString packProblemWords(const PackProblem &problem)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a kind added without words.
    switch (problem.kind) {
    case PackProblem::None:
        break;
    case PackProblem::NotOpened:
        return PackOpening::tr("файл не открывается (ошибка %1)").arg(problem.error.number);
    case PackProblem::PackTooLarge:
        return PackOpening::tr("файл больше %1 байт").arg(problem.number);
    case PackProblem::NotAnArchive:
        return PackOpening::tr("это не архив zip");
    case PackProblem::Damaged:
        return PackOpening::tr("архив повреждён");
    case PackProblem::FolderEntry:
    case PackProblem::DotEntry:
        // Two kinds share these words, since to the player both mean an entry name that is not a
        // plain file name.
        return PackOpening::tr("в архиве запись «%1», а не простое имя файла").arg(problem.name);
    case PackProblem::LinkEntry:
    case PackProblem::SpecialEntry:
        return PackOpening::tr("запись %1 в архиве не обычный файл").arg(problem.name);
    case PackProblem::UnexpectedEntry:
        return PackOpening::tr("в архиве лишняя запись %1").arg(problem.name);
    case PackProblem::DuplicateEntry:
        return PackOpening::tr("запись %1 в архиве дважды").arg(problem.name);
    case PackProblem::TooManyEntries:
        return PackOpening::tr("в архиве больше %1 записей").arg(problem.number);
    case PackProblem::EntryTooLarge:
        return PackOpening::tr("запись %1 больше %2 байт").arg(problem.name).arg(problem.number);
    case PackProblem::UnpackedTooLarge:
    case PackProblem::RatioTooHigh:
        return PackOpening::tr("архив распаковывается в слишком много байт (бомба сжатия)");
    case PackProblem::NoManifest:
        return PackOpening::tr("в архиве нет описи %1").arg(QLatin1String(ManifestName));
    case PackProblem::ManifestDamaged:
        return PackOpening::tr("опись не читается");
    case PackProblem::NewerFormat:
        return PackOpening::tr("набор сделан более новой версией программы");
    case PackProblem::NoLicence:
        return PackOpening::tr("в описи не указана лицензия");
    case PackProblem::BadLicence:
        return PackOpening::tr("лицензия «%1» не выражение SPDX").arg(problem.detail);
    case PackProblem::BadField:
        return PackOpening::tr("в описи неверное поле %1").arg(problem.name);
    case PackProblem::NoLevels:
        return PackOpening::tr("в наборе нет уровней");
    case PackProblem::TooManyLevels:
        // The calls fill the lowest marker left: the pack's own count takes %1, then the limit
        // takes %2.
        return PackOpening::tr("в наборе %1 уровней, а можно не больше %2").arg(problem.number).arg(MaxLevelNumber);
    case PackProblem::LevelMissing:
        return PackOpening::tr("в архиве нет уровня %1").arg(problem.name);
    case PackProblem::RunWithoutEntry:
        return PackOpening::tr("забег %1 не совпадает с описью").arg(problem.name);
    case PackProblem::DigestMismatch:
        return PackOpening::tr("%1 не совпадает со своей суммой SHA-256 в описи").arg(problem.name);
    case PackProblem::LevelNotWhole:
        return PackOpening::tr("уровень %1 читается не целиком").arg(problem.name);
    case PackProblem::LevelNotPlayable:
        return PackOpening::tr("уровень %1 нельзя пройти").arg(problem.name);
    case PackProblem::TitleMismatch:
        return PackOpening::tr("у уровня %1 в описи другое название").arg(problem.name);
    }
    // Reached for None, which has no words: the caller gets an empty string.
    return {};
}

// Whatever the outcome, the caller gets a source to play. Refused and Failed return early with the
// player's own folder, after a box that tells why; the other outcomes leave the switch and share
// the clean-up and the return at the end.
LevelSource levelsForPack(UserPrompts &prompts, const QString &packFile, const QDir &playerFolder)
{
    // filePath only joins the names and does not look whether the packs folder exists.
    const PackInstall opened = installPack(packFile, playerFolder.filePath(QLatin1String(PacksFolderName)));
    switch (opened.outcome) {
    case PackInstall::Refused:
        // Both strings go into one arg call, which replaces the markers in a single pass, so a
        // pack file whose name contains "%2" is shown as it is.
        prompts.showMessage(PackOpening::tr("Набор уровней %1 не открыт: %2.").arg(packFile, packProblemWords(opened.problem)),
                            MessageStyle::Critical);
        return LevelSource::folder(playerFolder);
    case PackInstall::Failed:
        prompts.showMessage(PackOpening::tr("Набор уровней %1 не установлен: не удалось записать %2 (ошибка %3).")
                                .arg(packFile, opened.name)
                                .arg(opened.error.number),
                            MessageStyle::Critical);
        return LevelSource::folder(playerFolder);
    case PackInstall::Updated:
        // An update that set nothing aside passes without a box; the player is told only when
        // earlier levels were moved, because their records moved with them.
        if (!opened.setAside.isEmpty()) {
            prompts.showMessage(PackOpening::tr("Набор «%1» обновлён до версии %2. Прежние уровни, которых в нём "
                                                "больше нет или которые изменились, сохранены с их рекордами в "
                                                "папке %3.")
                                    .arg(opened.manifest.title, opened.manifest.version,
                                         QDir(opened.folder).filePath(QLatin1String(SetAsideFolderName))),
                                MessageStyle::Exclamation);
        }
        break;
    case PackInstall::Installed:
    case PackInstall::AlreadyThere:
        break;
    }
    // The start-up clean-up looks at the working folder only; the pack's own folder gets the same, at once:
    // it holds at most some two thousand files.
    removeStaleTemporaries(QDir(opened.folder));
    // The levels come from the installed pack's folder, not from the archive; the player's folder
    // and the manifest's title go along with it.
    return LevelSource::pack(QDir(opened.folder), playerFolder, opened.manifest.title);
}

} // namespace brumlo
