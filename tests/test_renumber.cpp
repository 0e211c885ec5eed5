// SPDX-License-Identifier: MIT
// The renumbering of a folder's levels: moves and insertions keep every level with its record and runs;
// stopped after any step, the folder still has every level under exactly one number and no gap, and the
// next start finishes it; refusals change nothing; a record is never written to a number that is changing
// hands. A move killed at random moments, again and again, leaves every level under exactly one number with
// its record and runs once the next start has finished it, and a game counting the levels meanwhile never
// meets a gap.
#include "levelrewrite.h"
#include "packinstall.h"
#include "renumber.h"
#include "renumberfolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

#include <unistd.h>

using namespace brumlo;
using namespace brumlo::renumberfolders;

Q_DECLARE_METATYPE(brumlo::RenumberOutcome)

class TestRenumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renumbersWithRecordsAndRuns_data();
    void renumbersWithRecordsAndRuns();
    void stoppedAfterAnyStepLosesNothing_data();
    void stoppedAfterAnyStepLosesNothing();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void twoNumbersOfOneFileAreRefused();
    void recordWaitsForAnUnfinishedRenumbering();
    void newLevelOfAKilledInsertionGoes();
    void importFinishesAnInsertionFirst();
    void killedMoveKeepsEveryLevelOnce_data();
    void killedMoveKeepsEveryLevelOnce();
    void gameCountsEveryLevelWhileLevelsMove();

private:
    void checkBlockedRecord(const QDir &dir);
};

namespace {

QList<int> identity(int count)
{
    QList<int> order;
    for (int id = 1; id <= count; ++id)
        order.append(id);
    return order;
}

QList<int> moved(QList<int> order, int from, int to)
{
    order.move(from - 1, to - 1);
    return order;
}

QList<int> inserted(QList<int> order, int at)
{
    order.insert(at - 1, 0);
    return order;
}

// The level each number of the folder holds, by its title; -1 for a number without a whole level.
QList<int> levelsOf(const QDir &dir, int count)
{
    QList<int> ids;
    for (int n = 1; n <= count; ++n) {
        QFile file(dir.filePath(levelFileName(n)));
        std::optional<LevelContent> content;
        if (!openForReading(file).isError())
            content = readLevelWhole(file, LevelParts::All);
        if (!content)
            ids.append(-1);
        else if (content->title == newLevelTitle())
            ids.append(0);
        else
            ids.append(content->title.mid(8).toInt());
    }
    return ids;
}

RenumberResult runOperation(const QDir &dir, const QString &operation, int a, int b, const RenumberTrial &trial = {})
{
    if (operation == QLatin1String("move"))
        return moveLevel(dir, a, b, 0, trial);
    return insertLevel(dir, a, newLevelBytes(), 0, trial);
}

} // namespace

void TestRenumber::renumbersWithRecordsAndRuns_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QList<int>>("order");

    const QString move = QStringLiteral("move");
    const QString insert = QStringLiteral("insert");
    QTest::newRow("15 to 3") << 16 << move << 15 << 3 << moved(identity(16), 15, 3);
    QTest::newRow("3 to 15") << 16 << move << 3 << 15 << moved(identity(16), 3, 15);
    QTest::newRow("last to first") << 8 << move << 8 << 1 << moved(identity(8), 8, 1);
    QTest::newRow("first to last") << 8 << move << 1 << 8 << moved(identity(8), 1, 8);
    QTest::newRow("two neighbours") << 2 << move << 2 << 1 << QList<int>{2, 1};
    QTest::newRow("level with two runs down") << 9 << move << 7 << 2 << moved(identity(9), 7, 2);
    QTest::newRow("insert first") << 5 << insert << 1 << 0 << inserted(identity(5), 1);
    QTest::newRow("insert at 3") << 16 << insert << 3 << 0 << inserted(identity(16), 3);
    QTest::newRow("insert after the last") << 4 << insert << 5 << 0 << inserted(identity(4), 5);
    QTest::newRow("insert into an empty folder") << 0 << insert << 1 << 0 << QList<int>{0};
}

