// SPDX-License-Identifier: MIT
// A writer killed at random moments, a few hundred times: every level still reads whole afterwards, and
// nothing but the levels is named Level*. What the kills leave behind is hidden and goes at the next start.
#include "filelock.h"
#include "levelfile.h"
#include "levelrewrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

using namespace brumlo;

class TestCrashConsistency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLosesNoLevel();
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
    removeStaleTemporaries(QDir(dir.path()));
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
        QCOMPARE(result.outcome, RewriteOutcome::Written);
    }
    QFile name(dir.filePath(QStringLiteral("LastPlayerName.txt")));
    QVERIFY(name.open(QIODevice::ReadOnly));
    QVERIFY(name.readAll().endsWith("\"\r\n"));
}

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "test_crash_consistency.moc"
