// SPDX-License-Identifier: MIT
// The editor's F5, from the key to the trial window painted, against the game's own level load and
// paint of the same board: the board check, the in-memory level, the game's start-up on it and its
// first paint. Once with the trial window built the first time, once with the window kept from an
// earlier trial, each beside the matching work of the game.
#include "benchboards.h"
#include "benchevents.h"
#include "benchsummary.h"

#include "editorwindow.h"
#include "gamewindow.h"
#include "levelfile.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <memory>

namespace {

using brumlo::bench::runEvents;
using brumlo::bench::PaintWatch;

using namespace brumlo;
using Clock = std::chrono::steady_clock;

const QString Title = QStringLiteral("Змейка");
const QString OtherTitle = QStringLiteral("Змейка вторая");

// A folder holding the serpentine maze as Level1, for the editor to load and the game to play, and the
// same board under another title as Level2.
const QDir &mazeFolder()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        QFile level(dir.filePath(QStringLiteral("Level1")));
        level.open(QIODevice::WriteOnly);
        level.write(levelFileBytes(bench::serpentineBoard().Cells, Title));
        QFile other(dir.filePath(QStringLiteral("Level2")));
        other.open(QIODevice::WriteOnly);
        other.write(levelFileBytes(bench::serpentineBoard().Cells, OtherTitle));
        return true;
    }();
    static const QDir folder(dir.path());
    Q_UNUSED(written);
    return folder;
}

// Delivers what the window has asked for until it has painted once more.
void waitForPaint(QWidget &window, PaintWatch &watch)
{
    const int before = watch.paints;
    while (watch.paints == before) {
        QApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        if (watch.paints == before)
            QApplication::processEvents();
    }
}

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// An editor on the maze, loaded from its file as an author would, shown.
struct MazeEditor
{
    ScriptedPrompts prompts;
    std::unique_ptr<EditorWindow> window;

    MazeEditor()
    {
        window = std::make_unique<EditorWindow>(prompts, mazeFolder());
        window->Form_Load();
        prompts.fileAnswers = {FileChoice{false, mazeFolder().filePath(QStringLiteral("Level1"))}};
        window->findChild<QPushButton *>("Command1")->click();
        window->show();
        runEvents(20);
        prompts.calls.clear();
    }

    // The F5 handler, and the trial's first paint after it.
    double timedF5(PaintWatch &watch, bool watchNewTrial)
    {
        const Clock::time_point start = Clock::now();
        window->cmdPlay_Click();
        if (watchNewTrial)
            window->trialWindow()->installEventFilter(&watch);
        waitForPaint(*window->trialWindow(), watch);
        return seconds(start, Clock::now());
    }

    bool trialOk() const
    {
        const GameWindow *trial = window->trialWindow();
        return trial && trial->isVisible() && trial->session().LevelTitle == Title && prompts.calls.isEmpty();
    }
};

// F5 in an editor that has not played before, shown and painted and left waiting for the author a
// moment, as a person's is: the trial window is started and painted (and built, if the editor had
// not built it ahead).
void BM_f5_firstTrial(benchmark::State &state)
{
    for (auto _ : state) {
        MazeEditor editor;
        PaintWatch watch;
        // The watch goes on the trial window as soon as there is one; the paint it waits for is the first.
        const bool builtAhead = editor.window->trialWindow() != nullptr;
        if (builtAhead)
            editor.window->trialWindow()->installEventFilter(&watch);
        const Clock::time_point start = Clock::now();
        editor.window->cmdPlay_Click();
        if (!builtAhead)
            editor.window->trialWindow()->installEventFilter(&watch);
        waitForPaint(*editor.window->trialWindow(), watch);
        state.SetIterationTime(seconds(start, Clock::now()));
        if (!editor.trialOk()) {
            state.SkipWithError("the trial did not open cleanly");
            break;
        }
        editor.window->trialWindow()->removeEventFilter(&watch);
    }
}
BENCHMARK(BM_f5_firstTrial)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

