// SPDX-License-Identifier: MIT
#include "packtool.h"

#include "levelfile.h"
#include "levelfolder.h"
#include "safefile.h"
#include "recordrun.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace brumlo::levelcheck {

namespace {

// The pack commands' words, written in English; the command's catalogue has them in Russian.
struct PackTool
{
    // Supplies a static tr() with the context "PackTool", so free functions can translate without
    // a QObject. The QT_TRANSLATE_N_NOOP marks in makePack must name this same context, or the
    // strings they mark are not found at run time.
    Q_DECLARE_TR_FUNCTIONS(PackTool)
};

constexpr int Refused = 1;

// The number in a level's file name: "Level12" gives 12. toInt() converts the whole rest of the
// string or nothing, so a name with anything but a number after "Level" gives 0, as does a name
// without that prefix.
int levelNumberFrom(const QString &name)
{
    return name.startsWith(QLatin1String("Level")) ? name.mid(5).toInt() : 0;
}

// "1 level", "2 levels": each call names both English forms for the catalogue to find.
QString counted(qsizetype count, const char *one, const char *many)
{
    // The count goes to tr() as well, which puts it in place of %n and lets the catalogue choose
    // its own plural form. In English only 1 takes the first form, so 0 gives "0 levels". The
    // literals have to be marked where they are written, because the translation tools cannot see
    // through a variable passed to tr().
    return PackTool::tr(count == 1 ? one : many, nullptr, int(count));
}
// Besides files and folders that fail, makePack returns this status for option values it does not
// accept.
constexpr int Unreadable = 2;

// Makes a result with one line for err and nothing in out. The program's name is put in front
// untranslated; callers pass only the translated sentence.
CommandResult failure(int status, const QString &line)
{
    CommandResult result;
    result.status = status;
    result.err.append(QStringLiteral("brumlo-levels: ") + line);
    return result;
}

// A pack that cannot be opened is a file that cannot be read; anything else wrong with it refuses it.
CommandResult refusedPack(const QString &file, const PackProblem &problem)
{
    return failure(problem.kind == PackProblem::NotOpened ? Unreadable : Refused,
                   quotedName(file) + PackTool::tr(": error: ") + packProblemText(problem));
}

// Says why one file could not be put in place. Placed has nothing to tell and gives an empty
// string, so call this only for a place that failed.
QString placeText(const PlaceResult &place)
{
    switch (place.outcome) {
    case PlaceResult::Placed:
        break;
    case PlaceResult::Exists:
        return PackTool::tr("%1 is there already; it was left as it is").arg(quotedName(place.name));
    case PlaceResult::Busy:
        return PackTool::tr("%1 is locked by another program").arg(quotedName(place.name));
    case PlaceResult::WriteFailed:
        return PackTool::tr("cannot write %1: %2").arg(quotedName(place.name), describeFileError(place.error));
    }
    return {};
}

// A folder write that did not finish: what stopped it, and the levels already written.
CommandResult folderFailure(const QString &folder, const FolderWrite &write, int levels)
{
    // No default case, so that a compiler can warn when an outcome is added to FolderWrite and not
    // handled here. Written falls through to an empty result with status 0; both callers test for
    // it first and never come here with it.
    switch (write.outcome) {
    case FolderWrite::Written:
        break;
    case FolderWrite::NotEmpty:
        return failure(Refused, PackTool::tr("%1 is not empty (it holds %2); unpack writes only into an empty folder")
                                    .arg(quotedName(folder), quotedName(write.name)));
    case FolderWrite::NoFolder:
        return failure(Unreadable, PackTool::tr("cannot use folder %1: %2").arg(quotedName(folder), describeFileError(write.error)));
    // write.number is here the count of levels that still fit, while levels is the size of the
    // whole pack; the message sets one against the other.
    case FolderWrite::NoRoom:
        return failure(Refused, PackTool::tr("%1 has room for %2 more levels (up to %3), the pack holds %4; nothing "
                                             "was written")
                                    .arg(quotedName(folder))
                                    .arg(write.number)
                                    .arg(levelFileName(MaxLevelNumber))
                                    .arg(levels));
    case FolderWrite::Taken:
        return failure(Refused, PackTool::tr("%1 in %2 is there already, past the last level the game counts; "
                                             "nothing was written")
                                    .arg(quotedName(write.name), quotedName(folder)));
    // The one outcome here that can leave files behind, so the message must also tell which levels
    // are already in the folder.
    case FolderWrite::PlaceFailed: {
        CommandResult result = failure(Unreadable, placeText(write.place));
        // Levels are reported as written in rising order from write.firstNumber, so the failed
        // name tells how far it got. With firstNumber 5 and a failure at Level8, the added line
        // names Level5 to Level7. A failure at Level5 itself adds nothing, and neither does a name
        // that yields 0.
        const int number = levelNumberFrom(write.place.name);
        if (number > write.firstNumber) {
            result.err.append(QStringLiteral("brumlo-levels: ")
                              + PackTool::tr("%1 to %2 were written before it")
                                    .arg(levelFileName(write.firstNumber), levelFileName(number - 1)));
        }
        return result;
    }
    }
    return {};
}

} // namespace

