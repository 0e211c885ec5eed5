// SPDX-License-Identifier: MIT
// The game's table of records on a folder of 999 levels: from F2 to the table painted, beside the
// game's own load and paint of another level in the same folder.
#include "benchboards.h"
#include "benchevents.h"
#include "benchsummary.h"

#include "gamewindow.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "recordswindow.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>

namespace {

using brumlo::bench::runEvents;
using brumlo::bench::PaintWatch;

using namespace brumlo;
using Clock = std::chrono::steady_clock;

// Level1 to Level999, the serpentine maze under a title of its own, a third of them with a record.
const QDir &fullFolder()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        for (int number = 1; number <= MaxLevelNumber; ++number) {
            QByteArray bytes = levelFileBytes(bench::serpentineBoard().Cells, QStringLiteral("Змейка %1").arg(number));
            if (number % 3 == 0)
                bytes += QByteArray::number(number % 10) + ',' + QByteArray::number(number % 60) + ",1,\"Игрок\"\r\n";
            QFile file(dir.filePath(levelFileName(number)));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
        return true;
    }();
    static const QDir folder(dir.path());
    Q_UNUSED(written);
    return folder;
}

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct FullGame
{
    ScriptedPrompts prompts;
    GameWindow window{prompts, fullFolder()};
    PaintWatch watch;

    FullGame()
    {
        prompts.inputAnswers = {QStringLiteral("Игрок")};
        window.installEventFilter(&watch);
        window.Form_Load();
        window.show();
        runEvents(20);
        prompts.calls.clear();
    }
};

// F2 on the clock box, until the table's view has painted its rows.
void BM_records_f2_999(benchmark::State &state)
{
    FullGame game;
    if (game.window.session().LevelCount != MaxLevelNumber) {
        state.SkipWithError("the folder does not hold 999 levels");
        return;
    }
    QWidget *clockBox = game.window.findChild<QWidget *>(QStringLiteral("Picture1"));
    for (auto _ : state) {
        PaintWatch tablePaints;
        const Clock::time_point start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(clockBox, &press);
        RecordsWindow *records = game.window.findChild<RecordsWindow *>();
        if (!records) {
            state.SkipWithError("F2 opened no table");
            break;
        }
        QWidget *rows = records->table()->viewport();
        rows->installEventFilter(&tablePaints);
        while (tablePaints.paints == 0) {
            QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            if (tablePaints.paints == 0)
                QApplication::processEvents();
        }
        state.SetIterationTime(seconds(start, Clock::now()));
        if (records->table()->model()->rowCount() != MaxLevelNumber) {
            state.SkipWithError("the table does not list every level");
            break;
        }
        // Closed, it deletes itself; the next F2 builds the table afresh.
        records->reject();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runEvents(5);
        if (game.window.findChild<RecordsWindow *>()) {
            state.SkipWithError("the table stayed after it closed");
            break;
        }
    }
}
BENCHMARK(BM_records_f2_999)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

// The game's own load of another level of the same folder, and the paint after it.
void BM_records_loadOther999(benchmark::State &state)
{
    FullGame game;
    qint16 level = 1;
    for (auto _ : state) {
        level = qint16(level % MaxLevelNumber + 1);
        game.window.session().LevelIndex = level;
        const int before = game.watch.paints;
        const Clock::time_point start = Clock::now();
        game.window.LoadLevel(level);
        while (game.watch.paints == before) {
            QApplication::sendPostedEvents(&game.window, QEvent::UpdateRequest);
            if (game.watch.paints == before)
                QApplication::processEvents();
        }
        state.SetIterationTime(seconds(start, Clock::now()));
        if (!game.prompts.calls.isEmpty()) {
            state.SkipWithError("the level did not load cleanly");
            break;
        }
        runEvents(2);
    }
}
BENCHMARK(BM_records_loadOther999)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

const bool pairing = bench::addPairing("BM_records_f2_999/iterations:50/manual_time",
                                       "BM_records_loadOther999/iterations:200/manual_time", 0);

} // namespace
