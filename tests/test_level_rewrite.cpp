// SPDX-License-Identifier: MIT
// The rewrite of a completed level read again under its lock and merged with what is on disk, and the
// start-up clean-up of temporary files left by cut-short writes.
#include "asplayer.h"
#include "helperprocess.h"
#include "cp1251.h"
#include "filelock.h"
#include "levelfile.h"
#include "levelrewrite.h"
#include "recordrun.h"
#include "runclock.h"
#include "safefile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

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
        endWithThisTest(m_process);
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
    void whatTheFileCannotTake_data();
    void whatTheFileCannotTake();
    void failureTexts_data();
    void failureTexts();
    void lockLeftByAKilledWriter_data();
    void lockLeftByAKilledWriter();
    void linkedLevelLockedByItsTarget_data();
    void linkedLevelLockedByItsTarget();
    void obstacleInTheLocksPlace_data();
    void obstacleInTheLocksPlace();
    void levelWithoutTitleKeepsNone();
    void recordDecidedBeforeTheWrite();
    void lockLeftWhileBreakingAStaleOne_data();
    void lockLeftWhileBreakingAStaleOne();
    void lockOfAGoneProcess_data();
    void lockOfAGoneProcess();
    void liveWriteHeldLong();
    void runKeptWithItsRecord_data();
    void runKeptWithItsRecord();
    void runThatCannotBeKept();
    void twoGamesInAFolderThatTakesNoFile();
    void runWrittenUnderTheLevelsLockInAFolderThatTakesNoFile();
    void anotherUsersLockInASharedFolder_data();
    void anotherUsersLockInASharedFolder();
    void cleanUpTakesOnlyItsOwn_data();
    void cleanUpTakesOnlyItsOwn();
    void temporaryCopiedWithItsOldTime();
};

void TestLevelRewrite::mergeWithTheFile_data()
{
    QTest::addColumn<QByteArray>("onDisk"); // the file when the level is finished; loaded was Loaded, Title, 0:9:0
    QTest::addColumn<bool>("locked");       // another process holds the lock past the wait
    QTest::addColumn<RewriteOutcome>("outcome");
    QTest::addColumn<QByteArray>("written"); // the file afterwards; empty: as it was

    const LevelRecord loadedRecord{RunTime{0, 9, 0}, QStringLiteral("Аня")};
    const LevelRecord better{RunTime{0, 2, 0}, QStringLiteral("Боря")};
    const LevelRecord worse{RunTime{0, 30, 0}, QStringLiteral("Гена")};
    const LevelRecord run{RunTime{0, 5, 0}, QStringLiteral("Вася")};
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
        const LevelRecord kept{RunTime{0, 5, 0}, QStringLiteral("Вася")};
        QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &kept));
    }
}

void TestLevelRewrite::whatTheFileCannotTake_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<RewriteOutcome>("outcome");
    QTest::addColumn<int>("error");

    QTest::newRow("a pipe where the level was") << "fifo" << RewriteOutcome::Unreadable << FileErrorNumber::PathAccess;
    QTest::newRow("a folder where the level was") << "folder" << RewriteOutcome::Unreadable << FileErrorNumber::PathAccess;
    // Past the file-size limit every write fails as on a full disk: the file is there, the write is not.
    QTest::newRow("no room for the write") << "no room" << RewriteOutcome::WriteFailed << -1;
}