// Gives only the reason, without the pack's file name or the program's: refusedPack and makePack
// put the file name in front. None gives an empty string.
QString packProblemText(const PackProblem &problem)
{
    // What the problem's fields hold depends on its kind. problem.number is the limit passed for
    // sizes and entry counts, but the value found in the manifest for NewerFormat and
    // TooManyLevels, whose limits come from constants here. Whoever sets a problem must fill the
    // fields its case reads.
    switch (problem.kind) {
    case PackProblem::None:
        break;
    case PackProblem::NotOpened:
        return PackTool::tr("cannot be opened: ") + describeFileError(problem.error);
    case PackProblem::PackTooLarge:
        return PackTool::tr("the pack is larger than %1 bytes").arg(problem.number);
    case PackProblem::NotAnArchive:
        return PackTool::tr("not a zip archive: %1").arg(quotedName(problem.detail));
    case PackProblem::Damaged:
        // With no entry name the damage is told of the archive as a whole; otherwise the entry is
        // named too.
        if (problem.name.isEmpty())
            return PackTool::tr("the archive is damaged: %1").arg(quotedName(problem.detail));
        return PackTool::tr("the archive is damaged in %1: %2").arg(quotedName(problem.name), quotedName(problem.detail));
    case PackProblem::FolderEntry:
        return PackTool::tr("the entry \"%1\" is a folder or lies in one; a pack holds plain names only")
            .arg(quotedName(problem.name));
    case PackProblem::DotEntry:
        return PackTool::tr("the entry \"%1\" climbs out of its folder or names one ('.' or '..'); a pack holds plain names "
                            "only")
            .arg(quotedName(problem.name));
    case PackProblem::LinkEntry:
        return PackTool::tr("the entry %1 is a link; a pack holds plain files only").arg(quotedName(problem.name));
    case PackProblem::SpecialEntry:
        return PackTool::tr("the entry %1 is a device, a pipe or a socket; a pack holds plain files only")
            .arg(quotedName(problem.name));
    case PackProblem::UnexpectedEntry:
        return PackTool::tr("the entry %1 is none that a pack holds (%2, %3 to %4 and their runs %5)")
            .arg(quotedName(problem.name), QLatin1String(ManifestName), levelFileName(1),
                 levelFileName(MaxLevelNumber), packRunName(1));
    case PackProblem::DuplicateEntry:
        return PackTool::tr("the entry %1 is there twice").arg(quotedName(problem.name));
    case PackProblem::TooManyEntries:
        return PackTool::tr("more than %1 entries").arg(problem.number);
    case PackProblem::EntryTooLarge:
        return PackTool::tr("the entry %1 is larger than %2 bytes").arg(quotedName(problem.name)).arg(problem.number);
    case PackProblem::UnpackedTooLarge:
        return PackTool::tr("unpacked, the entries pass %1 bytes").arg(problem.number);
    case PackProblem::RatioTooHigh:
        return PackTool::tr("unpacking %1 passes %2 times the size of the pack: a compression bomb")
            .arg(quotedName(problem.name))
            .arg(problem.number);
    case PackProblem::NoManifest:
        return PackTool::tr("no %1").arg(QLatin1String(ManifestName));
    case PackProblem::ManifestDamaged:
        return PackTool::tr("%1 does not read: %2").arg(QLatin1String(ManifestName), quotedName(problem.detail));
    case PackProblem::NewerFormat:
        return PackTool::tr("%1 is of format %2, newer than this program reads (%3)")
            .arg(QLatin1String(ManifestName))
            .arg(problem.number)
            .arg(PackFormat);
    case PackProblem::NoLicence:
        return PackTool::tr("the manifest names no licence");
    case PackProblem::BadLicence:
        return PackTool::tr("the licence \"%1\" is not an SPDX licence expression of the licences this program knows")
            .arg(quotedName(problem.detail));
    case PackProblem::BadField:
        return PackTool::tr("the manifest's %1 is missing or not valid").arg(quotedName(problem.name));
    case PackProblem::NoLevels:
        return PackTool::tr("the pack holds no level");
    case PackProblem::TooManyLevels:
        return PackTool::tr("the manifest gives %1 levels; a pack holds at most %2").arg(problem.number).arg(MaxLevelNumber);
    case PackProblem::LevelMissing:
        return PackTool::tr("%1 is in the manifest but not in the archive").arg(quotedName(problem.name));
    // One kind covers both directions: a run listed without its file, and a file without its
    // listing.
    case PackProblem::RunWithoutEntry:
        return PackTool::tr("the run %1 is in the manifest or in the archive, not in both").arg(quotedName(problem.name));
    case PackProblem::DigestMismatch:
        return PackTool::tr("%1 does not match its SHA-256 digest in the manifest").arg(quotedName(problem.name));
    case PackProblem::LevelNotWhole:
        return PackTool::tr("%1 does not read whole").arg(quotedName(problem.name));
    case PackProblem::LevelNotPlayable:
        return PackTool::tr("%1 cannot be finished").arg(quotedName(problem.name));
    case PackProblem::TitleMismatch:
        return PackTool::tr("the manifest gives %1 another title than its file").arg(quotedName(problem.name));
    }
    return {};
}

