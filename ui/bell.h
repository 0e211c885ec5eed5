// SPDX-License-Identifier: MIT
// bell.h: the beep as a sound the player hears: the desktop's bell from its sound theme, played by a
// thread of its own so that the key handler asking for it never waits on a sound server; the toolkit's
// beep where no sound can be played.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <thread>

class QObject;

namespace brumlo {

class Bell
{
public:
    // Where the sound comes from. Both calls run on the bell's own thread, one at a time.
    class Sound
    {
    public:
        virtual ~Sound() = default;
        // Makes ready to play, once, at the first ring; false when there is no sound to be had.
        virtual bool open() = 0;
        // Starts the bell sound without waiting for its end; false when this ring made no sound.
        virtual bool play() = 0;
    };

    // fallback is called on the thread that rings, or, after a failed play, on the thread that made the
    // bell (through its Qt event loop), whenever a ring makes no sound.
    Bell(std::unique_ptr<Sound> sound, std::function<void()> fallback);
    ~Bell();
    Bell(const Bell &) = delete;
    Bell &operator=(const Bell &) = delete;

    // Returns at once. Rings that come while the sound is still being made ready sound once.
    void ring();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QObject> m_home; // receives the fallback calls of the bell's thread
    std::thread m_thread;            // started at the first ring
};

// The freedesktop sound theme's "bell" event through libcanberra, which is loaded at the first ring, so
// that start-up does not pay for it, and a system without it falls back. The sound server shows the
// program by its name and desktop entry ID.
std::unique_ptr<Bell::Sound> soundThemeBell(const QString &applicationName, const QString &applicationId);

} // namespace brumlo
