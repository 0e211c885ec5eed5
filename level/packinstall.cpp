// SPDX-License-Identifier: MIT
#include "packinstall.h"

#include "filelock.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "safefile.h"
#include "recordrun.h"
#include "renumber.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace brumlo {

namespace {

// Whether anything at all stands at the path: a dangling link or a pipe counts.
bool somethingAt(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

FolderWrite failed(FolderWrite::Outcome outcome, const QString &name = {}, qint64 number = 0)
{
    FolderWrite result;
    result.outcome = outcome;
    result.name = name;
    result.number = number;
    return result;
}

// Where the folder is not there, it is made; anything else in its place is refused.
FolderWrite ensureFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return {};
    if (somethingAt(folder) || !QDir().mkpath(folder)) {
        FolderWrite result = failed(FolderWrite::NoFolder, folder);
        result.error = FileError::make(somethingAt(folder) ? FileErrorNumber::PathAccess : FileErrorNumber::PermissionDenied,
                                       folder);
        return result;
    }
    return {};
}

FolderWrite placeAll(const Pack &pack, const QString &folder, int first)
{
    for (qsizetype i = 0; i < pack.levels.size(); ++i) {
        const PlaceResult place = placeLevel(folder, first + int(i), pack.levels.at(i));
        if (place.outcome != PlaceResult::Placed) {
            FolderWrite result = failed(FolderWrite::PlaceFailed, place.name);
            result.place = place;
            result.firstNumber = first;
            return result;
        }
    }
    FolderWrite result;
    result.firstNumber = first;
    return result;
}

} // namespace

PlaceResult placeLevel(const QString &folder, int number, const PackLevel &level)
{
    PlaceResult result;
    result.name = levelFileName(number);
    const QString path = QDir(folder).filePath(result.name);
    const TargetLock lock(path, DefaultLockWaitMs);
    if (lock.state() == TargetLock::State::Busy) {
        result.outcome = PlaceResult::Busy;
        return result;
    }
    // Looked at under the lock that the editor's save takes too.
    if (somethingAt(path)) {
        result.outcome = PlaceResult::Exists;
        return result;
    }
    if (const FileError error = writeFileWhole(path, level.bytes); error.isError()) {
        result.outcome = PlaceResult::WriteFailed;
        result.error = error;
        return result;
    }
    // The run after its level, as the game keeps them: a run is never on disk before its record.
    if (!level.runBytes.isEmpty()) {
        if (const FileError error = writeOwnFile(runPathFor(path), level.runBytes); error.isError()) {
            result.outcome = PlaceResult::WriteFailed;
            result.error = error;
        }
    }
    return result;
}

FolderWrite unpackInto(const Pack &pack, const QString &folder)
{
    if (FolderWrite made = ensureFolder(folder); made.outcome != FolderWrite::Written)
        return made;
    const QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                       QDir::Name);
    if (!present.isEmpty())
        return failed(FolderWrite::NotEmpty, present.first());
    return placeAll(pack, folder, 1);
}

FolderWrite importInto(const Pack &pack, const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        FolderWrite result = failed(FolderWrite::NoFolder, folder);
        result.error = FileError::make(somethingAt(folder) ? FileErrorNumber::PathAccess : FileErrorNumber::FileNotFound,
                                       folder);
        return result;
    }
    const QDir dir(folder);
    // A renumbering cut short is finished first: the levels go after the last one it leaves, and never
    // take the number an insertion under way has kept for itself.
    finishRenumbering(dir);
    const int count = probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count;
    const int room = MaxLevelNumber - count;
    if (pack.levels.size() > room)
        return failed(FolderWrite::NoRoom, {}, room);
    for (int number = count + 1; number <= count + pack.levels.size(); ++number) {
        const QString name = levelFileName(number);
        if (somethingAt(dir.filePath(name)) || somethingAt(runPathFor(dir.filePath(name))))
            return failed(FolderWrite::Taken, somethingAt(dir.filePath(name)) ? name : dir.relativeFilePath(runPathFor(dir.filePath(name))));
    }
    return placeAll(pack, folder, count + 1);
}

} // namespace brumlo

#include "boardcheck.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QTemporaryDir>

#include <unistd.h>

