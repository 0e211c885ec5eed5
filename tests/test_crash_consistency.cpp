// SPDX-License-Identifier: MIT
// A writer killed at random moments, a few hundred times: every level still reads whole afterwards, and
// nothing but the levels is named Level*. What the kills leave behind is hidden and goes at the next start.
// In a folder that takes no new file the levels are written in place: a kill there never empties a level nor
// touches its grid and title. And the start-up clean-up, racing live writes, takes no write's file away.
// A record and its run, killed between and within their writes, always belong together.
#include "helperprocess.h"
#include "crashruns.h"
#include "filelock.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "levelrewrite.h"
#include "recordrun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <QStandardPaths>

#include <csignal>

#include <sys/stat.h>

using namespace brumlo;

class TestCrashConsistency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLosesNoLevel();
    void killedInPlaceWriterKeepsGridAndTitle_data();
    void killedInPlaceWriterKeepsGridAndTitle();
    void cleanUpRacingLiveWritesRemovesNothing();
    void killedRecordWriterKeepsRunWithItsRecord_data();
    void killedRecordWriterKeepsRunWithItsRecord();
    void shortReadsInPlace_data();
    void shortReadsInPlace();
};

namespace {

constexpr int Kills = 300;

// Empty when the level reads whole: grid, title and record line.
QString fault(const QString &path)
{
    QFile file(path);
    if (const FileError error = openForReading(file); error.isError())
        return error.description;
    LevelContent content;
    const LevelReadResult read = readLevel(file, content, LevelParts::All);
    if (!read.gridComplete() || !read.titleRead)
        return path + QStringLiteral(": ") + read.error.description;
    return {};
}

// Every name in the folder; for each lock file, its first line (the holder's process number), whether that
// process still runs and how old the file is, to tell a live holder from a lock the clean-up missed.
QString lockReport(const QString &folder)
{
    QStringList parts;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                            | QDir::NoDotAndDotDot)) {
        QString part = info.fileName();
        if (part.startsWith(QLatin1String(LockPrefix))) {
            QFile lock(info.filePath());
            const QByteArray pid = lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed() : QByteArray("?");
            const bool running = pid.toLongLong() > 0 && ::kill(pid_t(pid.toLongLong()), 0) == 0;
            part += QStringLiteral(" [%1%2, %3 ms old]")
                        .arg(QString::fromLatin1(pid), running ? QStringLiteral(" running") : QString())
                        .arg(info.lastModified().msecsTo(now));
        }
        parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

void TestCrashConsistency::killedWriterLosesNoLevel()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Board board;
    initialiseBoard(board);
    for (int n = 1; n <= 3; ++n) {
        QFile file(dir.filePath(levelFileName(n)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(levelFileBytes(board.Cells, QStringLiteral("Уровень %1").arg(n)));
    }

    QRandomGenerator random(20261222);
    for (int kill = 1; kill <= Kills; ++kill) {
        QProcess writer;
        endWithThisTest(writer);
        writer.start(QStringLiteral(BRUMLO_CRASH_DRIVER), {QStringLiteral("rewrite"), dir.path()});
        QVERIFY2(writer.waitForReadyRead(10000), qPrintable(writer.errorString()));
        QThread::usleep(random.bounded(4000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit); // killed while writing, not ended on its own
        for (int n = 1; n <= 3; ++n) {
            const QString why = fault(dir.filePath(levelFileName(n)));
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("after kill %1: %2").arg(kill).arg(why)));
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("Level*")}, QDir::AllEntries | QDir::System | QDir::Hidden),
                 (QStringList{QStringLiteral("Level1"), QStringLiteral("Level2"), QStringLiteral("Level3")}));
    }

    // A kill between the lock file's making and its filling leaves a lock without a process number, stale
    // only by its age: the next start, a while later, is played by ageing the locks.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-60);
    for (const QString &name : QDir(dir.path()).entryList({QStringLiteral(".brumlo-lock.*")}, QDir::Files | QDir::Hidden)) {
        QFile lock(dir.filePath(name));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    removeStaleTemporaries(QDir(dir.path()), 0);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".brumlo-tmp.*")}, QDir::AllEntries | QDir::System | QDir::Hidden),
             QStringList());
    // No level is left locked for good.
    for (int n = 1; n <= 3; ++n) {
        const QString path = dir.filePath(levelFileName(n));
        LevelContent content;
        QFile file(path);
        QVERIFY(!openForReading(file).isError());
        readLevel(file, content, LevelParts::All);
        const RewriteResult result = rewriteLevel(path, LoadedLevel{content.cells, true, content.title}, content.cells,
                                                  content.title, [](const LevelRecord &stored) { return stored; }, 0);
        QVERIFY2(result.outcome == RewriteOutcome::Written,
                 qPrintable(QStringLiteral("Level%1 is not written (outcome %2, %3): %4").arg(n)
                                .arg(int(result.outcome))
                                .arg(result.error.description)
                                .arg(lockReport(dir.path()))));
    }
    QFile name(dir.filePath(QStringLiteral("LastPlayerName.txt")));
    QVERIFY(name.open(QIODevice::ReadOnly));
    QVERIFY(name.readAll().endsWith("\"\r\n"));
}