// The level cannot be read again, or the new file cannot be written: the player is told so, in words
// that say what happened, and the file keeps what it held.
void TestLevelRewrite::whatTheFileCannotTake()
{
    QFETCH(QString, what);
    QFETCH(RewriteOutcome, outcome);
    QFETCH(int, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    const LevelRecord stored{RunTime{0, 9, 0}, QStringLiteral("Аня")};
    const QByteArray bytes = levelFileBytes(Loaded, Title, &stored);
    if (what == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else if (what == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Level1")));
    else
        QVERIFY(writeAll(path, bytes));

    rlimit oldLimit{};
    void (*oldSignal)(int) = nullptr;
    if (what == QLatin1String("no room")) {
        oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &oldLimit);
        rlimit limit = oldLimit;
        limit.rlim_cur = 0;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    const RunTime run{0, 5, 0};
    const RewriteResult result = rewriteLevel(
        path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
        [&](const LevelRecord &old) { return chooseRecord(run, QStringLiteral("Вася"), old); }, 200);
    if (what == QLatin1String("no room")) {
        ::setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldSignal);
    }

    QCOMPARE(result.outcome, outcome);
    QVERIFY(result.error.isError());
    QVERIFY(!result.error.description.isEmpty());
    if (error >= 0)
        QCOMPARE(result.error.number, error);
    else
        QVERIFY(result.error.number != FileErrorNumber::FileNotFound);
    const QString text = rewriteFailureText(result, QStringLiteral("Level1"));
    QVERIFY(text.startsWith(QStringLiteral("Файл уровня Level1 больше не читается целиком.")
                            ) == (outcome == RewriteOutcome::Unreadable));
    QVERIFY(text.endsWith(QLatin1Char('\n') + result.error.description));
    if (what == QLatin1String("no room")) {
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Level1")});
    }
}

void TestLevelRewrite::failureTexts_data()
{
    QTest::addColumn<RewriteOutcome>("outcome");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("text");

    const QString untouched = QStringLiteral("Результат не сохранён, файл уровня оставлен как есть.");
    const int replaced = int(WriteWay::Replaced);
    const int inPlace = int(WriteWay::InPlace);
    QTest::newRow("written") << RewriteOutcome::Written << replaced << QString();
    QTest::newRow("changed") << RewriteOutcome::Changed << replaced
                             << QStringLiteral("Файл уровня Level4 изменён другой программой, пока ты проходил уровень. ") + untouched;
    QTest::newRow("unreadable") << RewriteOutcome::Unreadable << replaced
                                << QStringLiteral("Файл уровня Level4 больше не читается целиком. ") + untouched
                                       + QStringLiteral("\nДиск заполнен (x)");
    QTest::newRow("busy") << RewriteOutcome::Busy << replaced
                          << QStringLiteral("Файл уровня Level4 занят другой программой. ") + untouched;
    QTest::newRow("missing") << RewriteOutcome::Missing << replaced
                             << QStringLiteral("Файл уровня Level4 больше не найден. Результат не сохранён.");
    QTest::newRow("folder gone") << RewriteOutcome::FolderGone << replaced
                                 << QStringLiteral("Папка с уровнями больше не найдена. Результат уровня Level4 не сохранён.");
    // A failed replacement left the old file whole; a failed write in place may have left it short.
    QTest::newRow("write failed, replacing") << RewriteOutcome::WriteFailed << replaced
                                             << QStringLiteral("Не удалось сохранить результат в файл уровня Level4, файл "
                                                               "остался прежним.\nДиск заполнен (x)");
    QTest::newRow("write failed, in place") << RewriteOutcome::WriteFailed << inPlace
                                            << QStringLiteral("Не удалось сохранить результат в файл уровня Level4; файл "
                                                              "записывался на месте и мог остаться неполным.\nДиск заполнен (x)");
}

void TestLevelRewrite::failureTexts()
{
    QFETCH(RewriteOutcome, outcome);
    QFETCH(int, way);
    QFETCH(QString, text);

    RewriteResult result;
    result.outcome = outcome;
    result.way = WriteWay(way);
    result.error = FileError::make(FileErrorNumber::DiskFull, QStringLiteral("x"));
    QCOMPARE(rewriteFailureText(result, QStringLiteral("Level4")), text);
}

void TestLevelRewrite::lockLeftByAKilledWriter_data()
{
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<RewriteOutcome>("outcome");

    // A writer killed before it wrote its process number leaves an empty lock file: no process check can
    // clear it, only its age. A lock that young may still be being made.
    QTest::newRow("2 s old: being made") << 2 << RewriteOutcome::Busy;
    QTest::newRow("20 s old: left behind") << 20 << RewriteOutcome::Written;
}

void TestLevelRewrite::lockLeftByAKilledWriter()
{
    QFETCH(int, ageSeconds);
    QFETCH(RewriteOutcome, outcome);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    const LevelRecord stored{RunTime{0, 9, 0}, QStringLiteral("Аня")};
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title, &stored)));
    const QString lock = dir.filePath(QStringLiteral(".brumlo-lock.Level1"));
    QVERIFY(writeAll(lock, QByteArray()));
    QFile lockFile(lock);
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    lockFile.close();

    const RunTime run{0, 5, 0};
    const RewriteResult result = rewriteLevel(
        path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
        [&](const LevelRecord &old) { return chooseRecord(run, QStringLiteral("Вася"), old); }, 300);
    QCOMPARE(result.outcome, outcome);
    const LevelRecord kept{RunTime{0, 5, 0}, QStringLiteral("Вася")};
    QCOMPARE(readAll(path), outcome == RewriteOutcome::Written ? levelFileBytes(Loaded, Title, &kept)
                                                               : levelFileBytes(Loaded, Title, &stored));
}

