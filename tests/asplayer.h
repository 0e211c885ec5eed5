// SPDX-License-Identifier: MIT
// asplayer.h: a test's scope run as an unprivileged player when the tests run as root.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brumlo {

// Runs its scope as the unprivileged user "nobody" when the tests run as root, so that permission bits
// hold as they do for a player (root may write every file): the folder, with all in it, is given to that
// user first and taken back after. Nothing changes for a test run by a plain user.
class AsPlayer
{
public:
    static constexpr uid_t Nobody = 65534;

    explicit AsPlayer(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        if (::geteuid() != 0)
            return;
        m_switched = handOver(Nobody) && ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0;
    }
    ~AsPlayer() { back(); }
    AsPlayer(const AsPlayer &) = delete;
    AsPlayer &operator=(const AsPlayer &) = delete;

    // False when root could not become the player.
    bool ok() const { return m_switched || ::geteuid() != 0; }
    void back()
    {
        if (!m_switched)
            return;
        m_switched = false;
        if (::seteuid(0) == 0 && ::setegid(0) == 0)
            handOver(0);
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

    static inline uid_t s_owner = 0;
    QByteArray m_folder;
    bool m_switched = false;
};

} // namespace brumlo
