// SPDX-License-Identifier: MIT
// The record run as the game keeps it: played with the arrow keys through the window, kept beside the level
// by the completion that sets the record, and confirmed by the level checker on a play core of its own.
#include "levelcheck.h"
#include "recordrun.h"
#include "safefile.h"
#include "test_game_support.h"

using namespace brumlo;

Q_DECLARE_METATYPE(brumlo::RunTime)
Q_DECLARE_METATYPE(brumlo::Layout)

namespace {

// A clock the test turns by hand: the window's steps are timed by it.
struct HandClock
{
    qint64 now = 0;
    PlayCore::TimeSource source()
    {
        return [this] { return now; };
    }
};

// A corridor from the start (1, 1) to the finish (5, 1), a wall below its second cell.
const Layout Corridor{{1, 1}, {5, 1}, {{{2, 2}, CellWall}}};

} // namespace

class TestRecordRuns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptAndConfirmed_data();
    void keptAndConfirmed();
    void slowerRunKeepsTheRecordsRun();
};

void TestRecordRuns::keptAndConfirmed_data()
{
    QTest::addColumn<Layout>("layout");
    // U D R L the arrows; "t" a tick of the run clock; "wN" N ms pass; "c" the clock put at its last time.
    QTest::addColumn<QString>("script");
    QTest::addColumn<RunTime>("clockBefore"); // the clock as the first step finds it
    QTest::addColumn<QString>("steps");       // the kept run, "facing@ms"
    QTest::addColumn<RunTime>("record");

    QTest::newRow("straight") << Corridor << "R t w99 R t t w50 R R" << RunTime{} << "2@0 2@199 2@350 2@350"
                              << RunTime{0, 0, 3};
    QTest::newRow("a wall hit, then again from the start")
        << Corridor << "R t D w30 R t w60 R R t w12 R" << RunTime{} << "2@0 2@160 2@160 2@212" << RunTime{0, 0, 2};
    // The clock starts with the first step: one step finishes at the time the clock already shows.
    QTest::newRow("one step") << Layout{{4, 1}, {5, 1}} << "R" << RunTime{0, 0, 7} << "2@700" << RunTime{0, 0, 7};
    QTest::newRow("the record line's longest time")
        << Corridor << "R R R c w99 R" << RunTime{} << "2@0 2@0 2@0 2@1966079999" << RunTime{32767, 59, 9};
}

void TestRecordRuns::keptAndConfirmed()
{
    QFETCH(Layout, layout);
    QFETCH(QString, script);
    QFETCH(RunTime, clockBefore);
    QFETCH(QString, steps);
    QFETCH(RunTime, record);

    GameStand stand;
    stand.writeLevel(1, layout, QStringLiteral("Коридор"));
    stand.writeLevel(2, Layout{});
    GameWindow &window = stand.start(QStringLiteral("Ваня"));
    HandClock clock;
    window.session().setTimeSource(clock.source());
    window.session().setClock(clockBefore);
    for (const QString &token : script.split(QLatin1Char(' '))) {
        if (token == QLatin1String("t")) {
            clock.now += 100;
            window.Timer2_Timer();
        } else if (token.startsWith(QLatin1Char('w'))) {
            clock.now += token.mid(1).toInt();
        } else if (token == QLatin1String("c")) {
            window.session().setClock(RunTime{32767, 59, 9});
        } else {
            static const Qt::Key arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left};
            stand.key(arrows[QStringLiteral("UDRL").indexOf(token)]);
        }
    }
    QCOMPARE(stand.prompts.messageTexts().last(), QStringLiteral("Уровень пройден! Твоё время: ") + timeText(record));

    // What a game that loads the level again finds beside it.
    const QString level = stand.path(QStringLiteral("Level1"));
    QFile file(level);
    QVERIFY(!openForReading(file).isError());
    const std::optional<LevelContent> content = readLevelWhole(file, LevelParts::All);
    QVERIFY(content);
    QCOMPARE(content->record, (LevelRecord{record, QStringLiteral("Ваня")}));
    const std::optional<RecordRun> kept = readKeptRun(level, content->cells, content->record);
    QVERIFY(kept);
    QStringList shown;
    for (const RunStep &step : kept->steps)
        shown.append(QStringLiteral("%1@%2").arg(step.facing).arg(step.ms));
    QCOMPARE(shown.join(QLatin1Char(' ')), steps);

    const levelcheck::FolderReport report = levelcheck::checkFolder(stand.dir.path());
    QCOMPARE(report.exitStatus(), 0);
    QVERIFY(report.levels.first().run);
    QCOMPARE(report.levels.first().run->verdict, levelcheck::RunVerdict::Confirmed);
}

// A finish slower than the record writes the level again with the same record; the record's run stays,
// and so does the one of a record another game set meanwhile.
void TestRecordRuns::slowerRunKeepsTheRecordsRun()
{
    GameStand stand;
    stand.writeLevel(1, Corridor, QStringLiteral("Коридор"));
    stand.writeLevel(2, Layout{});
    GameWindow &window = stand.start(QStringLiteral("Ваня"));
    HandClock clock;
    window.session().setTimeSource(clock.source());
    stand.key(Qt::Key_Right);
    for (int tick = 0; tick < 5; ++tick) {
        clock.now += 100;
        window.Timer2_Timer();
    }
    for (int i = 0; i < 3; ++i)
        stand.key(Qt::Key_Right);
    QCOMPARE(stand.prompts.messageTexts().last(), QStringLiteral("Уровень пройден! Твоё время: 0:0:5"));
    const QByteArray run = stand.readFile(QStringLiteral(".brumlo-run.Level1"));
    QVERIFY2(run.contains("\r\n4\r\nR0R500R0R0\r\n"), run.constData());

    stand.key(Qt::Key_Comma);
    window.session().setClock(RunTime{0, 3, 0});
    for (int i = 0; i < 4; ++i)
        stand.key(Qt::Key_Right);
    QCOMPARE(stand.prompts.messageTexts().last(), QStringLiteral("Уровень пройден! Твоё время: 0:3:0"));
    QCOMPARE(stand.readFile(QStringLiteral(".brumlo-run.Level1")), run);
    QVERIFY(!stand.prompts.messageTexts().contains(QStringLiteral("РЕКОРД!")));
}

QTEST_MAIN(TestRecordRuns)
#include "test_record_runs.moc"