// Works in stages: the details, the folder, each level, the archive in memory, and the file last.
// Every refusal returns before writeFileWhole is called, so a folder or level that fails leaves
// the target file untouched. Keep new checks ahead of that call.
CommandResult makePack(const QString &folder, const QString &file, const PackDetails &details)
{
    if (!isLicenceExpression(details.licence)) {
        return failure(Unreadable, PackTool::tr("--licence \"%1\" is not an SPDX licence expression of the licences "
                                                "this program knows: %2, or LicenseRef- and a name of your own")
                                       .arg(quotedName(details.licence), knownLicences().join(QStringLiteral(", "))));
    }
    // An empty id is let through because one is derived from author and title further down. The
    // version has no such fallback; it starts as "1" in PackDetails, and an empty one is put to
    // isPackVersion like any other.
    if (!details.id.isEmpty() && !isPackId(details.id))
        return failure(Unreadable, PackTool::tr("--id takes 1 to 64 small letters, digits, '.', '_' and '-'"));
    if (!isPackVersion(details.version))
        return failure(Unreadable, PackTool::tr("--pack-version takes numbers separated by dots, such as 1.2"));

    const FolderReport report = checkFolder(folder);
    if (!report.unreadable.isEmpty())
        return failure(Unreadable, PackTool::tr("cannot read folder %1: ").arg(quotedName(folder)) + report.unreadable);
    // Only findings of severity Error are printed, since they are what the user has to mend; the
    // closing line then says that the folder as a whole was not packed.
    if (report.exitStatus() != 0) {
        CommandResult result;
        result.status = Refused;
        for (const Finding &finding : report.findings()) {
            if (finding.severity == Severity::Error)
                result.err.append(quotedName(finding.file) + PackTool::tr(": error: ") + finding.text);
        }
        result.err.append(QStringLiteral("brumlo-levels: ")
                          + PackTool::tr("%1 is not packed: every level must be one that can be finished, and none "
                                         "hidden; nothing was written")
                                .arg(quotedName(folder)));
        return result;
    }
    // A folder without levels can pass the check with status 0, so it needs a refusal of its own;
    // the loop below would otherwise run no times and leave an empty pack.
    if (report.counted == 0)
        return failure(Refused, PackTool::tr("%1 holds no level to pack").arg(quotedName(folder)));

    Pack pack;
    pack.manifest = {details.id.isEmpty() ? defaultPackId(details.author, details.title) : details.id, details.title,
                     details.author, details.licence, details.version};
    const QDir dir(folder);
    int runs = 0;
    // Levels are appended in order from 1 without gaps, so level n stands at index n - 1.
    // checkPack and importPack count on that when they turn an index back into a file name.
    for (int number = 1; number <= report.counted; ++number) {
        const QString path = dir.filePath(levelFileName(number));
        QFile level(path);
        if (const FileError error = openForReading(level); error.isError())
            return failure(Unreadable, PackTool::tr("cannot read %1: %2").arg(quotedName(path), describeFileError(error)));
        PackLevel packed;
        // Asks for one byte more than is allowed: a file over the limit then shows itself by its
        // size, without being read to its end. A file of exactly MaxPackedLevelBytes still passes.
        packed.bytes = level.read(MaxPackedLevelBytes + 1);
        if (packed.bytes.size() > MaxPackedLevelBytes)
            return failure(Refused, PackTool::tr("%1 is larger than %2 bytes").arg(quotedName(path)).arg(MaxPackedLevelBytes));
        // QBuffer needs a non-const array that outlives it. The copy keeps the reader away from
        // the bytes that go into the pack.
        QByteArray copy = packed.bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        // Parses the very bytes that will be packed, not the file a second time, so a file changed
        // since checkFolder cannot slip in unread. The title and the run lookup below rest on this
        // content too.
        const std::optional<LevelContent> content = readLevelWhole(buffer, LevelParts::All);
        if (!content)
            return failure(Refused, PackTool::tr("%1 does not read whole").arg(quotedName(path)));
        packed.title = content->title;
        // A level without a kept run is packed all the same: its runBytes stay empty and it is not
        // counted in runs.
        if (const std::optional<RecordRun> run = readKeptRun(path, content->cells, content->record)) {
            packed.runBytes = recordRunBytes(*run);
            ++runs;
        }
        pack.levels.append(packed);
    }

    QString archiveProblem;
    // An empty array is the sign of failure here, with the reason left in archiveProblem.
    const QByteArray bytes = packFileBytes(pack, &archiveProblem);
    if (bytes.isEmpty())
        return failure(Unreadable, PackTool::tr("cannot make the archive: %1").arg(quotedName(archiveProblem)));
    // What is written is what a reader takes: the pack read back before it is written.
    if (const PackRead back = readPackBytes(bytes); !back.pack)
        return failure(Refused, quotedName(file) + PackTool::tr(": error: ") + packProblemText(back.problem));
    if (const FileError error = writeFileWhole(file, bytes); error.isError())
        return failure(Unreadable, PackTool::tr("cannot write %1: ").arg(quotedName(file)) + describeFileError(error));

    CommandResult result;
    // All the values go to a single arg() call, which replaces the places in one pass. A title
    // that itself contains "%3" is therefore printed as it is, not filled in with the author.
    result.out.append(PackTool::tr("%1: \"%2\" by %3, version %4, licence %5, id %6: %7, %8")
                          .arg(quotedName(file), quotedName(pack.manifest.title), quotedName(pack.manifest.author),
                               quotedName(pack.manifest.version), quotedName(pack.manifest.licence),
                               quotedName(pack.manifest.id),
                               counted(pack.levels.size(), QT_TRANSLATE_N_NOOP("PackTool", "%n level"),
                                       QT_TRANSLATE_N_NOOP("PackTool", "%n levels")),
                               counted(runs, QT_TRANSLATE_N_NOOP("PackTool", "%n record run"),
                                       QT_TRANSLATE_N_NOOP("PackTool", "%n record runs"))));
    return result;
}

