// SPDX-License-Identifier: MIT
#include "plainopen.h"

#include "safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

namespace {

// Far more links than any chain a person makes; the kernel's own limit is 40.
constexpr int MostLinks = 40;

FileError openFailure(int code, const QString &path)
{
    // A socket, or a device with nothing behind it.
    if (code == ENXIO || code == ENODEV)
        return FileError::make(FileErrorNumber::PathAccess, path);
    return errorFromErrno(code, path);
}

FileError notPlain(const QString &path)
{
    return FileError::make(FileErrorNumber::PathAccess,
                           path + QStringLiteral(": ")
                               + QCoreApplication::translate("brumlo::FileError", "не обычный файл"));
}

FileError foreignFile(const QString &path, uid_t owner)
{
    return FileError::make(FileErrorNumber::PathAccess,
                           QCoreApplication::translate("brumlo::FileError", "%1 — файл другого пользователя (%2)")
                               .arg(QDir::toNativeSeparators(path), userNameOf(owner)));
}

// This user always passes. The folder's owner passes only where the rule admits it, and uid_t(-1),
// the mark of a folder that could not be looked up, never matches, so a failed lookup narrows the
// rule instead of widening it.
bool allowedOwner(uid_t owner, uid_t folderOwner, bool folderOwnerToo)
{
    return owner == ::geteuid() || (folderOwnerToo && owner == folderOwner && folderOwner != uid_t(-1));
}

} // namespace

FileError linkRefusal(const QString &link, uid_t maker)
{
    return FileError::make(FileErrorNumber::PermissionDenied,
                           QCoreApplication::translate("brumlo::FileError",
                                                       "%1 — ссылка, которую сделал другой пользователь (%2); по "
                                                       "чужой ссылке файл не открывается, чтобы тебе не подсунули "
                                                       "чужой файл")
                               .arg(QDir::toNativeSeparators(link), userNameOf(maker)));
}

QString userNameOf(uid_t uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[1024];
    // A missing entry, a lookup error and an entry too long for the buffer all fall through to the
    // number.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// absolutePath() drops the last component before stat, so a link is judged by the folder it lies
// in, not by the folder of its target.
uid_t folderOwnerOf(const QString &path)
{
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0)
        return uid_t(-1);
    return folder.st_uid;
}

FileError openPlainForReading(QFile &file, LinkRule links, OwnerRule owners, uid_t *owner)
{
    const QString path = file.fileName();
    QString current = path;
    int fd = -1;
    // hops counts the links already followed: with MostLinks at 40 the fortieth link is still
    // followed and the forty-first is refused, which also ends a circle of links.
    for (int hops = 0;; ++hops) {
        // Never following the last part of the name: a link is looked at, and followed only by hand, so
        // that one swapped in after the look is refused by the open itself.
        fd = ::open(QFile::encodeName(current).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0)
            break;
        // Saved at once, because the lstat below may overwrite errno.
        const int code = errno;
        struct stat link {};
        // ELOOP alone does not prove that the last component is a link, so lstat has to confirm
        // it. Errors name the path asked for, not the link reached.
        if (code != ELOOP || ::lstat(QFile::encodeName(current).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return openFailure(code, path);
        if (links == LinkRule::None || hops >= MostLinks)
            return notPlain(path);
        // Checked anew at every hop, against the folder of the link now in hand.
        if (!allowedOwner(link.st_uid, folderOwnerOf(current), links == LinkRule::PlayerOrFolderOwner))
            return linkRefusal(current, link.st_uid);
        const QString target = QFile::symLinkTarget(current);
        if (target.isEmpty())
            return notPlain(path);
        // symLinkTarget gives an absolute path, so a relative link still resolves from its own
        // folder on the next round.
        current = target;
    }

    struct stat opened {};
    // fstat asks the open descriptor, not the name, so the answer holds for the very file that
    // will be read.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return notPlain(path);
    }
    // The folder is that of current, where the chain of links ended, not that of the path asked
    // for.
    if (owners != OwnerRule::Anyone
        && !allowedOwner(opened.st_uid, folderOwnerOf(current), owners == OwnerRule::PlayerOrFolderOwner)) {
        ::close(fd);
        return foreignFile(path, opened.st_uid);
    }
    // A regular file never blocks a read; the flag goes so that reads are plain ones.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From a successful open on, file owns the descriptor and closes it; until then each way out
    // has to close it here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileError::make(FileErrorNumber::DeviceIo, path);
    }
    // Written on success only; after a refusal the caller's variable keeps its old value.
    if (owner)
        *owner = opened.st_uid;
    return {};
}

} // namespace brumlo