void TestLevelRewrite::staleTemporariesRemoved()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto at = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
    const auto put = [&](const char *name) { return writeAll(at(name), "1\r\n"); };
    QVERIFY(put(".brumlo-tmp.Level1.aB3dE6"));             // nobody's: removed
    QVERIFY(put(".brumlo-tmp.Level2.fG7hI8"));             // its lock is held: kept
    QVERIFY(put(".brumlo-tmp.Level3.jK9lM0"));             // its holder was killed: removed, with the lock
    QVERIFY(put(".brumlo-tmp.LastPlayerName.txt.nO1pQ2")); // removed
    QVERIFY(put("Level1"));
    QVERIFY(put("Level1.rIMBIq"));                          // not of this pattern: kept
    QVERIFY(put(".brumlo-tmp-other"));                      // kept
    QVERIFY(put(".brumlo-tmp.notes"));                      // the person's own, no six-letter suffix: kept
    QVERIFY(put(".Brumlo-Tmp.Level4.zZ9yY8"));              // not the pattern's case: kept
    QVERIFY(writeAll(at(".brumlo-lock.notes"), "my notes\r\n")); // no lock's contents: kept
    // No lock's contents either, however old: kept.
    QVERIFY(writeAll(at(".brumlo-lock.diary"), "12 May\nrain\n"));
    // Digits alone, longer than any process number, with no line end: no lock either.
    QVERIFY(writeAll(at(".brumlo-lock.serial"), QByteArray(80, '7')));
    for (const char *old : {".brumlo-lock.diary", ".brumlo-lock.serial"}) {
        QFile file(at(old));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".brumlo-tmp.dir.rS3tU4")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".brumlo-lock.Level8")));
    QVERIFY(QFile::link(at("Level1"), at(".brumlo-tmp.link.vW5xY6")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), at(".brumlo-lock.Level9")));
    // Pipes would block an open for good: they are never opened, and stay.
    QCOMPARE(::mkfifo(QFile::encodeName(at(".brumlo-tmp.Level6.aB3dE6")).constData(), 0644), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(at(".brumlo-lock.Level7")).constData(), 0644), 0);
    QVERIFY(put(".brumlo-tmp.A.cD4eF5"));                  // a one-letter name's, its lock is held: kept

    LockHolder live(at("Level2"));
    QVERIFY(live.held());
    LockHolder liveA(at("A"));
    QVERIFY(liveA.held());
    for (const char *killed : {"Level3", "Level5"}) { // Level5's lock was left with no temporary file
        LockHolder dead(at(killed));
        QVERIFY(dead.held());
    }
    QVERIFY(QFileInfo::exists(at(".brumlo-lock.Level3")));
    QVERIFY(QFileInfo::exists(at(".brumlo-lock.Level5")));

    // A write that holds no lock (the launcher's copy) and has just begun keeps its temporary file.
    QVERIFY(put(".brumlo-tmp.Level10.qR5sT6"));
    // The locks of killed holders go at once; temporary files only once they are old enough.
    QStringList removed = removeStaleTemporaries(QDir(dir.path()));
    removed.sort();
    QCOMPARE(removed, (QStringList{".brumlo-lock.Level3", ".brumlo-lock.Level5"}));
    QVERIFY(QFileInfo::exists(at(".brumlo-tmp.Level10.qR5sT6")));
    QVERIFY(QFile::remove(at(".brumlo-tmp.Level10.qR5sT6")));

    // A start long after: every temporary file is old enough.
    removed = removeStaleTemporaries(QDir(dir.path()), 0);
    removed.sort();

    QCOMPARE(removed, (QStringList{".brumlo-tmp.LastPlayerName.txt.nO1pQ2", ".brumlo-tmp.Level1.aB3dE6",
                                   ".brumlo-tmp.Level3.jK9lM0"}));
    QStringList left = entries(dir.path());
    left.sort();
    QCOMPARE(left,
             (QStringList{".Brumlo-Tmp.Level4.zZ9yY8", ".brumlo-lock.A", ".brumlo-lock.Level2", ".brumlo-lock.Level7", ".brumlo-lock.Level8",
                          ".brumlo-lock.Level9", ".brumlo-lock.diary", ".brumlo-lock.notes", ".brumlo-lock.serial", ".brumlo-tmp-other", ".brumlo-tmp.A.cD4eF5", ".brumlo-tmp.Level2.fG7hI8",
                          ".brumlo-tmp.Level6.aB3dE6", ".brumlo-tmp.dir.rS3tU4", ".brumlo-tmp.link.vW5xY6", ".brumlo-tmp.notes",
                          "Level1", "Level1.rIMBIq"}));
    QCOMPARE(readAll(at("Level1")), QByteArray("1\r\n"));
    QCOMPARE(readAll(at(".brumlo-lock.notes")), QByteArray("my notes\r\n"));
    QCOMPARE(readAll(at(".brumlo-lock.diary")), QByteArray("12 May\nrain\n"));
    QCOMPARE(readAll(at(".brumlo-lock.serial")), QByteArray(80, '7'));
}

void TestLevelRewrite::linkedLevelLockedByItsTarget_data()
{
    QTest::addColumn<bool>("holderByLink"); // the other program holds the lock by the link, else by the target

    QTest::newRow("the game holds it by the link, the editor saves the target") << true;
    QTest::newRow("the editor holds it by the target, the game rewrites the link") << false;
}

// A level that is a symbolic link is locked by the file it names: a write through the link and a write to
// that file itself exclude each other, and nothing is made beside the link.
void TestLevelRewrite::linkedLevelLockedByItsTarget()
{
    QFETCH(bool, holderByLink);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("levels")) && QDir(dir.path()).mkdir(QStringLiteral("drawn")));
    const QString target = dir.filePath(QStringLiteral("drawn/board"));
    const QString link = dir.filePath(QStringLiteral("levels/Level2"));
    const LevelRecord stored{RunTime{0, 9, 0}, QStringLiteral("Аня")};
    const QByteArray onDisk = levelFileBytes(Loaded, Title, &stored);
    QVERIFY(writeAll(target, onDisk));
    QVERIFY(QFile::link(QStringLiteral("../drawn/board"), link));
    QCOMPARE(lockPathFor(link), lockPathFor(target));
    QCOMPARE(lockPathFor(link), dir.filePath(QStringLiteral("drawn/.brumlo-lock.board")));

    LockHolder holder(holderByLink ? link : target);
    QVERIFY(holder.held());
    const QString writer = holderByLink ? target : link;
    const RewriteResult result = rewriteLevel(
        writer, LoadedLevel{Loaded, true, Title}, Loaded, Title,
        [](const LevelRecord &) { return LevelRecord{RunTime{0, 1, 0}, QStringLiteral("Вася")}; }, 100);
    QCOMPARE(result.outcome, RewriteOutcome::Busy);
    QCOMPARE(readAll(target), onDisk);
    QCOMPARE(entries(dir.filePath(QStringLiteral("levels"))), QStringList{QStringLiteral("Level2")});
    QVERIFY(QFileInfo(link).isSymLink());
}

void TestLevelRewrite::obstacleInTheLocksPlace_data()
{
    QTest::addColumn<QString>("kind"); // the word the box uses for it

    QTest::newRow("a folder") << "папка";
    QTest::newRow("a pipe") << "канал";
    QTest::newRow("a link to /dev/zero") << "ссылка";
}