namespace {

// The process number the writer gives once it has begun, or 0.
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

// A lock file that names no process, as a kill between its making and its filling leaves it: which file it
// is, told by its inode and its time, so that a lock broken and made again is not taken for the same one.
struct EmptyLock
{
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    bool operator==(const EmptyLock &) const = default;
};

QHash<QString, EmptyLock> emptyLocks(const QString &folder)
{
    QHash<QString, EmptyLock> locks;
    for (const QString &name : QDir(folder).entryList({QStringLiteral(".brumlo-lock.*")}, QDir::Files | QDir::Hidden)) {
        struct stat info {};
        if (::lstat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_size == 0)
            locks.insert(name, EmptyLock{info.st_ino, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
    }
    return locks;
}

} // namespace

void TestCrashConsistency::killedInPlaceWriterKeepsGridAndTitle_data()
{
    QTest::addColumn<int>("kills");
    QTest::addColumn<bool>("slowed"); // every write slowed down by strace, before and after it

    QTest::newRow("random kills") << 200 << false;
    QTest::newRow("writes slowed down") << 80 << true;
}

void TestCrashConsistency::killedInPlaceWriterKeepsGridAndTitle()
{
    QFETCH(int, kills);
    QFETCH(bool, slowed);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (slowed && strace.isEmpty())
        QSKIP("strace is not installed (scripts/install-deps test installs it)");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Board board;
    initialiseBoard(board);
    QList<QByteArray> heads; // grid and title of each level, as the writer writes them back
    for (int n = 1; n <= 3; ++n) {
        board.Cells.set(n, 5, CellWall);
        heads.append(levelFileBytes(board.Cells, QStringLiteral("Уровень %1").arg(n)));
        QFile file(dir.filePath(levelFileName(n)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(heads.last());
    }
    QFile name(dir.filePath(QStringLiteral("LastPlayerName.txt")));
    QVERIFY(name.open(QIODevice::WriteOnly) && name.write("\"\"\r\n") == 4);
    name.close();
    // The folder takes no new file, not even from root: every write goes into the file itself.
    const QByteArray folder = QFile::encodeName(dir.path());
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    auto writable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });

    int tails = 0;         // a kill between the write and the cut: the old file's end past the new record line
    int halfRecords = 0;   // a kill within the write: a record line that does not read whole
    QRandomGenerator random(20261225);
    for (int kill = 1; kill <= kills; ++kill) {
        QProcess writer;
        endWithThisTest(writer);
        const QStringList driver{QStringLiteral(BRUMLO_CRASH_DRIVER), QStringLiteral("rewrite"), dir.path()};
        if (slowed) {
            writer.start(strace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                             QStringLiteral("/dev/null"),
                                             QStringLiteral("-e"), QStringLiteral("trace=pwrite64,ftruncate"),
                                             QStringLiteral("-e"), QStringLiteral("inject=pwrite64,ftruncate:delay_enter=8000:delay_exit=8000")}
                                     + driver);
        } else {
            writer.start(driver.first(), driver.mid(1));
        }
        const qint64 pid = readyWriter(writer);
        QVERIFY2(pid > 0, qPrintable(writer.errorString() + QString::fromLocal8Bit(writer.readAllStandardError())));
        QThread::usleep(random.bounded(slowed ? 40000 : 4000));
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QVERIFY(writer.waitForFinished(10000));
        if (!slowed)
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit); // killed while writing, not ended on its own
        for (int n = 1; n <= 3; ++n) {
            const QString path = dir.filePath(levelFileName(n));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(bytes.startsWith(heads[n - 1]),
                     qPrintable(QStringLiteral("after kill %1: %2 is %3 bytes and lost its grid or title")
                                    .arg(kill).arg(path).arg(bytes.size())));
            file.seek(0);
            LevelContent content;
            const LevelReadResult read = readLevel(file, content, LevelParts::All);
            QVERIFY(read.gridComplete() && read.titleRead);
            if (read.recordFieldsRead < 4) {
                // No record line at all is the editor's save, done.
                if (bytes.size() > heads[n - 1].size())
                    ++halfRecords;
                continue;
            }
            const LevelRecord &r = content.record;
            if (bytes.size() > levelFileBytes(content.cells, content.title, &r).size())
                ++tails;
        }
    }
    qInfo("%d kills of in-place writes%s: every level kept its grid and title; %d levels showed the old file's "
          "end past the new record line, %d a record line that did not read whole",
          kills, slowed ? " slowed by strace" : "", tails, halfRecords);

