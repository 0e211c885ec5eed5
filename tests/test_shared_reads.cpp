// SPDX-License-Identifier: MIT
// Reads of files another user may put in a shared folder (1777): levels, runs, the name file and kept
// boards, each met by a regular file, a pipe, a device, a folder, a link, and a name swapped between a file
// and a pipe, of the player's own, of another user and of the folder's owner. Each read comes back with its
// verdict at once, reads only what its rules allow, and writes nothing.
#include "asplayer.h"
#include "fieldreader.h"
#include "keptboard.h"
#include "levelfile.h"
#include "levelrecords.h"
#include "namefile.h"
#include "recordrun.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace brumlo;

namespace {

constexpr uid_t OtherUser = AsPlayer::Nobody;
constexpr uid_t FolderOwner = 1; // a system user that owns no file of the test's otherwise

// Long enough for any read on a loaded machine, short of a hang: a read that blocks never comes back.
constexpr auto Hang = std::chrono::seconds(20);

Grid levelCells()
{
    Board board;
    initialiseBoard(board);
    board.Cells.set(2, 1, CellFinish);
    return board.Cells;
}

const LevelRecord Record{RunTime{0, 0, 1}, QStringLiteral("Ваня")};

QByteArray contentFor(const QString &reader)
{
    if (reader == QLatin1String("level"))
        return levelFileBytes(levelCells(), QStringLiteral("Общий"), &Record);
    if (reader == QLatin1String("run"))
        return recordRunBytes({Record, gridDigest(levelCells()), {{2, 100}}});
    if (reader == QLatin1String("name"))
        return textField(QStringLiteral("Ваня")) + LineEnd;
    KeptBoard board;
    board.cells = levelCells();
    board.texts.title = QStringLiteral("Общий");
    return keptBoardBytes(board);
}

QString nameFor(const QString &reader, const QString &folder)
{
    const QDir dir(folder);
    if (reader == QLatin1String("level"))
        return dir.filePath(QStringLiteral("Level1"));
    if (reader == QLatin1String("run"))
        return runPathFor(dir.filePath(QStringLiteral("Level1")));
    if (reader == QLatin1String("name"))
        return dir.filePath(QLatin1String(NameFileName));
    return dir.filePath(QStringLiteral(".brumlo-kept.0123456789abcdef"));
}

// Whether the reader took the file's content.
bool readerTakes(const QString &reader, const QString &path)
{
    if (reader == QLatin1String("level")) {
        const QList<RecordRow> rows = readRecords(QFileInfo(path).dir(), 1);
        return rows.size() == 1 && rows.first().readable() && rows.first().record == Record;
    }
    if (reader == QLatin1String("run"))
        return readRunFile(path).state == RunFileState::Whole;
    if (reader == QLatin1String("name"))
        return readNameFile(path) == QStringLiteral("Ваня");
    return readKeptBoard(path).state == KeptReadState::Whole;
}

bool give(const QString &path, uid_t owner)
{
    return ::lchown(QFile::encodeName(path).constData(), owner, owner) == 0;
}

struct Object
{
    QString path;
    QByteArray bytes;
    struct stat before {};
};

} // namespace

class TestSharedReads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyReadGivesItsVerdictAtOnce_data();
    void everyReadGivesItsVerdictAtOnce();
};

void TestSharedReads::everyReadGivesItsVerdictAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("taken");

    struct Row
    {
        const char *kind;
        const char *owner;
        bool level, run, name, kept;
    };
    // What each reader takes. Levels are shared: anyone's regular file is played, a link only when its maker
    // is the player or the folder's owner. Runs are written by the player's own game only: the player's file
    // or the folder owner's, never through a link. The name file is the player's: a link only of the
    // player's. A kept board is the player's own file, never a link.
    const Row rows[] = {
        {"regular file", "own", true, true, true, true},
        {"regular file", "other", true, false, true, false},
        {"regular file", "folder owner", true, true, true, false},
        {"link", "own", true, false, true, false},
        {"link", "other", false, false, false, false},
        {"link", "folder owner", true, false, false, false},
    };
    for (const Row &row : rows) {
        const bool taken[] = {row.level, row.run, row.name, row.kept};
        int i = 0;
        for (const char *reader : {"level", "run", "name", "kept"}) {
            QTest::addRow("%s of %s as %s", row.kind, row.owner, reader) << row.kind << row.owner << reader << taken[i];
            // A name that is now that file, now a pipe: the file read as above, or the pipe refused.
            if (QByteArrayView(row.kind) == "regular file")
                QTest::addRow("swap loop of %s as %s", row.owner, reader) << "swap loop" << row.owner << reader << taken[i];
            ++i;
        }
    }
    for (const char *kind : {"pipe", "device", "folder"}) {
        for (const char *owner : {"own", "other", "folder owner"}) {
            for (const char *reader : {"level", "run", "name", "kept"})
                QTest::addRow("%s of %s as %s", kind, owner, reader) << kind << owner << reader << false;
        }
    }
}