// Something no program would release stands where the lock file belongs: the rewrite does not wait on it
// (the wait given here is far past the test's own time limit), never opens it, writes nothing and names it.
void TestLevelRewrite::obstacleInTheLocksPlace()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    const QByteArray onDisk = levelFileBytes(Loaded, Title);
    QVERIFY(writeAll(path, onDisk));
    const QString lock = dir.filePath(QStringLiteral(".brumlo-lock.Level1"));
    const QByteArray lockName = QFile::encodeName(lock);
    if (kind == QStringLiteral("папка"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".brumlo-lock.Level1")));
    else if (kind == QStringLiteral("канал"))
        QCOMPARE(::mkfifo(lockName.constData(), 0644), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lock));

    const RewriteResult result = rewriteLevel(
        path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
        [](const LevelRecord &) { return LevelRecord{RunTime{0, 1, 0}, QStringLiteral("Вася")}; }, 3600 * 1000);

    QCOMPARE(result.outcome, RewriteOutcome::Busy);
    QCOMPARE(result.obstacle, lock);
    QCOMPARE(readAll(path), onDisk);
    const QString text = rewriteFailureText(result, QStringLiteral("Level1"));
    QVERIFY2(text.contains(kind + QStringLiteral(" .brumlo-lock.Level1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Level1")), qPrintable(text));
    // The clean-up at the next start leaves it as well.
    removeStaleTemporaries(QDir(dir.path()), 0);
    QVERIFY(QFileInfo(lock).exists() || QFileInfo(lock).isSymLink());
}

// A level file without a title line is rewritten with an empty title, whatever title was shown before.
void TestLevelRewrite::levelWithoutTitleKeepsNone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level2"));
    QByteArray gridOnly = levelFileBytes(Loaded, Title);
    gridOnly.truncate(gridOnly.lastIndexOf('"', gridOnly.size() - 4));
    QVERIFY(writeAll(path, gridOnly));
    const LevelRecord run{RunTime{0, 0, 4}, QStringLiteral("Вася")};

    const RewriteResult result = rewriteLevel(path, LoadedLevel{Loaded, false, {}}, Loaded,
                                              QStringLiteral("Заголовок первого уровня"),
                                              [&](const LevelRecord &) { return run; }, 200);

    QCOMPARE(result.outcome, RewriteOutcome::Written);
    QCOMPARE(readAll(path), levelFileBytes(Loaded, QString(), &run));
}

// The record is decided on what the file holds under the lock; the one told about may change while the
// person reads the box, and the write then keeps the better one on disk.
void TestLevelRewrite::recordDecidedBeforeTheWrite()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    const LevelRecord afterLoad{RunTime{0, 0, 4}, QStringLiteral("Игра А")}; // written by another game since the load
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title, &afterLoad)));
    const RunTime run{0, 1, 6};
    QList<LevelRecord> told;
    const auto choose = [&](const LevelRecord &stored) { return chooseRecord(run, QStringLiteral("Игра Б"), stored); };

    RewriteResult result = rewriteLevel(path, LoadedLevel{Loaded, true, Title}, Loaded, Title, choose, 200,
                                        [&](const LevelRecord &stored) { told.append(stored); });
    QCOMPARE(result.outcome, RewriteOutcome::Written);
    QCOMPARE(told, QList<LevelRecord>{afterLoad});
    QVERIFY(!beatsRecord(run, told.first()));
    QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &afterLoad));

    // An even better run lands while the box is open: it is kept.
    const LevelRecord meanwhile{RunTime{0, 0, 1}, QStringLiteral("Игра В")};
    const RunTime fast{0, 0, 3};
    told.clear();
    result = rewriteLevel(path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
                          [&](const LevelRecord &stored) { return chooseRecord(fast, QStringLiteral("Игра Б"), stored); },
                          200, [&](const LevelRecord &stored) {
                              told.append(stored);
                              QVERIFY(writeAll(path, levelFileBytes(Loaded, Title, &meanwhile)));
                          });
    QCOMPARE(result.outcome, RewriteOutcome::Written);
    QCOMPARE(told, QList<LevelRecord>{afterLoad});
    QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &meanwhile));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Level1")});
}

void TestLevelRewrite::lockLeftWhileBreakingAStaleOne_data()
{
    QTest::addColumn<bool>("cleanUpFirst"); // the next start comes before the next write
    QTest::addColumn<QString>("name");

    const QString level = QStringLiteral("Level1");
    const QString longName = QString(236, QLatin1Char('a')) + QStringLiteral("Уровень"); // 250 bytes
    QTest::newRow("the next write") << false << level;
    QTest::newRow("the next start") << true << level;
    QTest::newRow("the next write, a 250-byte name") << false << longName;
    QTest::newRow("the next start, a 250-byte name") << true << longName;
}

// A writer killed while it broke a stale lock leaves QLockFile's second lock, "NAME.rmlock", beside the stale
// one; neither keeps the level locked for good.
void TestLevelRewrite::lockLeftWhileBreakingAStaleOne()
{
    QFETCH(bool, cleanUpFirst);
    QFETCH(QString, name);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title)));
    {
        LockHolder dead(path);
        QVERIFY(dead.held());
    }
    const QString lock = lockPathFor(path);
    QVERIFY(QFile::copy(lock, lock + QStringLiteral(".rmlock")));

    if (cleanUpFirst) {
        QStringList removed = removeStaleTemporaries(QDir(dir.path()));
        removed.sort();
        const QString lockName = QFileInfo(lock).fileName();
        QCOMPARE(removed, (QStringList{lockName, lockName + QStringLiteral(".rmlock")}));
    }
    const LevelRecord run{RunTime{0, 5, 0}, QStringLiteral("Вася")};
    const RewriteResult result = rewriteLevel(path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
                                              [&](const LevelRecord &) { return run; }, 200);
    QCOMPARE(result.outcome, RewriteOutcome::Written);
    QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &run));
    QCOMPARE(entries(dir.path()), QStringList{name});
}

