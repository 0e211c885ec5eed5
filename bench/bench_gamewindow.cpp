// SPDX-License-Identifier: MIT
// The game window's handlers through their whole chains, each iteration timed against one 60 Hz frame:
// an arrow key that moves, an arrow key into a wall, and a level load. Each is timed alone and together
// with the paint it schedules, which the event loop would run right after it.
#include "benchboards.h"
#include "benchevents.h"
#include "benchsummary.h"

#include "board.h"
#include "gamewindow.h"
#include "keycodes.h"
#include "levelfile.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using brumlo::bench::runEvents;

using namespace brumlo;
using Clock = std::chrono::steady_clock;

// The long serpentine maze as Level1: the start (1, 1) has open floor below it and a wall to its right.
QByteArray serpentineLevel()
{
    const Board board = bench::serpentineBoard();
    const LevelRecord record{RunTime{1, 12, 4}, QStringLiteral("Игрок")};
    return levelFileBytes(board.Cells, QStringLiteral("Змейка"), &record);
}

const QDir &levelFolder()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        QFile level(dir.filePath(QStringLiteral("Level1")));
        level.open(QIODevice::WriteOnly);
        level.write(serpentineLevel());
        QFile second(dir.filePath(QStringLiteral("Level2")));
        second.open(QIODevice::WriteOnly);
        second.write(serpentineLevel());
        return true;
    }();
    static const QDir folder(dir.path());
    Q_UNUSED(written);
    return folder;
}

// The title splash of a level load waits 500 ms and shrinks away in 24 ticks of 40 ms.
constexpr int SplashOverMs = 500 + 25 * 40 + 100;

enum class Splash { Over, Showing };

// A started, shown game window on Level1, the avatar on its start cell.
struct StartedGame
{
    ScriptedPrompts prompts;
    std::unique_ptr<GameWindow> window;

    explicit StartedGame(Splash splash)
    {
        prompts.inputAnswers = {QStringLiteral("Игрок")};
        window = std::make_unique<GameWindow>(prompts, levelFolder());
        window->Form_Load();
        window->show();
        runEvents(splash == Splash::Over ? SplashOverMs : 20);
        prompts.calls.clear();
    }
};

double elapsedNs(Clock::time_point from, Clock::time_point to)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count());
}

// Times action alone and action followed by the paint it scheduled: the window's pending update request
// is delivered at once, which paints the dirty region (the sprites' old and new places after a move, the
// whole window after a board repaint) into the backing store and flushes it to the platform. check runs
// untimed after each iteration and names what went wrong, if anything.
template<typename Action, typename Check>
void timeHandler(benchmark::State &state, const std::string &name, StartedGame &game, Action action, Check check,
                 const std::function<void()> &prepare = {})
{
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            prepare();
            game.prompts.calls.clear();
            state.ResumeTiming();
        }
        const Clock::time_point start = Clock::now();
        action();
        const Clock::time_point handled = Clock::now();
        QApplication::sendPostedEvents(game.window.get(), QEvent::UpdateRequest);
        const Clock::time_point painted = Clock::now();

        state.PauseTiming();
        bench::addFrameSample(name, elapsedNs(start, handled));
        bench::addFrameSample(name + " + paint", elapsedNs(start, painted));
        if (const char *fault = check()) {
            state.SkipWithError(fault);
            state.ResumeTiming();
            break;
        }
        game.prompts.calls.clear();
        // Whatever else the handler posted (timer ticks, layout requests) is dealt with outside the timing.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

constexpr int IterationsPerRepetition = 1000;

// Down from the start cell onto open floor, then Up back onto the start: each key moves, runs the
// position chain and the cell check, and places the sprites. The title splash is over, as in most play.
void BM_key_move(benchmark::State &state)
{
    StartedGame game(Splash::Over);
    int keys = 0;
    timeHandler(state, "arrow key, move", game,
        [&] { game.window->Picture1_KeyDown(keys++ % 2 == 0 ? VirtualKey::Down : VirtualKey::Up); },
        [&]() -> const char * { return game.prompts.beeps() == 0 ? nullptr : "a move hit a wall"; });
}
BENCHMARK(BM_key_move)->Iterations(IterationsPerRepetition)->Unit(benchmark::kMicrosecond);

const char *wallHitFault(const StartedGame &game)
{
    return game.prompts.beeps() == 1 && game.window->session().player().ClockTenths == 0 && game.window->session().player().MoveLock == 0
               ? nullptr : "the wall hit did not return to the start";
}

// Right from the start cell into the wall: beep, back to the start, clock reset, board cleared and
// painted again. The title splash is over.
void BM_key_wallHit(benchmark::State &state)
{
    StartedGame game(Splash::Over);
    timeHandler(state, "arrow key, wall hit", game,
        [&] { game.window->Picture1_KeyDown(VirtualKey::Right); },
        [&] { return wallHitFault(game); });
}
BENCHMARK(BM_key_wallHit)->Iterations(IterationsPerRepetition)->Unit(benchmark::kMicrosecond);

// The same wall hit within the first half second after a level load, while the title stands large over
// the board: the level is loaded again, untimed, before each key.
void BM_key_wallHit_duringSplash(benchmark::State &state)
{
    StartedGame game(Splash::Showing);
    timeHandler(state, "arrow key, wall hit, title splash showing", game,
        [&] { game.window->Picture1_KeyDown(VirtualKey::Right); },
        [&] { return wallHitFault(game); },
        [&] {
            game.window->LoadLevel(1);
            QApplication::processEvents();
        });
}
BENCHMARK(BM_key_wallHit_duringSplash)->Iterations(IterationsPerRepetition)->Unit(benchmark::kMicrosecond);

// The whole level load: clearing, reading the file from disk, painting, placing the avatar, resetting
// the clock, the panel and the title splash.
void BM_loadLevel(benchmark::State &state)
{
    StartedGame game(Splash::Over);
    timeHandler(state, "level load", game,
        [&] { game.window->LoadLevel(1); },
        [&]() -> const char * {
            return game.window->session().LevelTitle == QStringLiteral("Змейка") && game.prompts.calls.isEmpty()
                       ? nullptr : "the level did not load cleanly";
        });
}
BENCHMARK(BM_loadLevel)->Iterations(IterationsPerRepetition)->Unit(benchmark::kMicrosecond);

constexpr double FrameAim = 0.05;
const bool aims = bench::addFrameAim("arrow key, move", FrameAim)
                  && bench::addFrameAim("arrow key, move + paint", FrameAim)
                  && bench::addFrameAim("arrow key, wall hit", FrameAim)
                  && bench::addFrameAim("arrow key, wall hit + paint", FrameAim)
                  && bench::addFrameAim("arrow key, wall hit, title splash showing", FrameAim)
                  && bench::addFrameAim("arrow key, wall hit, title splash showing + paint", FrameAim)
                  && bench::addFrameAim("level load", FrameAim)
                  && bench::addFrameAim("level load + paint", FrameAim);

} // namespace
