// SPDX-License-Identifier: MIT
// The record run as the game keeps it: played with the arrow keys through the window, kept beside the level
// by the completion that sets the record, and confirmed by the level checker on a play core of its own.
#include "asplayer.h"
#include "levelcheck.h"
#include "plainopen.h"
#include "recordrun.h"
#include "safefile.h"
#include "test_game_support.h"

#include <QScopeGuard>

#include <sys/stat.h>
#include <unistd.h>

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

// The corridor walked to its finish with the clock at 0:0:5: one step, five ticks, three steps.
void walkCorridorInHalfASecond(GameStand &stand, GameWindow &window, HandClock &clock)
{
    window.session().setTimeSource(clock.source());
    stand.key(Qt::Key_Right);
    for (int tick = 0; tick < 5; ++tick) {
        clock.now += 100;
        window.Timer2_Timer();
    }
    for (int i = 0; i < 3; ++i)
        stand.key(Qt::Key_Right);
}

} // namespace

class TestRecordRuns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptAndConfirmed_data();
    void keptAndConfirmed();
    void slowerRunKeepsTheRecordsRun();
    void plantedRunNamesKeepNoRunOut_data();
    void plantedRunNamesKeepNoRunOut();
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
    walkCorridorInHalfASecond(stand, window, clock);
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

void TestRecordRuns::plantedRunNamesKeepNoRunOut_data()
{
    // What another user puts under the run's first name and under the name of the player's own that older
    // games wrote to: "empty", "forged" (a run of the level's record that its replay confirms), "folder".
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("own");
    QTest::newRow("an empty file, a forged run") << "empty" << "forged";
    QTest::newRow("a forged run, an empty file") << "forged" << "empty";
    QTest::newRow("forged runs under both") << "forged" << "forged";
    QTest::newRow("a folder, a forged run") << "folder" << "forged";
}

