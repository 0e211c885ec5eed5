// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "plainopen.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

FileError errorFromErrno(int code, const QString &path)
{
    switch (code) {
    case ENOENT: return FileError::make(FileErrorNumber::FileNotFound, path);
    case EACCES:
    case EPERM:
    case EROFS: return FileError::make(FileErrorNumber::PermissionDenied, path);
    case ENOSPC:
    case EDQUOT: return FileError::make(FileErrorNumber::DiskFull, path);
    case ENAMETOOLONG: return FileError::make(FileErrorNumber::BadFileName, path);
    case EISDIR:
    case ENOTDIR:
    case ELOOP: return FileError::make(FileErrorNumber::PathAccess, path);
    case EFBIG:
        return FileError::make(FileErrorNumber::DeviceIo,
                               path + QStringLiteral(": ")
                                   + QCoreApplication::translate("brumlo::FileError",
                                                                 "файл больше разрешённого размера"));
    default: return FileError::make(FileErrorNumber::DeviceIo, path);
    }
}

namespace {

// The longest name most file systems take, in bytes.
constexpr int NameMax = 255;
// Room for the key in ".brumlo-tmp.KEY.XXXXXX" and in ".brumlo-lock.KEY.rmlock.rmlock": QLockFile breaks a
// stale lock under the lock "NAME.rmlock", and a stale one of those under its own.
constexpr int KeyMax = std::min(NameMax - int(sizeof(TemporaryPrefix) - 1) - 1 - TemporarySuffixLength,
                                NameMax - int(sizeof(".brumlo-lock.") - 1) - 2 * int(sizeof(".rmlock") - 1));

bool isSuffixCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isSmall(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

FileError openForReading(QFile &file)
{
    return openPlainForReading(file, LinkRule::PlayerOrFolderOwner, OwnerRule::Anyone);
}

QString fileKey(const QString &fileName)
{
    const QByteArray encoded = QFile::encodeName(fileName);
    if (encoded.size() <= KeyMax)
        return fileName;
    const QByteArray digest = QCryptographicHash::hash(encoded, QCryptographicHash::Sha1).toHex().left(8);
    const int room = KeyMax - 1 - int(digest.size());
    QString head;
    for (qsizetype i = 0; i < fileName.size();) {
        // Whole characters only, a surrogate pair with its partner.
        const qsizetype length = fileName.at(i).isHighSurrogate() && i + 1 < fileName.size() ? 2 : 1;
        const QString next = fileName.mid(i, length);
        if (QFile::encodeName(head + next).size() > room)
            break;
        head += next;
        i += length;
    }
    return head + QLatin1Char('~') + QString::fromLatin1(digest);
}

QString temporaryFileTemplate(const QString &targetName)
{
    return QLatin1String(TemporaryPrefix) + fileKey(targetName) + QLatin1Char('.')
           + QString(TemporarySuffixLength, QLatin1Char('X'));
}

QString temporaryFileKey(const QString &temporaryName)
{
    const qsizetype prefix = qsizetype(qstrlen(TemporaryPrefix));
    const qsizetype dot = temporaryName.size() - TemporarySuffixLength - 1;
    if (!temporaryName.startsWith(QLatin1String(TemporaryPrefix)) || dot <= prefix
        || temporaryName.at(dot) != QLatin1Char('.'))
        return {};
    for (qsizetype i = dot + 1; i < temporaryName.size(); ++i) {
        if (!isSuffixCharacter(temporaryName.at(i)))
            return {};
    }
    return temporaryName.mid(prefix, dot - prefix);
}

namespace {

// Whether the link at path (looked at without following it) may be followed, and its owner.
bool linkMayBeFollowed(const QString &path, uid_t &owner)
{
    struct stat link {};
    if (::lstat(QFile::encodeName(path).constData(), &link) != 0)
        return true;
    owner = link.st_uid;
    if (link.st_uid == ::geteuid())
        return true;
    struct stat folder {};
    const QString folderPath = QFileInfo(path).absolutePath();
    return ::stat(QFile::encodeName(folderPath).constData(), &folder) == 0 && folder.st_uid == link.st_uid;
}

// Follows the chain through the links that may be followed; foreign, when given, names the first one that
// may not, with its owner.
QString followChain(const QString &path, QString *foreign, uid_t *foreignOwner)
{
    QFileInfo existing(path);
    int depth = 128;
    while (--depth && existing.isSymLink()) {
        uid_t owner = 0;
        if (!linkMayBeFollowed(existing.filePath(), owner)) {
            if (foreign)
                *foreign = existing.filePath();
            if (foreignOwner)
                *foreignOwner = owner;
            return existing.filePath();
        }
        existing.setFile(existing.symLinkTarget());
    }
    return depth > 0 ? existing.filePath() : path;
}

} // namespace

FileError foreignLinkRefusal(const QString &path)
{
    QString foreign;
    uid_t owner = 0;
    followChain(path, &foreign, &owner);
    if (foreign.isEmpty())
        return {};
    return linkRefusal(foreign, owner);
}

bool isShortenedKey(const QString &key)
{
    // The key fills the room for it to within the bytes of one character.
    const qsizetype tilde = key.size() - 9;
    if (tilde <= 0 || key.at(tilde) != QLatin1Char('~'))
        return false;
    const QStringView digest = QStringView(key).sliced(tilde + 1);
    const bool hex = std::all_of(digest.begin(), digest.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
    const qsizetype bytes = QFile::encodeName(key).size();
    return hex && bytes <= KeyMax && bytes > KeyMax - 4;
}

bool isTemporaryName(const QString &name)
{
    if (temporaryFileKey(name).isEmpty())
        return false;
    const QByteArray suffix = name.last(TemporarySuffixLength).toLatin1();
    return std::any_of(suffix.begin(), suffix.end(), isCapital) && std::any_of(suffix.begin(), suffix.end(), isSmall)
           && std::any_of(suffix.begin(), suffix.end(), isDigit);
}

QString resolvedTarget(const QString &path)
{
    return followChain(path, nullptr, nullptr);
}

bool mayWrite(const QString &path)
{
    // For the effective user, as the open of a plain write checks it.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

bool folderTakesNewFiles(const QString &folder)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(folder);
    return ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0222)
           && ::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

namespace {

// The error of a failed step; a missing file is "not found" only when the folder itself is gone, so that
// a caller never takes a vanished temporary file for a vanished folder.
FileError failure(int code, const QString &path, const QString &folder)
{
    if (code == ENOENT && QFileInfo(folder).isDir())
        return FileError::make(FileErrorNumber::PathAccess, path);
    return errorFromErrno(code, path);
}

// New files get what the umask allows of rw-rw-rw-; a replaced file keeps its mode, and its owner and group
// as far as this user may give them (root always; another user keeps at least a group of its own).
void takeOverMode(int fd, const struct stat *old)
{
    if (old) {
        if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            && ::fchown(fd, old->st_uid, old->st_gid) != 0 && ::fchown(fd, uid_t(-1), old->st_gid) != 0) {
            // Neither may be given: the file is this user's, in this user's group, as a new file would be.
        }
        // After the owner: changing it may drop the set-id bits.
        ::fchmod(fd, old->st_mode & 07777);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

bool writeAllAt(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

// Up to size bytes from the file's beginning, however few each read gives (network and FUSE file
// systems may give less than asked); fewer only at the file's end or when it cannot be read.
QByteArray readHead(int fd, qint64 size)
{
    QByteArray old(size, '\0');
    qint64 have = 0;
    while (have < size) {
        const ssize_t got = ::pread(fd, old.data() + have, size_t(size - have), off_t(have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += got;
    }
    old.truncate(have);
    return old;
}

// Waits for the lock on the open file, polling, for at most waitMs.
bool lockOpenFile(int fd, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true; // a file system without these locks: no program can hold one there either
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

// The file in the folder, opened for writing without following a link or blocking on a pipe, and checked
// to be a regular file (of this user's, when own) before anything is written.
int openForUpdate(int dirfd, const QByteArray &name, bool own, int &code)
{
    int fd = ::openat(dirfd, name.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(dirfd, name.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        code = errno;
        return -1;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || (own && now.st_uid != ::geteuid())) {
        code = S_ISREG(now.st_mode) ? EACCES : EISDIR;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Never emptied first: the bytes that differ from the old ones are written over them, and only then is the
// file cut to the new length. A level rewritten by the game keeps its grid and title, so a kill halfway can
// touch only its record line.
bool writeOverOpenFile(int fd, const QByteArray &bytes)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    const QByteArray old = readHead(fd, bytes.size());
    qint64 same = 0;
    while (same < old.size() && old.at(same) == bytes.at(same))
        ++same;
    errno = 0;
    if (!writeAllAt(fd, bytes.constData() + same, bytes.size() - same, same))
        return false;
    if (now.st_size > bytes.size() && ::ftruncate(fd, off_t(bytes.size())) != 0)
        return false;
    ::fdatasync(fd);
    return true;
}

FileError writeInPlace(int dirfd, const QByteArray &name, bool own, const QByteArray &bytes, const QString &shown,
                       const QString &folder)
{
    int code = 0;
    const int fd = openForUpdate(dirfd, name, own, code);
    if (fd < 0)
        return failure(code, shown, folder);
    if (!lockOpenFile(fd, InPlaceLockWaitMs)) {
        ::close(fd);
        return FileError::make(FileErrorNumber::PermissionDenied,
                               QCoreApplication::translate("brumlo::FileError", "файл занят другой программой: ")
                                   + shown);
    }
    if (!writeOverOpenFile(fd, bytes)) {
        code = errno ? errno : EIO;
        ::close(fd);
        return failure(code, shown, folder);
    }
    if (::close(fd) != 0)
        return failure(errno, shown, folder);
    return {};
}


// Six letters and digits with at least one capital, one small letter and one digit, so that the start-up
// clean-up can tell them from a word a person put there (".brumlo-tmp.Level1.backup").
QByteArray newSuffix()
{
    static const char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QByteArray suffix(TemporarySuffixLength, Qt::Uninitialized);
        for (char &c : suffix)
            c = characters[QRandomGenerator::system()->bounded(int(sizeof characters - 1))];
        if (std::any_of(suffix.begin(), suffix.end(), isCapital) && std::any_of(suffix.begin(), suffix.end(), isSmall)
            && std::any_of(suffix.begin(), suffix.end(), isDigit))
            return suffix;
    }
}

// The write of the file name in the folder, the target of any link already chosen by the caller: the file
// in the folder's place is never followed if it is a link.
FileError writeInFolder(const QString &folder, const QString &fileName, const QByteArray &bytes, bool own,
                        const QString &shown, WriteWay *way)
{
    if (way)
        *way = WriteWay::Replaced;
    const OpenFolder dir(folder);
    if (dir.fd < 0)
        return errno == ENOENT ? FileError::make(FileErrorNumber::FileNotFound, folder)
                               : failure(errno, shown, folder);
    const QByteArray name = QFile::encodeName(fileName);
    if (name.size() > NameMax)
        return FileError::make(FileErrorNumber::BadFileName, shown);
    struct stat old {};
    const bool present = ::fstatat(dir.fd, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // Another user's link in the place of a file of the programs' own is replaced, never followed; any other
    // link here is one the caller could not follow to its end.
    const bool link = present && S_ISLNK(old.st_mode);
    if (link && !own)
        return FileError::make(FileErrorNumber::PathAccess, shown);
    const bool exists = present && !link;
    if (exists && !S_ISREG(old.st_mode))
        return FileError::make(FileErrorNumber::PathAccess, shown);
    if (exists && own && old.st_uid != ::geteuid())
        return FileError::make(FileErrorNumber::PermissionDenied, shown);
    // Only what a plain write of the file would be allowed: the rename behind the all-or-nothing save
    // would otherwise replace a file the user may not write.
    if (exists && ::faccessat(dir.fd, name.constData(), W_OK, AT_EACCESS) != 0)
        return FileError::make(FileErrorNumber::PermissionDenied, shown);

    if (!folderTakesNewFiles(folder)) {
        // No temporary file can be made beside it, yet the file itself may be written: the plain write
        // keeps the result, where refusing would lose it.
        if (exists) {
            if (way)
                *way = WriteWay::InPlace;
            return writeInPlace(dir.fd, name, own, bytes, shown, folder);
        }
        return FileError::make(FileErrorNumber::PermissionDenied, folder);
    }

    // QSaveFile cannot be given a name for its temporary file, and its own names (Level1.rIMBIq) match
    // Level*; so the temporary file is made here, in the open folder and never through a link, and renamed
    // over the target with renameat(2), which replaces a link rather than its target.
    const QByteArray stem = QFile::encodeName(QLatin1String(TemporaryPrefix) + fileKey(fileName)) + '.';
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = stem + newSuffix();
        fd = ::openat(dir.fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return failure(errno, shown, folder);
    }
    if (fd < 0)
        return failure(EEXIST, shown, folder);
    const auto fail = [&](int code) {
        ::close(fd);
        ::unlinkat(dir.fd, temporary.constData(), 0);
        return failure(code ? code : EIO, shown, folder);
    };
    takeOverMode(fd, exists ? &old : nullptr);
    errno = 0;
    if (!writeAllAt(fd, bytes.constData(), bytes.size(), 0))
        return fail(errno);
    // On the disk before it takes the target's name, so that no crash leaves a short level behind.
    ::fdatasync(fd);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlinkat(dir.fd, temporary.constData(), 0);
        return failure(code ? code : EIO, shown, folder);
    }
    errno = 0;
    if (::renameat(dir.fd, temporary.constData(), dir.fd, name.constData()) != 0) {
        const int code = errno;
        ::unlinkat(dir.fd, temporary.constData(), 0);
        return failure(code ? code : EIO, shown, folder);
    }
    return {};
}

} // namespace

FileError writeFileWhole(const QString &path, const QByteArray &bytes, WriteWay *way)
{
    if (way)
        *way = WriteWay::Replaced;
    if (const FileError refusal = foreignLinkRefusal(path); refusal.isError())
        return refusal;
    const QString target = resolvedTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // A link whose file would lie in a folder that is not there: said so, not taken for a name that
        // the person could choose again.
        if (target != path || QFileInfo(path).isSymLink())
            return FileError::make(FileErrorNumber::PathAccess,
                                   QCoreApplication::translate("brumlo::FileError",
                                                               "%1 — ссылка на %2, а папки %3 нет")
                                       .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target),
                                            QDir::toNativeSeparators(folder)));
        return FileError::make(FileErrorNumber::FileNotFound, folder);
    }
    return writeInFolder(folder, targetInfo.fileName(), bytes, false, path, way);
}

FileError writeOwnFile(const QString &path, const QByteArray &bytes, WriteWay *way)
{
    const QFileInfo info(path);
    return writeInFolder(info.absolutePath(), info.fileName(), bytes, true, path, way);
}

FileError openOwnForReading(QFile &file)
{
    const FileError error = openPlainForReading(file, LinkRule::None, OwnerRule::PlayerOnly);
    if (error.isError() && error.number != FileErrorNumber::FileNotFound)
        return FileError::make(FileErrorNumber::PathAccess, file.fileName());
    return error;
}

FileError updateInPlace(const QString &path, int lockWaitMs,
                        const std::function<std::optional<QByteArray>(const QByteArray &)> &decide, bool *busy,
                        const std::function<void()> &written)
{
    if (busy)
        *busy = false;
    if (const FileError refusal = foreignLinkRefusal(path); refusal.isError())
        return refusal;
    const QFileInfo target(resolvedTarget(path));
    const QString folder = target.absolutePath();
    const OpenFolder dir(folder);
    if (dir.fd < 0)
        return errno == ENOENT ? FileError::make(FileErrorNumber::FileNotFound, folder) : failure(errno, path, folder);
    int code = 0;
    const int fd = openForUpdate(dir.fd, QFile::encodeName(target.fileName()), false, code);
    if (fd < 0)
        return code == ENOENT ? FileError::make(FileErrorNumber::FileNotFound, path) : failure(code, path, folder);
    const auto done = [&](FileError error) {
        ::close(fd);
        return error;
    };
    if (!lockOpenFile(fd, lockWaitMs)) {
        if (busy)
            *busy = true;
        return done({});
    }
    // What the file holds now, under the lock; a file no level reader would take whole is read only so far.
    constexpr qint64 MostBytes = 4 * 1024 * 1024;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return done(failure(errno, path, folder));
    const QByteArray current = readHead(fd, std::min<qint64>(now.st_size, MostBytes));
    const std::optional<QByteArray> bytes = decide(current);
    if (!bytes)
        return done({});
    if (!writeOverOpenFile(fd, *bytes))
        return done(failure(errno ? errno : EIO, path, folder));
    if (written)
        written();
    if (::close(fd) != 0)
        return failure(errno, path, folder);
    return {};
}

OpenFolder::OpenFolder(const QString &path)
    : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

OpenFolder::~OpenFolder()
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace brumlo
