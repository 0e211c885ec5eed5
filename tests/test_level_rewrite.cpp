// SPDX-License-Identifier: MIT
// The rewrite of a completed level read again under its lock and merged with what is on disk, and the
// start-up clean-up of temporary files left by cut-short writes.
#include "cp1251.h"
#include "filelock.h"
#include "levelfile.h"
#include "levelrewrite.h"
#include "runclock.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace brumlo;

Q_DECLARE_METATYPE(brumlo::RewriteOutcome)

namespace {

Grid level(QPoint finish)
{
    Board board;
    initialiseBoard(board);
    board.Cells.set(17, 17, CellPath);
    board.Cells.set(finish.x(), finish.y(), CellFinish);
    return board.Cells;
}

const QString Title = QStringLiteral("Коридор");
const Grid Loaded = level({5, 1});

// Another process that takes the lock on a file and keeps it until it is killed.
class LockHolder
{
public:
    explicit LockHolder(const QString &target)
    {
        m_process.start(QStringLiteral(BRUMLO_CRASH_DRIVER), {QStringLiteral("hold"), target});
        m_held = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "held";
    }
    ~LockHolder() { kill(); }
    bool held() const { return m_held; }
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    bool m_held = false;
};

} // namespace

class TestLevelRewrite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mergeWithTheFile_data();
    void mergeWithTheFile();
    void staleTemporariesRemoved();
};

void TestLevelRewrite::mergeWithTheFile_data()
{
    QTest::addColumn<QByteArray>("onDisk"); // the file when the level is finished; loaded was Loaded, Title, 0:9:0
    QTest::addColumn<bool>("locked");       // another process holds the lock past the wait
    QTest::addColumn<RewriteOutcome>("outcome");
    QTest::addColumn<QByteArray>("written"); // the file afterwards; empty: as it was

    const LevelRecord loadedRecord{0, 9, 0, QStringLiteral("Аня")};
    const LevelRecord better{0, 2, 0, QStringLiteral("Боря")};
    const LevelRecord worse{0, 30, 0, QStringLiteral("Гена")};
    const LevelRecord run{0, 5, 0, QStringLiteral("Вася")};
    const QByteArray asLoaded = levelFileBytes(Loaded, Title, &loadedRecord);

    QTest::newRow("unchanged") << asLoaded << false << RewriteOutcome::Written << levelFileBytes(Loaded, Title, &run);
    QTest::newRow("a better record meanwhile") << levelFileBytes(Loaded, Title, &better) << false
                                               << RewriteOutcome::Written << levelFileBytes(Loaded, Title, &better);
    QTest::newRow("a worse record meanwhile") << levelFileBytes(Loaded, Title, &worse) << false
                                              << RewriteOutcome::Written << levelFileBytes(Loaded, Title, &run);
    QTest::newRow("saved again by the editor") << levelFileBytes(Loaded, Title) << false << RewriteOutcome::Written
                                               << levelFileBytes(Loaded, Title, &run);
    QTest::newRow("a new grid") << levelFileBytes(level({9, 9}), Title, &loadedRecord) << false
                                << RewriteOutcome::Changed << QByteArray();
    QTest::newRow("a new title") << levelFileBytes(Loaded, QStringLiteral("Другой")) << false
                                 << RewriteOutcome::Changed << QByteArray();
    QTest::newRow("unreadable") << asLoaded.left(600) << false << RewriteOutcome::Unreadable << QByteArray();
    QTest::newRow("locked by another process") << asLoaded << true << RewriteOutcome::Busy << QByteArray();
}

void TestLevelRewrite::mergeWithTheFile()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, locked);
    QFETCH(RewriteOutcome, outcome);
    QFETCH(QByteArray, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    QVERIFY(writeAll(path, onDisk));
    std::unique_ptr<LockHolder> holder;
    if (locked) {
        holder = std::make_unique<LockHolder>(path);
        QVERIFY(holder->held());
    }
    const QStringList before = entries(dir.path());

    const RunTime run{0, 5, 0};
    const RewriteResult result = rewriteLevel(
        path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
        [&](const LevelRecord &stored) { return chooseRecord(run, QStringLiteral("Вася"), stored); }, 200);

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(readAll(path), written.isEmpty() ? onDisk : written);
    QCOMPARE(entries(dir.path()), before); // no temporary file, no lock file left
    if (outcome == RewriteOutcome::Unreadable)
        QCOMPARE(result.error.number, FileErrorNumber::InputPastEnd);
    if (holder) {
        // Once the holder is gone, its lock is stale and the rewrite goes ahead.
        holder->kill();
        const RewriteResult after = rewriteLevel(
            path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
            [&](const LevelRecord &stored) { return chooseRecord(run, QStringLiteral("Вася"), stored); }, 200);
        QCOMPARE(after.outcome, RewriteOutcome::Written);
        const LevelRecord kept{0, 5, 0, QStringLiteral("Вася")};
        QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &kept));
    }
}

void TestLevelRewrite::staleTemporariesRemoved()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto put = [&](const char *name) { return writeAll(dir.filePath(QLatin1String(name)), "1\r\n"); };
    QVERIFY(put(".brumlo-tmp.Level1.aB3dE6"));             // nobody's: removed
    QVERIFY(put(".brumlo-tmp.Level2.fG7hI8"));             // its lock is held: kept
    QVERIFY(put(".brumlo-tmp.Level3.jK9lM0"));             // its holder was killed: removed
    QVERIFY(put(".brumlo-tmp.LastPlayerName.txt.nO1pQ2")); // removed
    QVERIFY(put("Level1"));
    QVERIFY(put("Level1.rIMBIq"));                          // not of this pattern: kept
    QVERIFY(put(".brumlo-tmp-other"));                      // kept
    QVERIFY(put(".Brumlo-Tmp.Level4.zZ9yY8"));              // not the pattern's case: kept
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".brumlo-tmp.dir.rS3tU4")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("Level1")), dir.filePath(QStringLiteral(".brumlo-tmp.link.vW5xY6"))));

    LockHolder live(dir.filePath(QStringLiteral("Level2")));
    QVERIFY(live.held());
    {
        LockHolder dead(dir.filePath(QStringLiteral("Level3")));
        QVERIFY(dead.held());
    }
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral(".brumlo-lock.Level3"))));

    const QStringList removed = removeStaleTemporaries(QDir(dir.path()));

    QCOMPARE(QSet<QString>(removed.begin(), removed.end()),
             (QSet<QString>{".brumlo-tmp.Level1.aB3dE6", ".brumlo-tmp.Level3.jK9lM0",
                            ".brumlo-tmp.LastPlayerName.txt.nO1pQ2"}));
    QStringList left = entries(dir.path());
    left.sort();
    QCOMPARE(left,
             (QStringList{".Brumlo-Tmp.Level4.zZ9yY8", ".brumlo-lock.Level2", ".brumlo-tmp-other", ".brumlo-tmp.Level2.fG7hI8",
                          ".brumlo-tmp.dir.rS3tU4", ".brumlo-tmp.link.vW5xY6", "Level1", "Level1.rIMBIq"}));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("Level1"))), QByteArray("1\r\n"));
}

QTEST_GUILESS_MAIN(TestLevelRewrite)
#include "test_level_rewrite.moc"