void TestLevelRewrite::lockOfAGoneProcess_data()
{
    QTest::addColumn<QByteArray>("pid");

    // Above the kernel's highest process number (2^22), so no process has it, whatever runs beside the test.
    QTest::newRow("no zero") << QByteArray("12345678");
    QTest::newRow("a zero inside") << QByteArray("41203567");
    QTest::newRow("zeros at the end") << QByteArray("41000000");
    QTest::newRow("zeros only after the first digit") << QByteArray("10000000");
    // One digit: a process number under 10 that no process has here (a container's own numbers), if any.
    QByteArray oneDigit;
    for (pid_t pid = 9; pid >= 2 && oneDigit.isEmpty(); --pid) {
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            oneDigit = QByteArray::number(pid);
    }
    QTest::newRow("one digit") << oneDigit;
}

// A lock whose process is gone is left by a kill: the next start removes it at once, whatever digits its
// process number has, and the next write then finds nothing in its way.
void TestLevelRewrite::lockOfAGoneProcess()
{
    QFETCH(QByteArray, pid);
    if (pid.isEmpty())
        QSKIP("every process number under 10 is taken here");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title)));
    const QString lock = lockPathFor(path);
    QVERIFY(writeAll(lock, pid + "\nbrumlo\n" + QSysInfo::machineHostName().toUtf8() + "\n"));

    QCOMPARE(removeStaleTemporaries(QDir(dir.path())), QStringList{QFileInfo(lock).fileName()});
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Level1")});

    const LevelRecord run{RunTime{0, 5, 0}, QStringLiteral("Вася")};
    const RewriteResult result = rewriteLevel(path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
                                              [&](const LevelRecord &) { return run; }, 200);
    QCOMPARE(result.outcome, RewriteOutcome::Written);
    QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &run));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Level1")});
}

// A write held up far past any usual hold keeps its lock and its temporary file while its process lives,
// however old both look; once its process is gone, the next start removes both.
void TestLevelRewrite::liveWriteHeldLong()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title)));
    const QString temporary = dir.filePath(QStringLiteral(".brumlo-tmp.Level1.aB3dE6"));
    QVERIFY(writeAll(temporary, "1\r\n"));
    const QString lock = lockPathFor(path);
    const QString lockName = QFileInfo(lock).fileName();

    LockHolder live(path);
    QVERIFY(live.held());
    {
        QFile lockFile(lock);
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QCOMPARE(removeStaleTemporaries(QDir(dir.path()), 0), QStringList());
    QStringList left = entries(dir.path());
    left.sort();
    QCOMPARE(left, (QStringList{lockName, QFileInfo(temporary).fileName(), QStringLiteral("Level1")}));
    QCOMPARE(readAll(temporary), QByteArray("1\r\n"));

    live.kill();
    QStringList removed = removeStaleTemporaries(QDir(dir.path()), 0);
    removed.sort();
    QCOMPARE(removed, (QStringList{lockName, QFileInfo(temporary).fileName()}));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Level1")});
}

namespace {

// A run of the given time, its last step 37 ms past the tick: n steps right and down in turn.
QList<RunStep> runSteps(RunTime time, int n)
{
    const qint32 last = (time.minutes * 600 + time.seconds * 10 + time.tenths) * 100 + 37;
    QList<RunStep> steps;
    for (int i = 0; i < n; ++i)
        steps.append(RunStep{quint8(i % 2 ? 1 : 2), n > 1 ? qint32(qint64(last) * i / (n - 1)) : last});
    return steps;
}

// What a game that loads the level finds: the record line it reads, and the run kept for it.
std::optional<RecordRun> keptAtLoad(const QString &path)
{
    QFile file(path);
    if (openForReading(file).isError())
        return std::nullopt;
    const std::optional<LevelContent> content = readLevelWhole(file, LevelParts::All);
    return content ? readKeptRun(path, content->cells, content->record) : std::nullopt;
}

} // namespace

void TestLevelRewrite::runKeptWithItsRecord_data()
{
    QTest::addColumn<QByteArray>("onDisk");   // the level file at the finish; loaded was Loaded, Title
    QTest::addColumn<bool>("oldRun");         // a run kept for the record on disk
    QTest::addColumn<QString>("player");
    QTest::addColumn<RewriteOutcome>("outcome");
    QTest::addColumn<QString>("keptFor");     // "new": the finish's run is kept; "old": the old run stays; "": none

    const LevelRecord stored{RunTime{0, 9, 0}, QStringLiteral("Аня")};
    const LevelRecord faster{RunTime{0, 0, 3}, QStringLiteral("Аня")};
    const LevelRecord tie{RunTime{0, 0, 5}, QStringLiteral("Аня")};
    const QByteArray withRecord = levelFileBytes(Loaded, Title, &stored);
    const QString player = QStringLiteral("Вася");

    QTest::newRow("first finish") << levelFileBytes(Loaded, Title) << false << player << RewriteOutcome::Written
                                  << "new";
    QTest::newRow("faster: the old run is replaced") << withRecord << true << player << RewriteOutcome::Written
                                                     << "new";
    QTest::newRow("slower: the old run stays")
        << levelFileBytes(Loaded, Title, &faster) << true << player << RewriteOutcome::Written << "old";
    QTest::newRow("a tie keeps the holder and the old run")
        << levelFileBytes(Loaded, Title, &tie) << true << player << RewriteOutcome::Written << "old";
    QTest::newRow("a tie by the holder keeps the old run")
        << levelFileBytes(Loaded, Title, &tie) << true << QStringLiteral("Аня") << RewriteOutcome::Written << "old";
    QTest::newRow("a holder name the level file cannot keep as typed")
        << withRecord << true << QStringLiteral("\"Вася\" 日本") << RewriteOutcome::Written << "new";
    QTest::newRow("a new grid meanwhile: nothing written")
        << levelFileBytes(level({9, 9}), Title, &stored) << false << player << RewriteOutcome::Changed << "";
}