namespace brumlo {

namespace {

std::optional<LevelContent> contentOf(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readLevelWhole(buffer, LevelParts::All);
}

PackInstall installFailure(const QString &name, const FileError &error)
{
    PackInstall result;
    result.outcome = PackInstall::Failed;
    result.name = name;
    result.error = error;
    return result;
}

QByteArray manifestBytes(const PackManifest &manifest)
{
    QJsonObject root;
    root.insert(QStringLiteral("id"), manifest.id);
    root.insert(QStringLiteral("title"), manifest.title);
    root.insert(QStringLiteral("author"), manifest.author);
    root.insert(QStringLiteral("licence"), manifest.licence);
    root.insert(QStringLiteral("version"), manifest.version);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The manifest of the version installed in the folder; nothing when there is none that reads.
std::optional<PackManifest> installedManifest(const QString &folder)
{
    QFile file(QDir(folder).filePath(QLatin1String(InstalledManifestName)));
    if (openOwnForReading(file).isError())
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(file.read(MaxManifestBytes)).object();
    PackManifest manifest{root.value(QLatin1String("id")).toString(), root.value(QLatin1String("title")).toString(),
                          root.value(QLatin1String("author")).toString(),
                          root.value(QLatin1String("licence")).toString(),
                          root.value(QLatin1String("version")).toString()};
    if (!isPackId(manifest.id) || !isPackVersion(manifest.version))
        return std::nullopt;
    return manifest;
}

QByteArray fileBytes(const QString &path, qint64 limit)
{
    QFile file(path);
    if (openOwnForReading(file).isError())
        return {};
    return file.read(limit);
}

struct InstalledLevel
{
    QByteArray bytes;
    LevelContent content;
    QByteArray runBytes; // its kept run, when it names this record and grid
    bool taken = false;
};

// A name in the folder that nothing stands at yet: name, or name.2, name.3, ...
QString freeName(const QDir &dir, const QString &name)
{
    QString candidate = name;
    for (int n = 2; somethingAt(dir.filePath(candidate)); ++n)
        candidate = name + QLatin1Char('.') + QString::number(n);
    return candidate;
}

// The hidden folders ".install.<id>.XXXXXX" that installs of the pack cut short left behind: only folders
// of exactly that name, of this user, untouched for the time no install lasts.
void removeStaleStaging(const QString &packsFolder, const QString &id)
{
    const QDir dir(packsFolder);
    const QString prefix = QStringLiteral(".install.") + id + QLatin1Char('.');
    for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString name = info.fileName();
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 6 || info.isSymLink()
            || info.ownerId() != ::geteuid()
            || info.lastModified().msecsTo(QDateTime::currentDateTime()) < StaleTemporaryMs)
            continue;
        QDir(info.filePath()).removeRecursively();
    }
}

PackInstall update(const Pack &pack, const QString &folder, const PackManifest &old)
{
    const QDir dir(folder);
    const int oldCount = probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count;
    QList<InstalledLevel> installed;
    for (int number = 1; number <= oldCount; ++number) {
        InstalledLevel level;
        const QString path = dir.filePath(levelFileName(number));
        level.bytes = fileBytes(path, MaxPackedLevelBytes + 1);
        if (const std::optional<LevelContent> content = contentOf(level.bytes)) {
            level.content = *content;
            if (const std::optional<RecordRun> run = readKeptRun(path, content->cells, content->record))
                level.runBytes = recordRunBytes(*run);
        } else {
            level.taken = true; // a file that does not read carries nothing, and is set aside below
            level.content.record = {};
        }
        installed.append(level);
    }

    // Which installed level each new one takes its record from: the first with the same grid.
    QList<int> source(pack.levels.size(), -1);
    QList<std::optional<LevelContent>> incoming;
    for (const PackLevel &level : pack.levels)
        incoming.append(contentOf(level.bytes));
    for (qsizetype i = 0; i < pack.levels.size(); ++i) {
        for (qsizetype j = 0; j < installed.size(); ++j) {
            if (!installed[j].taken && installed[j].content.cells == incoming[i]->cells) {
                installed[j].taken = true;
                source[i] = int(j);
                break;
            }
        }
    }
    for (InstalledLevel &level : installed)
        level.taken = false;
    for (const int j : source) {
        if (j >= 0)
            installed[j].taken = true;
    }

    PackInstall result;
    result.outcome = PackInstall::Updated;
    result.folder = folder;
    result.manifest = pack.manifest;
    // Every installed level that goes over to no new one is kept first, with its run, beside the new levels.
    const QString asideRelative = QStringLiteral("%1/%2").arg(QLatin1String(SetAsideFolderName), old.version);
    const QDir aside(dir.filePath(asideRelative));
    for (qsizetype j = 0; j < installed.size(); ++j) {
        if (installed[j].taken || installed[j].bytes.isEmpty())
            continue;
        if (!QDir().mkpath(aside.path()))
            return installFailure(aside.path(), FileError::make(FileErrorNumber::PermissionDenied, aside.path()));
        const QString name = freeName(aside, levelFileName(int(j + 1)));
        if (const FileError error = writeFileWhole(aside.filePath(name), installed[j].bytes); error.isError())
            return installFailure(aside.filePath(name), error);
        if (!installed[j].runBytes.isEmpty()) {
            if (const FileError error = writeOwnFile(runPathFor(aside.filePath(name)), installed[j].runBytes);
                error.isError())
                return installFailure(runPathFor(aside.filePath(name)), error);
        }
        result.setAside.append(asideRelative + QLatin1Char('/') + name);
    }

    // The new levels, each under its lock, with the record of the installed level it takes over.
    for (qsizetype i = 0; i < pack.levels.size(); ++i) {
        const QString path = dir.filePath(levelFileName(int(i + 1)));
        QByteArray bytes = pack.levels[i].bytes;
        QByteArray runBytes = pack.levels[i].runBytes;
        if (source[i] >= 0 && !installed[source[i]].content.record.isEmpty()) {
            const InstalledLevel &from = installed[source[i]];
            bytes = levelFileBytes(incoming[i]->cells, incoming[i]->title, &from.content.record);
            runBytes = from.runBytes;
            ++result.keptRecords;
        }
        const TargetLock lock(path, DefaultLockWaitMs);
        if (const FileError error = writeFileWhole(path, bytes); error.isError())
            return installFailure(path, error);
        const QString runPath = runPathFor(path);
        const FileError runError = runBytes.isEmpty() ? FileError() : writeOwnFile(runPath, runBytes);
        if (runError.isError())
            return installFailure(runPath, runError);
        if (runBytes.isEmpty() && QFileInfo(runPath).isFile() && !QFileInfo(runPath).isSymLink())
            QFile::remove(runPath); // the run of the level that stood here before, set aside above
    }
    // Levels past the new count were set aside above, or went over to a new number.
    for (int number = int(pack.levels.size()) + 1; number <= oldCount; ++number) {
        const QString path = dir.filePath(levelFileName(number));
        const TargetLock lock(path, DefaultLockWaitMs);
        QFile::remove(runPathFor(path));
        QFile::remove(path);
    }
    // Last: an update cut short before this is made again at the next opening.
    const QString manifestPath = dir.filePath(QLatin1String(InstalledManifestName));
    if (const FileError error = writeOwnFile(manifestPath, manifestBytes(pack.manifest)); error.isError())
        return installFailure(manifestPath, error);
    return result;
}

} // namespace