void TestSharedReads::everyReadGivesItsVerdictAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, owner);
    QFETCH(QString, reader);
    QFETCH(bool, taken);

    const bool own = owner == QLatin1String("own");
    if (!own && ::geteuid() != 0)
        QSKIP("another user's file needs the tests to run as root");
    if (const QByteArray why = own ? QByteArray() : AsPlayer::unavailable(); !why.isEmpty())
        QSKIP(why.constData());
    if (kind == QLatin1String("device") && ::geteuid() != 0)
        QSKIP("a device node needs the tests to run as root");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("shared")) && QDir(dir.path()).mkdir(QStringLiteral("private")));
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const uid_t maker = own ? ::geteuid() : owner == QLatin1String("other") ? OtherUser : FolderOwner;
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    if (owner == QLatin1String("folder owner"))
        QVERIFY(give(shared, FolderOwner));
    const QString path = nameFor(reader, shared);
    const QByteArray content = contentFor(reader);
    // The level beside a run, the player's own.
    if (reader == QLatin1String("run"))
        QVERIFY(writeAll(QDir(shared).filePath(QStringLiteral("Level1")), contentFor(QStringLiteral("level"))));

    QList<Object> objects;
    std::atomic<bool> swapping{false};
    std::thread swapper;
    const QString regular = dir.filePath(QStringLiteral("private/file"));
    QVERIFY(writeAll(regular, content));
    if (kind == QLatin1String("regular file")) {
        QVERIFY(writeAll(path, content));
        QVERIFY(give(path, maker));
    } else if (kind == QLatin1String("link")) {
        // Into the player's own files, which another user's link must not reach.
        QVERIFY(QFile::link(regular, path));
        QVERIFY(give(path, maker));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        QVERIFY(give(path, maker));
    } else if (kind == QLatin1String("device")) {
        QCOMPARE(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 5)), 0); // zero
        QVERIFY(give(path, maker));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
        QVERIFY(give(path, maker));
    } else {
        // A pipe and a file that take the name in turns, as fast as they can: a look at the name and an open
        // of it a moment later may meet either.
        const QString pipe = dir.filePath(QStringLiteral("private/pipe"));
        const QString file = dir.filePath(QStringLiteral("private/swapped"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
        QVERIFY(writeAll(file, content));
        QVERIFY(give(pipe, maker) && give(file, maker));
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(path).constData()) == 0);
        swapping = true;
        swapper = std::thread([&, name = QFile::encodeName(path), pipeName = QFile::encodeName(pipe),
                               fileName = QFile::encodeName(file)] {
            const QByteArray spare = name + ".spare";
            for (bool toPipe = true; swapping; toPipe = !toPipe) {
                if (::link((toPipe ? pipeName : fileName).constData(), spare.constData()) == 0)
                    ::rename(spare.constData(), name.constData());
            }
        });
        objects.append({file, content, {}});
    }
    if (kind != QLatin1String("swap loop") && kind != QLatin1String("link"))
        objects.append({path, kind == QLatin1String("regular file") ? content : QByteArray(), {}});
    objects.append({regular, content, {}});
    for (Object &object : objects)
        QCOMPARE(::lstat(QFile::encodeName(object.path).constData(), &object.before), 0);

    // The read runs apart, so that one that blocks is caught instead of holding up the test for good.
    const int reads = kind == QLatin1String("swap loop") ? 400 : 1;
    auto verdicts = std::make_shared<std::promise<QList<bool>>>();
    std::future<QList<bool>> done = verdicts->get_future();
    std::thread([verdicts, reader, path, reads] {
        QList<bool> seen;
        for (int i = 0; i < reads; ++i)
            seen.append(readerTakes(reader, path));
        verdicts->set_value(seen);
    }).detach();
    const bool answered = done.wait_for(Hang) == std::future_status::ready;
    swapping = false;
    if (swapper.joinable())
        swapper.join();
    QVERIFY2(answered, "the read did not come back: it waits on what stands in the file's place");

    const QList<bool> seen = done.get();
    if (kind == QLatin1String("swap loop")) {
        // The pipe is refused, and the file is read only where the reader takes it.
        if (!taken)
            QVERIFY(!seen.contains(true));
    } else {
        QCOMPARE(seen.constFirst(), taken);
    }
    // Nothing of anyone's was written to, moved or replaced.
    for (const Object &object : std::as_const(objects)) {
        struct stat after {};
        QCOMPARE(::lstat(QFile::encodeName(object.path).constData(), &after), 0);
        QCOMPARE(after.st_ino, object.before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, object.before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, object.before.st_mtim.tv_nsec);
        if (S_ISREG(after.st_mode))
            QCOMPARE(readAll(object.path), object.bytes);
    }
}

QTEST_GUILESS_MAIN(TestSharedReads)
#include "test_shared_reads.moc"