    // The next write sets each level right again.
    for (int n = 1; n <= 3; ++n) {
        const QString path = dir.filePath(levelFileName(n));
        LevelContent content;
        QFile file(path);
        QVERIFY(!openForReading(file).isError());
        readLevel(file, content, LevelParts::All);
        file.close();
        const LevelRecord kept{RunTime{3, 2, 1}, QStringLiteral("Итог")};
        const RewriteResult result = rewriteLevel(path, LoadedLevel{content.cells, true, content.title}, content.cells,
                                                  content.title, [&](const LevelRecord &) { return kept; }, 0);
        QCOMPARE(result.outcome, RewriteOutcome::Written);
        QCOMPARE(result.way, WriteWay::InPlace);
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), heads[n - 1] + levelFileBytes(content.cells, QString(), &kept).mid(
                                                     levelFileBytes(content.cells, QString()).size()));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("LastPlayerName.txt"), QStringLiteral("Level1"), QStringLiteral("Level2"),
                          QStringLiteral("Level3")}));
}

// Writes of every kind (the rewrite, the editor's save, the name file) while the start-up clean-up runs
// again and again: none of them loses its temporary file or fails.
void TestCrashConsistency::cleanUpRacingLiveWritesRemovesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Board board;
    initialiseBoard(board);
    for (int n = 1; n <= 3; ++n) {
        QFile file(dir.filePath(levelFileName(n)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(levelFileBytes(board.Cells, QStringLiteral("Уровень %1").arg(n)));
    }

    QProcess writer;
    endWithThisTest(writer);
    writer.start(QStringLiteral(BRUMLO_CRASH_DRIVER), {QStringLiteral("race"), dir.path(), QStringLiteral("600")});
    QVERIFY(writer.waitForStarted(10000));
    int cleanUps = 0;
    QStringList removed;
    while (!writer.waitForFinished(0)) {
        removed += removeStaleTemporaries(QDir(dir.path()));
        ++cleanUps;
    }
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
    QVERIFY2(removed.isEmpty(), qPrintable(removed.join(QLatin1Char(' '))));
    QVERIFY(cleanUps > 0);
    qInfo("%d clean-ups during 600 rounds of writes: nothing removed, every write succeeded", cleanUps);
}

void TestCrashConsistency::killedRecordWriterKeepsRunWithItsRecord_data()
{
    QTest::addColumn<int>("kills");
    QTest::addColumn<bool>("inPlace"); // the folder takes no new file: both files are written in place

    QTest::newRow("replaced") << 200 << false;
    QTest::newRow("in place") << 100 << true;
}

// The record goes to the level file first, the run after it. Whatever a kill cuts short, a game loading the
// level finds either the run of the record it reads or no run; the run file on disk is the round's own or
// the round before's (the record written, the run not yet), never a round ahead of the record. Written
// whole and renamed, the run file is never damaged; written in place, a half-written one reads as none.
void TestCrashConsistency::killedRecordWriterKeepsRunWithItsRecord()
{
    QFETCH(int, kills);
    QFETCH(bool, inPlace);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Board board;
    initialiseBoard(board);
    const QString path = dir.filePath(levelFileName(1));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(levelFileBytes(board.Cells, QStringLiteral("Гонка")));
    }
    const QString runPath = runPathFor(path);
    if (inPlace) {
        // A run of round 0 to write over, for a record no round sets.
        QFile run(runPath);
        QVERIFY(run.open(QIODevice::WriteOnly));
        run.write(recordRunBytes({crashruns::recordOf(0), gridDigest(board.Cells), crashruns::stepsOf(0)}));
    }
    const QByteArray folder = QFile::encodeName(dir.path());
    if (inPlace)
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
    auto writable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });

    int together = 0; // the run of the record the level holds
    int between = 0;  // the record written, its run not yet: the round before's run, ignored
    int damaged = 0;  // a run file cut short within its write in place
    int metFresh = 0; // writers that met a lock without a process number still fresh, and so set nothing
    int lastRound = 0;
    // A kill between a lock file's making and its filling leaves a lock without a process number, taken
    // until it is older than any hold. The writer after that kill meets it fresh; the one after that is a
    // start a while later, played by ageing the lock, so that the kills go on landing within writes.
    QHash<QString, EmptyLock> leftEmpty;
    QRandomGenerator random(20270102);
    for (int kill = 1; kill <= kills; ++kill) {
        QProcess writer;
        endWithThisTest(writer);
        writer.start(QStringLiteral(BRUMLO_CRASH_DRIVER), {QStringLiteral("records"), dir.path()});
        const qint64 pid = readyWriter(writer);
        QVERIFY2(pid > 0, qPrintable(writer.errorString()));
        QThread::usleep(random.bounded(6000));
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        QFile file(path);
        QVERIFY(!openForReading(file).isError());
        const std::optional<LevelContent> level = readLevelWhole(file, LevelParts::All);
        QVERIFY(level);
        const int round = crashruns::roundOf(level->record);
        const QString where = QStringLiteral("after kill %1, record of round %2").arg(kill).arg(round);
        // None goes back.
        QVERIFY2(round >= lastRound, qPrintable(where));
        // A writer that found the lock of a killed writer still fresh, and left it as it was, set nothing.
        const QHash<QString, EmptyLock> empty = emptyLocks(dir.path());
        bool met = false;
        for (auto lock = empty.cbegin(); lock != empty.cend(); ++lock) {
            if (leftEmpty.value(lock.key()) != lock.value())
                continue;
            met = true;
            QFile aged(dir.filePath(lock.key()));
            QVERIFY(aged.open(QIODevice::ReadWrite));
            QVERIFY(aged.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        if (met) {
            QVERIFY2(round == lastRound, qPrintable(where + QStringLiteral(": set through a fresh lock, %1")
                                                                .arg(lockReport(dir.path()))));
            ++metFresh;
        }
        leftEmpty = emptyLocks(dir.path());
        lastRound = round;

        const RunFileRead onDisk = readRunFile(runPath);
        const std::optional<RecordRun> kept = readKeptRun(path, level->cells, level->record);
        if (onDisk.state == RunFileState::Damaged) {
            QVERIFY2(inPlace, qPrintable(where + QStringLiteral(": a damaged run file")));
            QVERIFY(!kept);
            ++damaged;
            continue;
        }
        QVERIFY2(onDisk.state == RunFileState::Whole, qPrintable(where + QStringLiteral(": no run file")));
        const int runRound = crashruns::roundOf(onDisk.run.record);
        QVERIFY2(runRound == round || runRound == round - 1,
                 qPrintable(where + QStringLiteral(": a run of round %1").arg(runRound)));
        QCOMPARE(onDisk.run.steps, crashruns::stepsOf(runRound));
        QCOMPARE(onDisk.run.gridDigest, gridDigest(level->cells));
        QCOMPARE(kept.has_value(), runRound == round);
        ++(runRound == round ? together : between);
    }
    qInfo("%d kills%s: %d left the run with its record, %d the new record with the run before (ignored), "
          "%d a half-written run (ignored); %d writers met a lock without a process number still fresh and set "
          "nothing; rounds up to %d",
          kills, inPlace ? " of in-place writes" : "", together, between, damaged, metFresh, lastRound);
    QVERIFY(lastRound > 1);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("Level*")}, QDir::AllEntries | QDir::System | QDir::Hidden),
             QStringList{QStringLiteral("Level1")});

    // The next start, a while later, takes away what the kills left of both writes, and nothing else.
    writable.dismiss();
    QCOMPARE(::chmod(folder.constData(), 0755), 0);
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-60);
    for (const QString &name : QDir(dir.path()).entryList({QStringLiteral(".brumlo-lock.*")}, QDir::Files | QDir::Hidden)) {
        QFile lock(dir.filePath(name));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    removeStaleTemporaries(QDir(dir.path()), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral(".brumlo-run.Level1"), QStringLiteral("Level1")}));
}