// The finish's run lies beside the level only when its record is the one the level file holds, and a game
// loading the level finds it; every other finish leaves the run that was there.
void TestLevelRewrite::runKeptWithItsRecord()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, oldRun);
    QFETCH(QString, player);
    QFETCH(RewriteOutcome, outcome);
    QFETCH(QString, keptFor);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    QVERIFY(writeAll(path, onDisk));
    const QList<RunStep> oldSteps = runSteps(RunTime{0, 9, 0}, 4);
    if (oldRun) {
        const std::optional<LevelContent> content = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return readLevelWhole(file, LevelParts::All);
        }();
        QVERIFY(content);
        QVERIFY(writeAll(runPathFor(path), recordRunBytes({content->record, gridDigest(content->cells), oldSteps})));
        QVERIFY(keptAtLoad(path));
    }

    const RunTime time{0, 0, 5};
    const RecordRun run{LevelRecord{time, player}, {}, runSteps(time, 7)};
    const RewriteResult result = rewriteLevel(
        path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
        [&](const LevelRecord &stored) { return chooseRecord(time, player, stored); }, 200, {}, &run);

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.runKept, keptFor == QLatin1String("new"));
    QVERIFY2(!result.runError.isError(), qPrintable(result.runError.description));
    const std::optional<RecordRun> kept = keptAtLoad(path);
    QCOMPARE(kept.has_value(), !keptFor.isEmpty());
    if (kept)
        QCOMPARE(kept->steps, keptFor == QLatin1String("new") ? run.steps : oldSteps);
    QStringList names{QStringLiteral("Level1")};
    if (oldRun || keptFor == QLatin1String("new"))
        names.prepend(QStringLiteral(".brumlo-run.Level1"));
    QCOMPARE(entries(dir.path()), names);

    // The developer's save writes the record the clock shows, with no run: the kept run is stale then.
    if (outcome == RewriteOutcome::Written) {
        const RewriteResult saved = rewriteLevel(
            path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
            [&](const LevelRecord &stored) { return chooseRecord(RunTime{0, 0, 1}, player, stored); }, 200);
        QCOMPARE(saved.outcome, RewriteOutcome::Written);
        QVERIFY(!keptAtLoad(path));
    }
}

// The record is written whatever becomes of the run.
void TestLevelRewrite::runThatCannotBeKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    const LevelRecord stored{RunTime{0, 9, 0}, QStringLiteral("Аня")};
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title, &stored)));
    QVERIFY(writeAll(runPathFor(path), recordRunBytes({stored, gridDigest(Loaded), runSteps(RunTime{0, 9, 0}, 3)})));
    const RunTime time{0, 0, 5};
    const LevelRecord record{RunTime{0, 0, 5}, QStringLiteral("Вася")};
    const auto choose = [&](const LevelRecord &old) { return chooseRecord(time, record.holder, old); };

    // More steps than a run file keeps: no run, and the old one is gone.
    RecordRun run{record, {}, runSteps(time, MaxRunSteps + 1)};
    RewriteResult result = rewriteLevel(path, LoadedLevel{Loaded, true, Title}, Loaded, Title, choose, 200, {}, &run);
    QCOMPARE(result.outcome, RewriteOutcome::Written);
    QVERIFY(!result.runKept);
    QVERIFY(result.runError.isError());
    QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &record));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Level1")});

    // A folder where the run file belongs: the record is written, the folder left.
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title, &stored)));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".brumlo-run.Level1")));
    run.steps = runSteps(time, 3);
    result = rewriteLevel(path, LoadedLevel{Loaded, true, Title}, Loaded, Title, choose, 200, {}, &run);
    QCOMPARE(result.outcome, RewriteOutcome::Written);
    QVERIFY(!result.runKept);
    QCOMPARE(result.runError.number, FileErrorNumber::PathAccess);
    QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &record));
    QVERIFY(QFileInfo(runPathFor(path)).isDir());
    QVERIFY(!keptAtLoad(path));

    // A link in the run file's place is replaced by the run; the file it pointed to is left alone.
    QVERIFY(QDir(runPathFor(path)).removeRecursively());
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeAll(notes, "mine\n"));
    QVERIFY(QFile::link(notes, runPathFor(path)));
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title, &stored)));
    result = rewriteLevel(path, LoadedLevel{Loaded, true, Title}, Loaded, Title, choose, 200, {}, &run);
    QCOMPARE(result.outcome, RewriteOutcome::Written);
    QVERIFY(result.runKept);
    QCOMPARE(readAll(notes), QByteArray("mine\n"));
    QVERIFY(!QFileInfo(runPathFor(path)).isSymLink());
    QVERIFY(keptAtLoad(path));
}

// In a folder that takes no new file there is no lock file: the level itself is locked while it is read
// again and written in place. A faster game that finishes while a slower one is deciding its record waits
// for it, reads the slower time and keeps its own better one.
void TestLevelRewrite::twoGamesInAFolderThatTakesNoFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title)));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    const QByteArray folder = QFile::encodeName(dir.path());
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    auto writable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });

    QProcess faster;
    endWithThisTest(faster);
    const LevelRecord slow{RunTime{0, 50, 0}, QStringLiteral("Медленный")};
    const RewriteResult result = rewriteLevel(
        path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
        [&](const LevelRecord &stored) {
            // Between this game's read and its write, the other game finishes in 10 s and tries to write.
            if (faster.state() == QProcess::NotRunning) {
                faster.start(QStringLiteral(BRUMLO_CRASH_DRIVER),
                             {QStringLiteral("finish"), path, QStringLiteral("10"), QStringLiteral("Быстрый")});
                faster.waitForStarted(10000);
                faster.waitForFinished(1500);
            }
            return stored.isEmpty() ? slow : stored;
        },
        3000);
    QCOMPARE(result.outcome, RewriteOutcome::Written);
    QCOMPARE(result.way, WriteWay::InPlace);
    if (faster.state() != QProcess::NotRunning)
        QVERIFY(faster.waitForFinished(10000));
    QCOMPARE(faster.exitCode(), 0);
    const LevelRecord fast{RunTime{0, 10, 0}, QStringLiteral("Быстрый")};
    QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &fast));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Level1")});
}