void TestRenumber::renumbersWithRecordsAndRuns()
{
    QFETCH(int, count);
    QFETCH(QString, operation);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QList<int>, order);

    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    QVERIFY(makeFolder(dir, count));
    const RenumberResult result = runOperation(dir, operation, a, b);
    QCOMPARE(result.outcome, RenumberOutcome::Done);
    QCOMPARE(result.count, count);
    const QString fault = orderFault(dir, order);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count, int(order.size()));
}

void TestRenumber::stoppedAfterAnyStepLosesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("move 7 to 2") << QStringLiteral("move") << 7 << 2 << moved(identity(8), 7, 2);
    QTest::newRow("move 2 to 7") << QStringLiteral("move") << 2 << 7 << moved(identity(8), 2, 7);
    QTest::newRow("insert at 2") << QStringLiteral("insert") << 2 << 0 << inserted(identity(8), 2);
}

// Stopped after each step in turn, as a kill there would leave it: a game counting and reading the folder
// then finds every level once, no gap, and each number holding its old level or its new one but for the
// one number a level is passing through; the next start finishes the renumbering.
void TestRenumber::stoppedAfterAnyStepLosesNothing()
{
    QFETCH(QString, operation);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QList<int>, order);

    // Eight levels: the even ones have a run, level 7 two of them.
    constexpr int Levels = 8;
    const QList<int> before = identity(8);
    for (int stop = 0;; ++stop) {
        QTemporaryDir temporary;
        const QDir dir(temporary.path());
        QVERIFY(makeFolder(dir, Levels));
        const RenumberResult result = runOperation(dir, operation, a, b, RenumberTrial{stop});
        if (result.outcome == RenumberOutcome::Done) {
            QVERIFY2(stop > 6, "the renumbering has a step for each number and run it moves");
            break;
        }
        QCOMPARE(result.outcome, RenumberOutcome::Unfinished);

        const int count = probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count;
        QVERIFY2(count == Levels || (operation == QLatin1String("insert") && count == Levels + 1 && stop > 0),
                 qPrintable(QStringLiteral("after %1 steps the game counts %2 levels").arg(stop).arg(count)));
        const QList<int> seen = levelsOf(dir, count);
        for (int id = 1; id <= Levels; ++id)
            QVERIFY2(seen.count(id) == 1, qPrintable(QStringLiteral("after %1 steps level %2 is under %3 numbers")
                                                         .arg(stop).arg(id).arg(seen.count(id))));
        QVERIFY(seen.count(0) <= 1);
        QVERIFY(!seen.contains(-1));
        int passing = 0;
        for (int n = 1; n <= count; ++n) {
            const int id = seen.at(n - 1);
            if (id != before.value(n - 1, -2) && id != order.value(n - 1, -2))
                ++passing;
        }
        QVERIFY2(passing <= 1, qPrintable(QStringLiteral("after %1 steps %2 numbers hold neither their old level nor "
                                                         "their new one").arg(stop).arg(passing)));

        const RenumberResult finished = finishRenumbering(dir);
        QCOMPARE(finished.outcome, RenumberOutcome::Done);
        const QString fault = orderFault(dir, order);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("stopped after %1 steps: %2").arg(stop).arg(fault)));
    }
}

void TestRenumber::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("locked");  // a level whose lock another program holds, or 0
    QTest::addColumn<RenumberOutcome>("outcome");

    QTest::newRow("from 0") << QStringLiteral("move") << 0 << 3 << 0 << RenumberOutcome::OutOfRange;
    QTest::newRow("to a number past the last") << QStringLiteral("move") << 3 << 11 << 0 << RenumberOutcome::OutOfRange;
    QTest::newRow("from a number past the last") << QStringLiteral("move") << 11 << 3 << 0 << RenumberOutcome::OutOfRange;
    QTest::newRow("to its own number") << QStringLiteral("move") << 4 << 4 << 0 << RenumberOutcome::Unchanged;
    QTest::newRow("insert past the end") << QStringLiteral("insert") << 12 << 0 << 0 << RenumberOutcome::OutOfRange;
    QTest::newRow("insert at 0") << QStringLiteral("insert") << 0 << 0 << 0 << RenumberOutcome::OutOfRange;
    QTest::newRow("a level of the range held") << QStringLiteral("move") << 9 << 2 << 5 << RenumberOutcome::Busy;
    QTest::newRow("the free number held") << QStringLiteral("insert") << 2 << 0 << 11 << RenumberOutcome::Busy;
}

