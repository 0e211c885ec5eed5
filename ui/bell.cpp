// SPDX-License-Identifier: MIT
#include "bell.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace brumlo {

struct Bell::Shared
{
    std::mutex mutex;
    std::condition_variable wake;  // a ring, or the bell going away
    std::condition_variable ended; // the thread has let go of the sound
    bool pending = false;
    bool stopping = false;
    bool finished = false;
    bool silent = false; // the sound could not be made ready: rings go straight to the fallback
    std::unique_ptr<Sound> sound;
    std::function<void()> fallback;
    QObject *home = nullptr; // lives on the thread that made the bell; null once the bell is going
};

namespace {

// The bell's thread: makes the sound ready at the first ring, then plays one bell per wake-up.
void serve(std::shared_ptr<Bell::Shared> shared)
{
    std::unique_lock lock(shared->mutex);
    bool opened = false;
    bool ready = false;
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->pending || shared->stopping; });
        if (shared->stopping)
            break;
        shared->pending = false;
        lock.unlock();
        if (!opened) {
            opened = true;
            ready = shared->sound->open();
        }
        lock.lock();
        // A bell that went away while the sound was made ready rings no more.
        if (shared->stopping)
            break;
        lock.unlock();
        const bool sounded = ready && shared->sound->play();
        lock.lock();
        if (!ready)
            shared->silent = true;
        if (!sounded && shared->home)
            QMetaObject::invokeMethod(shared->home, shared->fallback, Qt::QueuedConnection);
    }
    std::unique_ptr<Bell::Sound> sound = std::move(shared->sound);
    lock.unlock();
    sound.reset();
    lock.lock();
    shared->finished = true;
    shared->ended.notify_all();
}

} // namespace

Bell::Bell(std::unique_ptr<Sound> sound, std::function<void()> fallback)
    : m_shared(std::make_shared<Shared>())
    , m_home(std::make_unique<QObject>())
{
    m_shared->sound = std::move(sound);
    m_shared->fallback = std::move(fallback);
    m_shared->home = m_home.get();
}

Bell::~Bell()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->stopping = true;
    m_shared->home = nullptr;
    m_shared->wake.notify_all();
    if (!m_thread.joinable())
        return;
    // A sound server that does not answer must not keep the program from ending: after a second the
    // thread is left to finish on its own, with its share of the state.
    const bool done = m_shared->ended.wait_for(lock, std::chrono::seconds(1), [&] { return m_shared->finished; });
    lock.unlock();
    if (done)
        m_thread.join();
    else
        m_thread.detach();
}

void Bell::ring()
{
    std::unique_lock lock(m_shared->mutex);
    if (m_shared->silent) {
        lock.unlock();
        m_shared->fallback();
        return;
    }
    m_shared->pending = true;
    if (!m_thread.joinable())
        m_thread = std::thread(serve, m_shared);
    m_shared->wake.notify_one();
}

namespace {

// libcanberra's C interface, declared here for the five calls made, as the library is opened by name at
// run time. Its interface number 0 has kept these since 2008.
struct ca_context;
using CreateCall = int (*)(ca_context **);
using DestroyCall = int (*)(ca_context *);
using OpenCall = int (*)(ca_context *);
using ChangePropsCall = int (*)(ca_context *, ...);
using PlayCall = int (*)(ca_context *, std::uint32_t, ...);
constexpr int CanberraSuccess = 0;

class SoundThemeBell : public Bell::Sound
{
public:
    SoundThemeBell(QString name, QString id)
        : m_name(name.toUtf8())
        , m_id(id.toUtf8())
    {
    }

    ~SoundThemeBell() override
    {
        // The library stays loaded: its sound server connection may have threads of its own.
        if (m_context)
            m_destroy(m_context);
    }

    bool open() override
    {
        void *library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        auto create = reinterpret_cast<CreateCall>(dlsym(library, "ca_context_create"));
        m_destroy = reinterpret_cast<DestroyCall>(dlsym(library, "ca_context_destroy"));
        auto openContext = reinterpret_cast<OpenCall>(dlsym(library, "ca_context_open"));
        auto changeProps = reinterpret_cast<ChangePropsCall>(dlsym(library, "ca_context_change_props"));
        m_play = reinterpret_cast<PlayCall>(dlsym(library, "ca_context_play"));
        if (!create || !m_destroy || !openContext || !changeProps || !m_play)
            return false;
        if (create(&m_context) != CanberraSuccess) {
            m_context = nullptr;
            return false;
        }
        // The sound server shows the program by these.
        changeProps(m_context, "application.name", m_name.constData(), "application.id", m_id.constData(),
                    static_cast<const char *>(nullptr));
        return openContext(m_context) == CanberraSuccess;
    }

    bool play() override
    {
        // Kept in the sound server's cache: a wall is hit again and again.
        return m_play(m_context, 0, "event.id", "bell", "event.description", "Bell", "canberra.cache-control",
                      "permanent", static_cast<const char *>(nullptr))
            == CanberraSuccess;
    }

private:
    QByteArray m_name;
    QByteArray m_id;
    ca_context *m_context = nullptr;
    DestroyCall m_destroy = nullptr;
    PlayCall m_play = nullptr;
};

} // namespace

std::unique_ptr<Bell::Sound> soundThemeBell(const QString &applicationName, const QString &applicationId)
{
    return std::make_unique<SoundThemeBell>(applicationName, applicationId);
}

} // namespace brumlo