// In a folder that takes no new file, the run is written in place under the level's own lock, as the
// record is: while the slower finish's run write is held up, the faster finish cannot take the level, and
// so it writes its record and run after the slower one's, and the level keeps the faster run with its record.
void TestLevelRewrite::runWrittenUnderTheLevelsLockInAFolderThatTakesNoFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level1"));
    const LevelRecord old{RunTime{0, 30, 0}, QStringLiteral("Аня")};
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title, &old)));
    const QString runPath = runPathFor(path);
    QVERIFY(writeAll(runPath, recordRunBytes({old, gridDigest(Loaded), runSteps(RunTime{0, 30, 0}, 3)})));
    const QByteArray folder = QFile::encodeName(dir.path());
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    auto writable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });

    // The slower finish's run write waits for this lock on the run file.
    const int runFd = ::open(QFile::encodeName(runPath).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(runFd >= 0);
    QCOMPARE(::flock(runFd, LOCK_EX), 0);
    auto runLock = qScopeGuard([&] { ::close(runFd); });

    const auto finish = [&](RunTime time, const QString &player, RewriteResult &result) {
        const RecordRun run{LevelRecord{time, player}, {}, runSteps(time, 5)};
        result = rewriteLevel(
            path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
            [&](const LevelRecord &stored) { return chooseRecord(time, player, stored); }, 5000, {}, &run);
    };
    RewriteResult slow;
    RewriteResult fast;
    std::thread slower([&] { finish(RunTime{0, 9, 0}, QStringLiteral("Медленный"), slow); });
    const LevelRecord slowRecord{RunTime{0, 9, 0}, QStringLiteral("Медленный")};
    QTRY_COMPARE_WITH_TIMEOUT(readAll(path), levelFileBytes(Loaded, Title, &slowRecord), 10000);

    // The slower finish has written its record and waits to write its run: the level is still locked.
    const int levelFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(levelFd >= 0);
    const bool free = ::flock(levelFd, LOCK_EX | LOCK_NB) == 0;
    ::close(levelFd);
    std::thread faster([&] { finish(RunTime{0, 5, 0}, QStringLiteral("Быстрый"), fast); });
    QThread::msleep(300);
    runLock.dismiss();
    ::close(runFd);
    slower.join();
    faster.join();
    QVERIFY2(!free, "the level was not locked while its run was being written");

    QCOMPARE(slow.outcome, RewriteOutcome::Written);
    QCOMPARE(fast.outcome, RewriteOutcome::Written);
    QVERIFY(slow.runKept && fast.runKept);
    const LevelRecord fastRecord{RunTime{0, 5, 0}, QStringLiteral("Быстрый")};
    QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, &fastRecord));
    const std::optional<RecordRun> kept = keptAtLoad(path);
    QVERIFY(kept);
    QCOMPARE(kept->record, fastRecord);
}

void TestLevelRewrite::anotherUsersLockInASharedFolder_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<RewriteOutcome>("outcome");
    QTest::newRow("its process gone") << "dead" << RewriteOutcome::Written;
    QTest::newRow("empty, older than any hold") << "empty and old" << RewriteOutcome::Written;
    QTest::newRow("a folder") << "folder" << RewriteOutcome::Written;
    QTest::newRow("held by a live process") << "live" << RewriteOutcome::Busy;
    QTest::newRow("empty, just made") << "empty and new" << RewriteOutcome::Busy;
}