void TestRenumber::refusalsChangeNothing()
{
    QFETCH(QString, operation);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, locked);
    QFETCH(RenumberOutcome, outcome);

    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    QVERIFY(makeFolder(dir, 10));
    std::optional<TargetLock> lock;
    if (locked) {
        lock.emplace(dir.filePath(levelFileName(locked)), 0);
        QCOMPARE(lock->state(), TargetLock::State::Held);
    }
    const RenumberResult result = runOperation(dir, operation, a, b);
    QCOMPARE(result.outcome, outcome);
    if (locked)
        QCOMPARE(result.name, dir.filePath(levelFileName(locked)));
    lock.reset();
    const QString fault = orderFault(dir, identity(10));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// One file under two numbers (a hard link) is no pair of levels the steps could tell apart.
void TestRenumber::twoNumbersOfOneFileAreRefused()
{
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    QVERIFY(makeFolder(dir, 6));
    QVERIFY(QFile::remove(dir.filePath(levelFileName(6))));
    QCOMPARE(::link(QFile::encodeName(dir.filePath(levelFileName(5))).constData(),
                    QFile::encodeName(dir.filePath(levelFileName(6))).constData()), 0);
    const RenumberResult result = moveLevel(dir, 6, 1, 0);
    QCOMPARE(result.outcome, RenumberOutcome::Refused);
    QCOMPARE(result.name, dir.filePath(levelFileName(6)));
    QCOMPARE(levelsOf(dir, 6), (QList<int>{1, 2, 3, 4, 5, 5}));
    QCOMPARE(QDir(dir).entryList({QStringLiteral(".brumlo-renumber*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A game that finishes a level while a killed renumbering is still on the disk: the renumbering is finished
// first, and the level the game loaded is then found under another number, so nothing is written; when
// the renumbering cannot be finished (another file stands where it expected one of its own), the record
// waits and nothing of the folder is lost.
void TestRenumber::recordWaitsForAnUnfinishedRenumbering()
{
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    QVERIFY(makeFolder(dir, 16));
    QCOMPARE(moveLevel(dir, 15, 3, 0, RenumberTrial{4}).outcome, RenumberOutcome::Unfinished);
    const QString level8 = dir.filePath(levelFileName(8));
    const LoadedLevel loaded{cellsOf(8), true, QStringLiteral("Уровень 8")};
    const auto faster = [](const LevelRecord &) { return LevelRecord{RunTime{0, 1, 1}, QStringLiteral("Быстрый")}; };
    RewriteResult rewrite = rewriteLevel(level8, loaded, loaded.cells, loaded.title, faster, 0);
    QCOMPARE(rewrite.outcome, RewriteOutcome::Changed);
    QString fault = orderFault(dir, moved(identity(16), 15, 3));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Another program wrote the number the levels pass through while the renumbering lay unfinished.
    QTemporaryDir otherTemporary;
    const QDir other(otherTemporary.path());
    QVERIFY(makeFolder(other, 16));
    checkBlockedRecord(other);
}

void TestRenumber::checkBlockedRecord(const QDir &dir)
{
    const auto faster = [](const LevelRecord &) { return LevelRecord{RunTime{0, 1, 1}, QStringLiteral("Быстрый")}; };
    RewriteResult rewrite;
    QCOMPARE(moveLevel(dir, 15, 3, 0, RenumberTrial{4}).outcome, RenumberOutcome::Unfinished);
    const QList<int> stopped = levelsOf(dir, 16);
    const QString level15 = dir.filePath(levelFileName(15));
    QFile file(level15);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(!writeFileWhole(level15, bytes).isError());
    const RenumberResult finished = finishRenumbering(dir);
    QCOMPARE(finished.outcome, RenumberOutcome::Unfinished);
    QCOMPARE(levelsOf(dir, 16), stopped);
    // Level 10 is still to move: the game's record for it waits.
    const LoadedLevel loaded10{cellsOf(10), true, QStringLiteral("Уровень 10")};
    const QString level10 = dir.filePath(levelFileName(10));
    QCOMPARE(levelsOf(dir, 10).back(), 10);
    rewrite = rewriteLevel(level10, loaded10, loaded10.cells, loaded10.title, faster, 0);
    QCOMPARE(rewrite.outcome, RewriteOutcome::Busy);
    QFile again(level10);
    QVERIFY(!openForReading(again).isError());
    QCOMPARE(readLevelWhole(again, LevelParts::All)->record, recordOf(10));
    // A level outside the renumbering's numbers is written as ever.
    const LoadedLevel loaded16{cellsOf(16), true, QStringLiteral("Уровень 16")};
    rewrite = rewriteLevel(dir.filePath(levelFileName(16)), loaded16, loaded16.cells, loaded16.title, faster, 0);
    QCOMPARE(rewrite.outcome, RewriteOutcome::Written);
}

// An insertion killed after its new level was written and before its journal: the level was never
// counted, and the next start takes it away; the next insertion works as ever.
void TestRenumber::newLevelOfAKilledInsertionGoes()
{
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    QVERIFY(makeFolder(dir, 3));
    QVERIFY(!writeOwnFile(dir.filePath(QLatin1String(RenumberNewLevelName)), newLevelBytes()).isError());
    QCOMPARE(finishRenumbering(dir).outcome, RenumberOutcome::Done);
    QString fault = orderFault(dir, identity(3));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QVERIFY(!writeOwnFile(dir.filePath(QLatin1String(RenumberNewLevelName)), QByteArrayLiteral("left over")).isError());
    QCOMPARE(insertLevel(dir, 2, newLevelBytes(), 0).outcome, RenumberOutcome::Done);
    fault = orderFault(dir, inserted(identity(3), 2));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

namespace {

// The process number the mover gives once it has begun, or 0.
qint64 readyWriter(QProcess &writer)
{
    while (writer.waitForReadyRead(10000)) {
        while (writer.canReadLine()) {
            const QByteArray line = writer.readLine().trimmed();
            if (line.startsWith("ready "))
                return line.mid(6).toLongLong();
        }
    }
    return 0;
}

// The levels 3..15 of 16 after `moves` moves of 15 to 3: each move turns them round by one.
QList<int> afterMoves(int moves)
{
    QList<int> order;
    for (int n = 1; n <= 16; ++n)
        order.append(n < 3 || n > 15 ? n : 3 + ((n - 3 - moves) % 13 + 13) % 13);
    return order;
}

} // namespace

// A pack imported into a folder where an insertion was cut short before its first step: the insertion is
// finished first, and the pack's level goes after the last level it leaves.
void TestRenumber::importFinishesAnInsertionFirst()
{
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    QVERIFY(makeFolder(dir, 16));
    QCOMPARE(insertLevel(dir, 3, newLevelBytes(), 0, RenumberTrial{0}).outcome, RenumberOutcome::Unfinished);
    const LevelRecord record = recordOf(17);
    const Pack pack{{}, {PackLevel{QStringLiteral("Уровень 17"),
                                   levelFileBytes(cellsOf(17), QStringLiteral("Уровень 17"), &record), {}}}};
    const FolderWrite write = importInto(pack, dir.path());
    QCOMPARE(write.outcome, FolderWrite::Written);
    QCOMPARE(write.firstNumber, 18);
    QList<int> order = inserted(identity(16), 3);
    order.append(17);
    const QString fault = orderFault(dir, order);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestRenumber::killedMoveKeepsEveryLevelOnce_data()
{
    QTest::addColumn<int>("kills");
    QTest::addColumn<bool>("slowed"); // every exchange of two names slowed down by strace

    QTest::newRow("random kills") << 40 << false;
    QTest::newRow("exchanges slowed down") << 30 << true;
}

void TestRenumber::killedMoveKeepsEveryLevelOnce()
{
    QFETCH(int, kills);
    QFETCH(bool, slowed);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (slowed && strace.isEmpty())
        QSKIP("strace is not installed (scripts/install-deps test installs it)");

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir dir(temporary.path());
    QVERIFY(renumberfolders::makeFolder(dir, 16));

    QRandomGenerator random(20270104);
    int cutShort = 0; // kills that left a journal for the next start
    for (int kill = 1; kill <= kills; ++kill) {
        QProcess mover;
        const QStringList driver{QStringLiteral(BRUMLO_CRASH_DRIVER), QStringLiteral("move"), dir.path(),
                                 QStringLiteral("15"), QStringLiteral("3")};
        if (slowed) {
            mover.start(strace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                            QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                            QStringLiteral("trace=renameat2"), QStringLiteral("-e"),
                                            QStringLiteral("inject=renameat2:delay_enter=10000")}
                                    + driver);
        } else {
            mover.start(driver.first(), driver.mid(1));
        }
        const qint64 pid = readyWriter(mover);
        QVERIFY2(pid > 0, qPrintable(mover.errorString()));
        if (slowed) {
            // Once the journal is there, the steps take 13 slowed exchanges; the kill falls among them, or
            // just after them.
            QDeadlineTimer journalDue(5000);
            while (!QFile::exists(dir.filePath(QLatin1String(RenumberJournalName))) && !journalDue.hasExpired())
                QThread::usleep(200);
            QThread::usleep(random.bounded(150000));
        } else {
            // A move takes some tens of milliseconds, most of them for the locks of its levels.
            QThread::usleep(random.bounded(70000));
        }
        // The mover itself, not strace, which would let it go on.
        ::kill(pid_t(pid), SIGKILL);
        QVERIFY(mover.waitForFinished(10000));
        if (!slowed)
            QCOMPARE(mover.exitStatus(), QProcess::CrashExit);
        // What the mover said went wrong before the kill, if anything (strace may say things of its own).
        const QByteArray said = mover.readAllStandardError();
        QVERIFY2(!said.contains("move: "), said.constData());

        // The next start of either program, a while later: the killed mover's locks are stale by then, even
        // one it had no time to fill with its process number, and go as the start-up clean-up takes them away.
        for (const QString &name : dir.entryList({QStringLiteral(".brumlo-lock.*")}, QDir::Files | QDir::Hidden))
            QVERIFY(QFile::remove(dir.filePath(name)));
        if (QFile::exists(dir.filePath(QLatin1String(RenumberJournalName))))
            ++cutShort;
        const RenumberResult finished = finishRenumbering(dir);
        QCOMPARE(finished.outcome, RenumberOutcome::Done);
        // Where level 15 stands tells how many moves were made in all.
        QFile third(dir.filePath(levelFileName(3)));
        QVERIFY(!openForReading(third).isError());
        const std::optional<LevelContent> content = readLevelWhole(third, LevelParts::All);
        QVERIFY(content);
        const int moves = (3 - content->title.mid(8).toInt() + 13) % 13;
        const QString fault = renumberfolders::orderFault(dir, afterMoves(moves));
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("after kill %1: %2").arg(kill).arg(fault)));
    }
    // Slowed down, and timed from the journal's writing, most kills land among the steps.
    if (slowed)
        QVERIFY2(cutShort >= kills / 2, qPrintable(QStringLiteral("only %1 kills cut a move short").arg(cutShort)));
}

// The game counts the levels and reads each, without a lock, while another program moves them round.
void TestRenumber::gameCountsEveryLevelWhileLevelsMove()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir dir(temporary.path());
    QVERIFY(renumberfolders::makeFolder(dir, 16));
    QProcess mover;
    mover.start(QStringLiteral(BRUMLO_CRASH_DRIVER),
                {QStringLiteral("move"), dir.path(), QStringLiteral("15"), QStringLiteral("3")});
    auto stop = qScopeGuard([&] {
        ::kill(pid_t(mover.processId()), SIGKILL);
        mover.waitForFinished(10000);
    });
    QVERIFY(readyWriter(mover) > 0);
    for (int round = 0; round < 400; ++round) {
        QCOMPARE(probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count, 16);
        for (int n = 1; n <= 16; ++n) {
            QFile file(dir.filePath(levelFileName(n)));
            QVERIFY(!openForReading(file).isError());
            QVERIFY2(readLevelWhole(file, LevelParts::All), qPrintable(levelFileName(n)));
        }
    }
    stop.dismiss();
    ::kill(pid_t(mover.processId()), SIGKILL);
    QVERIFY(mover.waitForFinished(10000));
    QCOMPARE(finishRenumbering(dir).outcome, RenumberOutcome::Done);
}

QTEST_GUILESS_MAIN(TestRenumber)
#include "test_renumber.moc"
