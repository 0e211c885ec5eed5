// SPDX-License-Identifier: MIT
// canberrastandin.cpp: a stand-in for libcanberra.so.0, built by the tests and found before the system's
// through LD_LIBRARY_PATH. It keeps a log of the calls the bell makes, with the properties passed, and
// answers as the test tells it: a call may fail, and a play may hang until it is let go.
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

struct ca_context
{
    int unused = 0;
};

namespace {

constexpr int Success = 0;
constexpr int Failure = -1; // CA_ERROR_NOTSUPPORTED: any negative answer is a failure

struct State
{
    std::mutex mutex;
    std::condition_variable released;
    std::string log;     // one line a call
    std::string failing; // the names of the calls that fail, each followed by a space
    bool holdPlay = false;
    bool playing = false; // a play is waiting to be let go
};

State &state()
{
    static State *shared = new State; // never destroyed: a bell's thread may still call after main ends
    return *shared;
}

bool fails(const char *call)
{
    return state().failing.find(std::string(call) + ' ') != std::string::npos;
}

// The property list of a call, NULL-ended pairs of names and values.
std::string properties(va_list list)
{
    std::string text;
    while (const char *name = va_arg(list, const char *)) {
        const char *value = va_arg(list, const char *);
        text += ' ';
        text += name;
        text += '=';
        text += value ? value : "(null)";
    }
    return text;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int ca_context_create(ca_context **context)
{
    std::lock_guard lock(state().mutex);
    state().log += "create\n";
    if (fails("create"))
        return Failure;
    *context = new ca_context;
    return Success;
}

__attribute__((visibility("default"))) int ca_context_destroy(ca_context *context)
{
    std::lock_guard lock(state().mutex);
    state().log += context ? "destroy\n" : "destroy of nothing\n";
    delete context;
    return Success;
}

__attribute__((visibility("default"))) int ca_context_open(ca_context *)
{
    std::lock_guard lock(state().mutex);
    state().log += "open\n";
    return fails("open") ? Failure : Success;
}

__attribute__((visibility("default"))) int ca_context_change_props(ca_context *context, ...)
{
    va_list list;
    va_start(list, context);
    const std::string text = properties(list);
    va_end(list);
    std::lock_guard lock(state().mutex);
    state().log += "props" + text + "\n";
    return fails("props") ? Failure : Success;
}

__attribute__((visibility("default"))) int ca_context_play(ca_context *, std::uint32_t id, ...)
{
    va_list list;
    va_start(list, id);
    const std::string text = properties(list);
    va_end(list);
    std::unique_lock lock(state().mutex);
    state().log += "play " + std::to_string(id) + text + "\n";
    state().playing = true;
    state().released.wait(lock, [] { return !state().holdPlay; });
    state().playing = false;
    return fails("play") ? Failure : Success;
}

// The test's side. The names of failing calls: create, open, props, play, separated by spaces.
__attribute__((visibility("default"))) void standin_canberra_reset(const char *failing, int holdPlay)
{
    std::lock_guard lock(state().mutex);
    state().log.clear();
    state().failing = std::string(failing) + ' ';
    state().holdPlay = holdPlay != 0;
    state().released.notify_all();
}

// Lets a held play go, with the calls given failing from then on.
__attribute__((visibility("default"))) void standin_canberra_release(const char *failing)
{
    std::lock_guard lock(state().mutex);
    state().failing = std::string(failing) + ' ';
    state().holdPlay = false;
    state().released.notify_all();
}

// The log so far, to be freed with free().
__attribute__((visibility("default"))) char *standin_canberra_log()
{
    std::lock_guard lock(state().mutex);
    return strdup(state().log.c_str());
}

__attribute__((visibility("default"))) int standin_canberra_playing()
{
    std::lock_guard lock(state().mutex);
    return state().playing ? 1 : 0;
}

} // extern "C"