// In a folder open to all (1777, not the player's), another user's lock that no process holds any more
// stays where the player may not remove it: the finish steps around it and keeps the record, leaving that
// user's file as it is. A live lock is waited for, as ever.
void TestLevelRewrite::anotherUsersLockInASharedFolder()
{
    QFETCH(QString, lock);
    QFETCH(RewriteOutcome, outcome);
    if (::geteuid() != 0)
        QSKIP("another user's lock and a player who is not the folder's owner need the tests to run as root");
    if (const QByteArray why = AsPlayer::unavailable(); !why.isEmpty())
        QSKIP(why.constData());
    constexpr uid_t Other = 1;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QString path = dir.filePath(QStringLiteral("Level1"));
    const LevelRecord stored{RunTime{0, 9, 0}, QStringLiteral("Аня")};
    QVERIFY(writeAll(path, levelFileBytes(Loaded, Title, &stored)));
    QCOMPARE(::chown(QFile::encodeName(path).constData(), AsPlayer::Nobody, AsPlayer::Nobody), 0);
    const QString lockPath = lockPathFor(path);
    std::unique_ptr<QLockFile> live;
    if (lock == QLatin1String("dead")) {
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForFinished(10000));
        const qint64 pid = gone.processId() ? gone.processId() : 999999;
        QVERIFY(writeAll(lockPath, QByteArray::number(pid) + "\nbrumlo\nhost\n"));
    } else if (lock.startsWith(QLatin1String("empty"))) {
        QVERIFY(writeAll(lockPath, {}));
        if (lock == QLatin1String("empty and old")) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(lockPath).constData(), times, 0), 0);
        }
    } else if (lock == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(lockPath));
    } else {
        live = std::make_unique<QLockFile>(lockPath);
        QVERIFY(live->tryLock(0));
    }
    QCOMPARE(::lchown(QFile::encodeName(lockPath).constData(), Other, Other), 0);
    struct stat before {};
    QCOMPARE(::lstat(QFile::encodeName(lockPath).constData(), &before), 0);

    RewriteResult result;
    {
        QCOMPARE(::setegid(AsPlayer::Nobody), 0);
        QCOMPARE(::seteuid(AsPlayer::Nobody), 0);
        auto back = qScopeGuard([] {
            if (::seteuid(0) != 0 || ::setegid(0) != 0)
                qFatal("root is not back");
        });
        const RunTime run{0, 5, 0};
        result = rewriteLevel(
            path, LoadedLevel{Loaded, true, Title}, Loaded, Title,
            [&](const LevelRecord &old) { return chooseRecord(run, QStringLiteral("Вася"), old); }, 300);
    }
    QCOMPARE(result.outcome, outcome);
    const LevelRecord fast{RunTime{0, 5, 0}, QStringLiteral("Вася")};
    QCOMPARE(readAll(path), levelFileBytes(Loaded, Title, outcome == RewriteOutcome::Written ? &fast : &stored));
    struct stat after {};
    QCOMPARE(::lstat(QFile::encodeName(lockPath).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, Other);
    QCOMPARE(after.st_size, before.st_size);
}

void TestLevelRewrite::cleanUpTakesOnlyItsOwn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("removed");

    QTest::newRow("a level's temporary file") << ".brumlo-tmp.Level1.aB3dE6" << QByteArray("1\r\n") << true;
    QTest::newRow("a kept board's temporary file") << ".brumlo-tmp..brumlo-kept.00000000000000aa.q1W2e3"
                                                   << QByteArray("1\r\n") << true;
    QTest::newRow("a run file's temporary file") << ".brumlo-tmp..brumlo-run.Level3.q1W2e3" << QByteArray("1\r\n") << true;
    QTest::newRow("the temporary file of a run under a name of the player's own")
        << ".brumlo-tmp..brumlo-run.Level3.1000.0123456789abcdef.q1W2e3" << QByteArray("1\r\n") << true;
    QTest::newRow("a person's temporary-like file of a run's shape")
        << ".brumlo-tmp..brumlo-run.Level3.1000.notes.q1W2e3" << QByteArray("1\r\n") << false;
    QTest::newRow("an empty lock left by a kill before its number") << ".brumlo-lock.Level4" << QByteArray() << true;
    QTest::newRow("an empty lock of a kept board") << ".brumlo-lock..brumlo-kept.00000000000000aa" << QByteArray() << true;
    QTest::newRow("an empty lock of the player's own name beside another user's")
        << QStringLiteral(".brumlo-lock.Level4.%1").arg(::geteuid()) << QByteArray() << true;
    QTest::newRow("an empty lock of another user's own name")
        << QStringLiteral(".brumlo-lock.Level4.%1").arg(::geteuid() + 1) << QByteArray() << false;
    QTest::newRow("a person's diary") << ".brumlo-tmp.my-diary.2024ab" << QByteArray("dear diary\n") << false;
    QTest::newRow("a person's backup of a level") << ".brumlo-tmp.Level1.backup" << QByteArray("1\r\n") << false;
    QTest::newRow("a person's empty notes") << ".brumlo-lock.notes" << QByteArray() << false;
    QTest::newRow("a person's lock-like notes") << ".brumlo-lock.notes" << QByteArray("41203567\n") << false;
    QTest::newRow("a lock's name, a line break first") << ".brumlo-lock.Level4" << QByteArray("\n41203567\n") << false;
    QTest::newRow("a lock's name, a line break alone") << ".brumlo-lock.Level4" << QByteArray("\n") << false;
    QTest::newRow("a person's kept notes") << ".brumlo-kept.notes" << QByteArray("notes\n") << false;
    QTest::newRow("a run file") << ".brumlo-run.Level3" << QByteArray("run\r\n") << false;
    QTest::newRow("a run file's lock-like name") << ".brumlo-run.Level3.aB3dE6" << QByteArray("run\r\n") << false;
}

// However old, a file of another name than those the programs make stays, whatever it holds; the
// programs' own leftovers go, an empty lock of a killed writer among them.
void TestLevelRewrite::cleanUpTakesOnlyItsOwn()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QVERIFY(writeAll(path, bytes));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QCOMPARE(removeStaleTemporaries(QDir(dir.path()), 0), removed ? QStringList{name} : QStringList());
    QCOMPARE(QFileInfo::exists(path), !removed);
    if (!removed)
        QCOMPARE(readAll(path), bytes);
}

// A temporary file that a copy or a restore brought in with its old time is still new to this folder: the
// time of its last change is now, and a write that is still making it may own it.
void TestLevelRewrite::temporaryCopiedWithItsOldTime()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral(".brumlo-tmp.Level1.aB3dE6"));
    QVERIFY(writeAll(path, "1\r\n"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    QCOMPARE(removeStaleTemporaries(QDir(dir.path())), QStringList());
    QCOMPARE(readAll(path), QByteArray("1\r\n"));
    // Once the change is old enough too, it goes.
    QCOMPARE(removeStaleTemporaries(QDir(dir.path()), 0), QStringList{QFileInfo(path).fileName()});
}

QTEST_GUILESS_MAIN(TestLevelRewrite)
#include "test_level_rewrite.moc"