void TestCrashConsistency::shortReadsInPlace_data()
{
    QTest::addColumn<int>("bytes"); // what each of the first reads gives
    QTest::addColumn<int>("reads"); // how many of the reads of the level are that short

    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("seven bytes, three times") << 7 << 3;
    QTest::newRow("half the new length") << 1250 << 1;
    QTest::newRow("all but one byte") << 2499 << 1;
}

// A network or FUSE file system may give fewer bytes than a read asks for. The write in place reads the
// old bytes to write only those that differ: short reads (made by strace, the level's reads only) leave
// the file holding exactly the new bytes, and the buffer is never overrun (the sanitizer build sees it).
void TestCrashConsistency::shortReadsInPlace()
{
    QFETCH(int, bytes);
    QFETCH(int, reads);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed (scripts/install-deps test installs it)");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    const QByteArray old = QByteArray(3000, 'A');
    const QByteArray now = QByteArray(2000, 'B') + QByteArray(500, 'A');
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();
    const QString source = dir.filePath(QStringLiteral("new"));
    QFile next(source);
    QVERIFY(next.open(QIODevice::WriteOnly) && next.write(now) == now.size());
    next.close();
    const QByteArray folder = QFile::encodeName(dir.path());
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    auto writable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });

    QProcess writer;
    endWithThisTest(writer);
    writer.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                          QStringLiteral("-P"), path, QStringLiteral("-e"), QStringLiteral("trace=pread64"),
                          QStringLiteral("-e"),
                          QStringLiteral("inject=pread64:retval=%1:when=1..%2").arg(bytes).arg(reads),
                          QStringLiteral(BRUMLO_CRASH_DRIVER), QStringLiteral("overwrite"), path, source});
    QVERIFY(writer.waitForFinished(30000));
    QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
             writer.readAllStandardError().constData());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), now);
}

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "safefile.h"
#include "test_crash_consistency.moc"