// The game's start on the same board: the window built, started, shown and painted.
void BM_game_start(benchmark::State &state)
{
    for (auto _ : state) {
        ScriptedPrompts prompts;
        prompts.inputAnswers = {QStringLiteral("Игрок")};
        PaintWatch watch;
        const Clock::time_point start = Clock::now();
        auto window = std::make_unique<GameWindow>(prompts, mazeFolder());
        window->installEventFilter(&watch);
        window->Form_Load();
        window->show();
        waitForPaint(*window, watch);
        state.SetIterationTime(seconds(start, Clock::now()));
        if (window->session().LevelTitle != Title) {
            state.SkipWithError("the game did not load the level");
            break;
        }
        window->removeEventFilter(&watch);
    }
}
BENCHMARK(BM_game_start)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

// F5 again after a trial ended: the kept window is started afresh on the board and painted.
void BM_f5_again(benchmark::State &state)
{
    MazeEditor editor;
    PaintWatch watch;
    editor.timedF5(watch, true);
    for (auto _ : state) {
        editor.window->trialWindow()->close();
        runEvents(5);
        state.SetIterationTime(editor.timedF5(watch, false));
        if (!editor.trialOk()) {
            state.SkipWithError("the trial did not open cleanly");
            break;
        }
    }
}
BENCHMARK(BM_f5_again)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// The game's own level load of the same board, from its file, and the paint after it.
void BM_game_loadAndPaint(benchmark::State &state)
{
    ScriptedPrompts prompts;
    prompts.inputAnswers = {QStringLiteral("Игрок")};
    GameWindow window(prompts, mazeFolder());
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.Form_Load();
    window.show();
    runEvents(20);
    prompts.calls.clear();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        window.LoadLevel(1);
        waitForPaint(window, watch);
        state.SetIterationTime(seconds(start, Clock::now()));
        if (window.session().LevelTitle != Title || !prompts.calls.isEmpty()) {
            state.SkipWithError("the level did not load cleanly");
            break;
        }
        runEvents(5);
    }
}
BENCHMARK(BM_game_loadAndPaint)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// The same load and paint, going to the other level each time as a player moving on does: a title
// other than the one just shown, whose splash picture is made anew.
void BM_game_loadOtherAndPaint(benchmark::State &state)
{
    ScriptedPrompts prompts;
    prompts.inputAnswers = {QStringLiteral("Игрок")};
    GameWindow window(prompts, mazeFolder());
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.Form_Load();
    window.show();
    runEvents(20);
    prompts.calls.clear();
    qint16 level = 1;
    for (auto _ : state) {
        level = qint16(3 - level);
        const Clock::time_point start = Clock::now();
        window.LoadLevel(level);
        waitForPaint(window, watch);
        state.SetIterationTime(seconds(start, Clock::now()));
        if (window.session().LevelTitle != (level == 1 ? Title : OtherTitle) || !prompts.calls.isEmpty()) {
            state.SkipWithError("the level did not load cleanly");
            break;
        }
        runEvents(5);
    }
}
BENCHMARK(BM_game_loadOtherAndPaint)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

const bool pairings =
    bench::addPairing("BM_f5_again/iterations:500/manual_time", "BM_game_loadAndPaint/iterations:500/manual_time", 2.0)
                      && bench::addPairing("BM_f5_again/iterations:500/manual_time", "BM_game_loadOtherAndPaint/iterations:500/manual_time", 2.0)
                      && bench::addPairing("BM_f5_firstTrial/iterations:100/manual_time", "BM_game_loadAndPaint/iterations:500/manual_time", 2.0)
                      && bench::addPairing("BM_f5_firstTrial/iterations:100/manual_time", "BM_game_loadOtherAndPaint/iterations:500/manual_time", 2.0)
                      && bench::addPairing("BM_f5_again/iterations:500/manual_time", "BM_game_start/iterations:100/manual_time", 2.0)
                      && bench::addPairing("BM_f5_firstTrial/iterations:100/manual_time", "BM_game_start/iterations:100/manual_time", 2.0);

} // namespace