CommandResult checkPack(const QString &file)
{
    const PackRead read = readPack(file);
    if (!read.pack)
        return refusedPack(file, read.problem);
    // Refers into read, which has to stay alive for the rest of the function.
    const Pack &pack = *read.pack;
    // The pack is put into the same report a folder check fills, with the pack's file in place of
    // the folder, so reportLines and exitStatus serve both.
    FolderReport report;
    report.folder = file;
    report.counted = int(pack.levels.size());
    for (int number = 1; number <= pack.levels.size(); ++number) {
        const PackLevel &level = pack.levels.at(number - 1);
        LevelReport checked = checkLevelBytes(levelFileName(number), level.bytes, level.runBytes, packRunName(number));
        // Titles are compared only for a level that is otherwise sound; one that is not has
        // already failed. The mismatch clears sound as well, and both changes must come before the
        // append below, which stores a copy.
        if (checked.sound && checked.title != level.title) {
            checked.findings.append({checked.file, Severity::Error,
                                     PackTool::tr("the manifest gives the title \"%1\", the level file \"%2\"")
                                         .arg(quotedName(level.title), quotedName(checked.title))});
            checked.sound = false;
        }
        report.levels.append(checked);
    }
    CommandResult result;
    result.out.append(PackTool::tr("%1: \"%2\" by %3, version %4, licence %5, id %6")
                          .arg(quotedName(file), quotedName(pack.manifest.title), quotedName(pack.manifest.author),
                               quotedName(pack.manifest.version), quotedName(pack.manifest.licence),
                               quotedName(pack.manifest.id)));
    // Findings go to out as part of the report, even when the status is not 0; err is used only
    // for a pack that could not be read or was refused.
    result.out += reportLines(report);
    result.status = report.exitStatus();
    return result;
}