// In a folder open to all (1777, owned by neither), another user who plants both names a player's run
// could go under keeps none of the player's runs out: the record run is kept under a new name of the
// player's own, shown as the ghost, confirmed by the checker, and the planted files are told as foreign
// and left as they are.
void TestRecordRuns::plantedRunNamesKeepNoRunOut()
{
    QFETCH(QString, first);
    QFETCH(QString, own);
    if (::geteuid() != 0)
        QSKIP("a player and another user's files beside the player's need the tests to run as root");
    if (const QByteArray why = AsPlayer::unavailable(); !why.isEmpty())
        QSKIP(why.constData());
    constexpr uid_t Intruder = 1;
    const uid_t player = AsPlayer::Nobody;

    GameStand stand;
    QCOMPARE(::chmod(QFile::encodeName(stand.dir.path()).constData(), 01777), 0);
    const LevelRecord held{RunTime{0, 0, 9}, QStringLiteral("Аня")};
    stand.writeFile(QStringLiteral("Level1"), levelFileBytes(Corridor.grid(), QStringLiteral("Коридор"), &held));
    stand.writeLevel(2, Layout{});
    for (const char *name : {"Level1", "Level2"})
        QCOMPARE(::chown(QFile::encodeName(stand.path(QLatin1String(name))).constData(), player, player), 0);
    const QString level = stand.path(QStringLiteral("Level1"));
    const QByteArray forged = recordRunBytes(
        {held, gridDigest(Corridor.grid()), {{2, 100}, {2, 300}, {2, 600}, {2, 900}}});
    QStringList planted;
    for (const auto &[name, what] : {std::pair{QStringLiteral(".brumlo-run.Level1"), first},
                                     std::pair{QLatin1String(".brumlo-run.Level1.") + QString::number(player), own}}) {
        const QString path = stand.path(name);
        if (what == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else
            stand.writeFile(name, what == QLatin1String("forged") ? forged : QByteArray());
        QCOMPARE(::lchown(QFile::encodeName(path).constData(), Intruder, Intruder), 0);
        planted.append(name);
    }
    const auto foreignLine = [&](const QString &name) {
        return QStringLiteral("Level1: warning: foreign run %1: it is a file of %2, who is neither you nor the "
                              "folder's owner; the game ignores it")
            .arg(name, userNameOf(Intruder));
    };
    QStringList foreignLines;
    for (const QString &name : std::as_const(planted)) {
        if (QFileInfo(stand.path(name)).isFile())
            foreignLines.append(foreignLine(name));
    }

    QCOMPARE(::setegid(player), 0);
    QCOMPARE(::seteuid(player), 0);
    auto back = qScopeGuard([] {
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("root is not back");
    });

    // Before the player's finish: nothing planted is shown or believed.
    levelcheck::FolderReport report = levelcheck::checkFolder(stand.dir.path());
    for (const QString &line : std::as_const(foreignLines))
        QVERIFY2(levelcheck::reportLines(report).contains(line), qPrintable(levelcheck::reportLines(report).join('\n')));
    QVERIFY(!report.levels.first().run || report.levels.first().run->verdict != levelcheck::RunVerdict::Confirmed);

    GameWindow &window = stand.start(QStringLiteral("Ваня"));
    QVERIFY(!window.session().hasKeptRun());
    HandClock clock;
    walkCorridorInHalfASecond(stand, window, clock);
    QCOMPARE(stand.prompts.messageTexts().last(), QStringLiteral("Уровень пройден! Твоё время: 0:0:5"));
    QVERIFY(stand.prompts.messageTexts().contains(QStringLiteral("РЕКОРД!")));

    // The run is kept under a name of the player's own, and the planted files are as they were.
    const LevelRecord mine{RunTime{0, 0, 5}, QStringLiteral("Ваня")};
    const std::optional<RecordRun> kept = readKeptRun(level, Corridor.grid(), mine);
    QVERIFY(kept);
    QCOMPARE(kept->steps, (QList<RunStep>{{2, 0}, {2, 500}, {2, 500}, {2, 500}}));
    const QStringList ownRuns = ownRunPathsOf(level);
    QCOMPARE(ownRuns.size(), 1);
    QVERIFY2(QFileInfo(ownRuns.first()).fileName().startsWith(planted.last() + QLatin1Char('.')), qPrintable(ownRuns.first()));
    for (const QString &name : std::as_const(planted)) {
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(stand.path(name)).constData(), &info), 0);
        QCOMPARE(info.st_uid, Intruder);
    }
    if (first != QLatin1String("folder"))
        QCOMPARE(stand.readFile(planted.first()), first == QLatin1String("forged") ? forged : QByteArray());
    QCOMPARE(stand.readFile(planted.last()), own == QLatin1String("forged") ? forged : QByteArray());

    // Back on the level, the player's run is the ghost.
    stand.key(Qt::Key_Comma);
    QCOMPARE(window.session().LevelIndex, qint16(1));
    QVERIFY(window.session().hasKeptRun());
    QVERIFY(!stand.child<QWidget>("Ghost")->isHidden());

    report = levelcheck::checkFolder(stand.dir.path());
    QVERIFY(report.levels.first().run);
    QCOMPARE(report.levels.first().run->verdict, levelcheck::RunVerdict::Confirmed);
    QCOMPARE(report.levels.first().run->steps, 4);
    const QStringList lines = levelcheck::reportLines(report);
    for (const QString &line : std::as_const(foreignLines))
        QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(QStringLiteral("Level1: \"Коридор\": shortest walk 4 steps, record 0:0:5 by Ваня, its run "
                                           "confirmed (4 steps)")),
             qPrintable(lines.join('\n')));

    // A faster finish: its run replaces the player's run of the older record, which does not stay behind.
    stand.key(Qt::Key_Right);
    for (int tick = 0; tick < 3; ++tick) {
        clock.now += 100;
        window.Timer2_Timer();
    }
    for (int i = 0; i < 3; ++i)
        stand.key(Qt::Key_Right);
    QCOMPARE(stand.prompts.messageTexts().last(), QStringLiteral("Уровень пройден! Твоё время: 0:0:3"));
    QCOMPARE(ownRunPathsOf(level).size(), 1);
    QVERIFY(ownRunPathsOf(level).first() != ownRuns.first());
    QVERIFY(readKeptRun(level, Corridor.grid(), LevelRecord{RunTime{0, 0, 3}, QStringLiteral("Ваня")}));

    // F3 on the level plays the player's run again: its first step comes at once, the forged one's later.
    stand.key(Qt::Key_Comma);
    QCOMPARE(window.session().LevelIndex, qint16(1));
    stand.key(Qt::Key_F3);
    QCOMPARE(stand.avatar(), QPoint(2, 1));
    QCOMPARE(stand.text("Label4"), QStringLiteral("Ваня"));
}

QTEST_MAIN(TestRecordRuns)
#include "test_record_runs.moc"
