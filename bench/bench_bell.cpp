// SPDX-License-Identifier: MIT
// What the beep adds to the handler that asks for it (a wall hit, a finish), each ring timed against one
// 60 Hz frame: the desktop's bell as this machine has it (a sound server, or the fallback where there is
// none), and a sound server that never answers, which must cost the handler no more.
#include "benchsummary.h"

#include "bell.h"

#include <QApplication>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace brumlo;
using Clock = std::chrono::steady_clock;

constexpr int Rings = 1000;

void timeRings(benchmark::State &state, const std::string &name, Bell &bell)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        bell.ring();
        const Clock::time_point rung = Clock::now();
        state.PauseTiming();
        bench::addFrameSample(name,
                              double(std::chrono::duration_cast<std::chrono::nanoseconds>(rung - start).count()));
        // A wall is hit a few times a second at most; the fallback calls are delivered meanwhile.
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
    }
}

void BM_bell_desktop(benchmark::State &state)
{
    Bell bell(soundThemeBell(QStringLiteral("Brumlo"), QStringLiteral("org.brumlo.Brumlo")),
              [] { QApplication::beep(); });
    timeRings(state, "beep, desktop bell", bell);
}
BENCHMARK(BM_bell_desktop)->Iterations(Rings)->Unit(benchmark::kMicrosecond);

// A sound server that takes the connection and never answers.
class HangingSound : public Bell::Sound
{
public:
    explicit HangingSound(std::atomic<bool> &released)
        : m_released(released)
    {
    }
    bool open() override
    {
        while (!m_released)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    }
    bool play() override { return false; }

private:
    std::atomic<bool> &m_released;
};

void BM_bell_hangingServer(benchmark::State &state)
{
    static std::atomic<bool> released = false;
    released = false;
    {
        Bell bell(std::make_unique<HangingSound>(released), [] {});
        timeRings(state, "beep, sound server hanging", bell);
        released = true;
    }
}
BENCHMARK(BM_bell_hangingServer)->Iterations(Rings)->Unit(benchmark::kMicrosecond);

constexpr double FrameAim = 0.05;
const bool aims = bench::addFrameAim("beep, desktop bell", FrameAim)
                  && bench::addFrameAim("beep, sound server hanging", FrameAim);

} // namespace