// The pack is read and accepted as a whole before the folder is touched, so a refused pack writes
// nothing. Levels keep their own numbers, from 1 up, unlike in importPack.
CommandResult unpackPack(const QString &file, const QString &folder)
{
    const PackRead read = readPack(file);
    if (!read.pack)
        return refusedPack(file, read.problem);
    const FolderWrite write = unpackInto(*read.pack, folder);
    if (write.outcome != FolderWrite::Written)
        return folderFailure(folder, write, int(read.pack->levels.size()));
    CommandResult result;
    result.out.append(PackTool::tr("%1 to %2 written into %3")
                          .arg(levelFileName(1), levelFileName(int(read.pack->levels.size())), quotedName(folder)));
    return result;
}

CommandResult importPack(const QString &file, const QString &folder)
{
    const PackRead read = readPack(file);
    if (!read.pack)
        return refusedPack(file, read.problem);
    // Places the levels under new numbers starting at write.firstNumber, which is known only from
    // this result.
    const FolderWrite write = importInto(*read.pack, folder);
    if (write.outcome != FolderWrite::Written)
        return folderFailure(folder, write, int(read.pack->levels.size()));
    CommandResult result;
    // Tells the user where each level went. With firstNumber 21 and three levels, the lines run
    // from Level1 -> Level21 to Level3 -> Level23; the index starts at 0, hence the i + 1 for the
    // pack's own name.
    for (int i = 0; i < read.pack->levels.size(); ++i) {
        result.out.append(PackTool::tr("%1 -> %2: \"%3\"")
                              .arg(levelFileName(i + 1), levelFileName(write.firstNumber + i),
                                   quotedName(read.pack->levels.at(i).title)));
    }
    return result;
}

} // namespace brumlo::levelcheck