PackProblem playProblem(const Pack &pack)
{
    for (qsizetype i = 0; i < pack.levels.size(); ++i) {
        PackProblem problem;
        problem.name = levelFileName(int(i + 1));
        const std::optional<LevelContent> content = contentOf(pack.levels.at(i).bytes);
        if (!content) {
            problem.kind = PackProblem::LevelNotWhole;
            return problem;
        }
        if (!checkBoard(content->cells).playable()) {
            problem.kind = PackProblem::LevelNotPlayable;
            return problem;
        }
        if (content->title != pack.levels.at(i).title) {
            problem.kind = PackProblem::TitleMismatch;
            return problem;
        }
    }
    return {};
}

PackInstall installPack(const QString &packFile, const QString &packsFolder)
{
    PackInstall result;
    const PackRead read = readPack(packFile);
    if (!read.pack) {
        result.problem = read.problem;
        return result;
    }
    const Pack &pack = *read.pack;
    if (const PackProblem problem = playProblem(pack); problem.isProblem()) {
        result.problem = problem;
        return result;
    }
    if (!QDir().mkpath(packsFolder))
        return installFailure(packsFolder, FileError::make(FileErrorNumber::PermissionDenied, packsFolder));
    const QString folder = QDir(packsFolder).filePath(pack.manifest.id);

    if (const std::optional<PackManifest> old = installedManifest(folder)) {
        if (comparePackVersions(pack.manifest.version, old->version) <= 0) {
            result.outcome = PackInstall::AlreadyThere;
            result.folder = folder;
            result.manifest = *old;
            return result;
        }
        return update(pack, folder, *old);
    }
    if (somethingAt(folder)) {
        // A folder of that name that no install finished, or that is none of ours: left as it is.
        return installFailure(folder, FileError::make(FileErrorNumber::PathAccess, folder));
    }
    // Made whole beside, then renamed into place: a kill leaves no half-installed pack under its id, only
    // a hidden folder beside, which goes at the next install of that pack once no install can still be
    // writing it.
    removeStaleStaging(packsFolder, pack.manifest.id);
    QTemporaryDir staging(QDir(packsFolder).filePath(QStringLiteral(".install.") + pack.manifest.id + QStringLiteral(".XXXXXX")));
    if (!staging.isValid())
        return installFailure(packsFolder, FileError::make(FileErrorNumber::PermissionDenied, packsFolder));
    const FolderWrite written = unpackInto(pack, staging.path());
    if (written.outcome != FolderWrite::Written)
        return installFailure(written.place.name, written.place.error);
    const QString manifestPath = QDir(staging.path()).filePath(QLatin1String(InstalledManifestName));
    if (const FileError error = writeOwnFile(manifestPath, manifestBytes(pack.manifest)); error.isError())
        return installFailure(manifestPath, error);
    if (!QDir().rename(staging.path(), folder))
        return installFailure(folder, FileError::make(FileErrorNumber::PermissionDenied, folder));
    staging.setAutoRemove(false);
    result.outcome = PackInstall::Installed;
    result.folder = folder;
    result.manifest = pack.manifest;
    return result;
}

} // namespace brumlo
