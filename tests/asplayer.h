// SPDX-License-Identifier: MIT
// asplayer.h: a test's scope run as an unprivileged player when the tests run as root.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

// Runs its scope as the unprivileged user "nobody" when the tests run as root, so that permission bits
// hold as they do for a player (root may write every file): the folder, with all in it, is given to that
// user first and taken back after. Nothing changes for a test run by a plain user. Root cannot always
// become that user (in a user namespace that maps root alone, uid 65534 does not exist): a test then
// skips, with whyNot() as its reason.
class AsPlayer
{
public:
    static constexpr uid_t Nobody = 65534;

    explicit AsPlayer(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        if (::geteuid() != 0)
            return;
        if (!handOver(Nobody)) {
            m_why = failure("root cannot give the test's files to uid 65534");
            handOver(0);
        } else if (::setegid(Nobody) != 0 || ::seteuid(Nobody) != 0) {
            m_why = failure("root cannot become uid 65534");
            if (::setegid(0) != 0)
                m_why += "; root's group is not back";
            handOver(0);
        } else {
            m_switched = true;
        }
    }
    ~AsPlayer() { back(); }
    AsPlayer(const AsPlayer &) = delete;
    AsPlayer &operator=(const AsPlayer &) = delete;

    // False when root could not become the player.
    bool ok() const { return m_switched || ::geteuid() != 0; }
    // Why not, for the test's skip message.
    const char *whyNot() const { return m_why.constData(); }
    void back()
    {
        if (!m_switched)
            return;
        m_switched = false;
        if (::seteuid(0) == 0 && ::setegid(0) == 0)
            handOver(0);
    }

    // Empty when the tests run as a plain user, or as root that can take on uid and gid 65534 and drop them
    // again; otherwise why not. For tests that switch by hand.
    static QByteArray unavailable()
    {
        if (::geteuid() != 0)
            return {};
        if (::setegid(Nobody) != 0)
            return failure("root cannot take on gid 65534");
        if (::seteuid(Nobody) != 0) {
            QByteArray why = failure("root cannot become uid 65534");
            if (::setegid(0) != 0)
                why += "; root's group is not back";
            return why;
        }
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            return failure("root cannot come back from uid 65534");
        return {};
    }

private:
    bool handOver(uid_t owner)
    {
        s_owner = owner;
        const auto give = [](const char *path, const struct stat *, int, FTW *) {
            return ::lchown(path, s_owner, s_owner);
        };
        return ::nftw(m_folder.constData(), give, 16, FTW_PHYS) == 0;
    }

    static QByteArray failure(const char *what)
    {
        return QByteArray(what) + ": " + std::strerror(errno) + " (a user namespace that maps root alone?)";
    }

    static inline uid_t s_owner = 0;
    QByteArray m_folder;
    QByteArray m_why;
    bool m_switched = false;
};

} // namespace brumlo
