// SPDX-License-Identifier: MIT
// The record run file: its bytes, read back whole or not at all, kept only for the record and grid it
// names, and hidden from everything that lists a level folder.
#include "filelock.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "recordrun.h"
#include "safefile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace brumlo;

// Checks how a record run is turned into bytes and back, and when readKeptRun accepts the file
// beside a level. The data slots build runs or raw bytes from one small grid and one record; the
// test slots pass them through recordRunBytes and recordRunFromBytes, then through a file in a
// temporary folder. Two refusals are kept apart: a file that is Damaged, and a Whole one made for
// another record or grid. The last slots look at what else may stand under the run's name and at
// how folder listings treat it.
Q_DECLARE_METATYPE(brumlo::RecordRun)
Q_DECLARE_METATYPE(brumlo::Grid)
Q_DECLARE_METATYPE(brumlo::LevelRecord)

namespace {

// Puts the finish at (4, 1), three cells right of the start, so that the three steps of
// straightRun end on it. The shared Cells and the grids built anew in the tests both come from
// here, so their digests agree.
Grid level()
{
    Board board;
    initialiseBoard(board);
    board.Cells.set(17, 17, CellPath);
    board.Cells.set(4, 1, CellFinish);
    return board.Cells;
}

const Grid Cells = level();
// RunTime takes minutes, seconds and tenths, in that order. The Cyrillic holder makes the escaping
// of the name show in the bytes.
const LevelRecord Record{RunTime{0, 0, 3}, QStringLiteral("Ваня")};

// Three steps right from the start, the last one at 0.3 s plus 41 ms: a time of 0:0:3.
RecordRun straightRun()
{
    // Step times are absolute milliseconds here, while the file holds the difference to the step
    // before: 0, 140, 341 are written as 0, 140, 201. Facing 2 is written as R.
    return {Record, gridDigest(Cells), {{2, 0}, {2, 140}, {2, 341}}};
}

// Facings go round 0 to 3 and step i comes at i times every, so the times do not go back unless
// every is negative. The product is made in qint32: count times every has to stay below
// 2147483648.
QList<RunStep> manySteps(int count, qint32 every)
{
    QList<RunStep> steps;
    for (int i = 0; i < count; ++i)
        steps.append(RunStep{quint8(i % 4), qint32(i) * every});
    return steps;
}

} // namespace

// RecordRun, Grid and LevelRecord are declared as metatypes above so that the data slots can put
// them in table columns and QFETCH can take them out again.
class TestRecordRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileBytes();
    void roundTrip_data();
    void roundTrip();
    void notKept_data();
    void notKept();
    void keptOnlyForItsRecordAndGrid_data();
    void keptOnlyForItsRecordAndGrid();
    void damagedBytesGiveNothing_data();
    void damagedBytesGiveNothing();
    void everyCutGivesNothing();
    void whatStandsInTheFilesPlace();
    void hiddenFromTheFolder();
};

// Spells the expected bytes out by hand, so a change of format shows here even when writer and
// reader change together and the round trip still passes.
void TestRecordRun::fileBytes()
{
    const QByteArray bytes = recordRunBytes(straightRun());
    // The record line runs tenths, seconds, minutes, the opposite order to RunTime, then the
    // holder as percent-encoded UTF-8. After the grid digest come the number of steps and the
    // steps themselves.
    const QByteArray body = "\"Brumlo record run\",1\r\n"
                            "3,0,0,\"%D0%92%D0%B0%D0%BD%D1%8F\"\r\n"
                            "\"" + gridDigest(Cells) + "\"\r\n"
                            "3\r\n"
                            "R0R140R201\r\n";
    // The closing line is the SHA-1 of the bytes before it, line ends included, as hex in quotes.
    QCOMPARE(bytes, body + '"' + QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex() + "\"\r\n");
    // The digest is that of the grid block of the level file, its first 361 lines.
    const QByteArray levelBytes = levelFileBytes(Cells, QStringLiteral("t"));
    // The title line is "t" in quotes with CR and LF, 5 bytes, so cutting 5 bytes leaves the grid
    // block alone.
    QCOMPARE(gridDigest(Cells),
             QCryptographicHash::hash(levelBytes.first(levelBytes.size() - 5), QCryptographicHash::Sha1).toHex());
}

// Runs at the edges of the format. The longest time is 32767 * 60000 + 59 * 1000 + 900 + 99 =
// 1966079999 ms, which still fits a qint32.
void TestRecordRun::roundTrip_data()
{
    QTest::addColumn<RecordRun>("run");
    QTest::newRow("straight") << straightRun();
    QTest::newRow("one step") << RecordRun{{RunTime{0, 0, 1}, QStringLiteral("a")}, gridDigest(Cells), {{0, 0}}};
    // 32 steps fill one line of the file and a 33rd starts the next. The last of the 32 is at 31 *
    // 150 = 4650 ms, far past the record's 0:0:3: reading the bytes back does not compare the two.
    QTest::newRow("a full line of steps") << RecordRun{Record, gridDigest(Cells), manySteps(32, 150)};
    QTest::newRow("one past a full line") << RecordRun{Record, gridDigest(Cells), manySteps(33, 150)};
    // Equal times give a difference of 0 and are kept; a time that goes back is refused, see
    // notKept_data.
    QTest::newRow("steps in the same millisecond") << RecordRun{Record, gridDigest(Cells), {{3, 0}, {1, 0}, {1, 0}}};
    // 32767 minutes, 59 seconds and 9 tenths, finished 99 ms after the last tick.
    QTest::newRow("the record line's longest time")
        << RecordRun{{RunTime{32767, 59, 9}, QStringLiteral("x")}, gridDigest(Cells), {{2, 0}, {2, 1966079999}}};
    // Quotes, commas and line ends would break the record line if written as they are. The %20
    // shows that a percent sign of the name's own is not taken for an escape.
    QTest::newRow("holder with quotes, commas, line ends and no letters of Windows-1251")
        << RecordRun{{RunTime{3, 2, 1}, QStringLiteral("\"a\",b\r\n%20 日本")}, gridDigest(Cells), {{0, 0}}};
    QTest::newRow("empty holder") << RecordRun{{RunTime{0, 0, 1}, QString()}, gridDigest(Cells), {{0, 0}}};
    QTest::newRow("the most steps kept") << RecordRun{Record, gridDigest(Cells), manySteps(MaxRunSteps, 1000)};
}

void TestRecordRun::roundTrip()
{
    QFETCH(RecordRun, run);
    const QByteArray bytes = recordRunBytes(run);
    QVERIFY(!bytes.isEmpty());
    // The size limit has to leave room for the longest run that is written, or a run could be kept
    // and then refused for its size. The row with MaxRunSteps steps tests this.
    QVERIFY(bytes.size() <= MaxRunBytes);
    const std::optional<RecordRun> back = recordRunFromBytes(bytes);
    QVERIFY(back);
    QCOMPARE(*back, run);

    QTemporaryDir dir;
    const QString levelPath = dir.filePath(QStringLiteral("Level7"));
    // No level file is written: readKeptRun goes by the path, the grid and the record it is
    // handed. The rows carry the digest of Cells, so a row with another digest would fail below.
    QVERIFY(writeAll(runPathFor(levelPath), bytes));
    const Grid cells = level();
    const std::optional<RecordRun> kept = readKeptRun(levelPath, cells, run.record);
    QVERIFY(kept);
    QCOMPARE(kept->steps, run.steps);
}

// Each row breaks one rule of a run: at most MaxRunSteps steps, a facing from 0 to 3, no time
// before the one ahead of it, no time below 0.
void TestRecordRun::notKept_data()
{
    QTest::addColumn<RecordRun>("run");
    QTest::newRow("one step too many") << RecordRun{Record, gridDigest(Cells), manySteps(MaxRunSteps + 1, 10)};
    QTest::newRow("no such facing") << RecordRun{Record, gridDigest(Cells), {{0, 0}, {4, 100}}};
    QTest::newRow("time going back") << RecordRun{Record, gridDigest(Cells), {{0, 0}, {1, 200}, {1, 199}}};
    QTest::newRow("negative time") << RecordRun{Record, gridDigest(Cells), {{0, -1}}};
}

void TestRecordRun::notKept()
{
    QFETCH(RecordRun, run);
    // Empty bytes are the sign of a refusal. Written to the run's file they would read as Damaged,
    // not as a missing run.
    QCOMPARE(recordRunBytes(run), QByteArray());
}

void TestRecordRun::keptOnlyForItsRecordAndGrid_data()
{
    QTest::addColumn<Grid>("cells");
    QTest::addColumn<LevelRecord>("record");
    QTest::addColumn<bool>("kept");

    Grid moved = level();
    // One changed cell is enough to give the grid another digest.
    moved.set(9, 9, CellWall);
    QTest::newRow("its record and grid") << level() << Record << true;
    QTest::newRow("a faster record") << level() << LevelRecord{RunTime{0, 0, 2}, Record.holder} << false;
    QTest::newRow("another holder") << level() << LevelRecord{RunTime{0, 0, 3}, QStringLiteral("Петя")} << false;
    QTest::newRow("holder differing in case") << level() << LevelRecord{RunTime{0, 0, 3}, QStringLiteral("ваня")} << false;
    QTest::newRow("no record: a level saved again from the editor") << level() << LevelRecord{} << false;
    QTest::newRow("another grid") << moved << Record << false;
}

// The two files on disk are the same for each row; what varies is the grid and the record asked
// with. Both have to match, the holder's letter case included.
void TestRecordRun::keptOnlyForItsRecordAndGrid()
{
    QFETCH(Grid, cells);
    QFETCH(LevelRecord, record);
    QFETCH(bool, kept);

    QTemporaryDir dir;
    const QString levelPath = dir.filePath(QStringLiteral("Level1"));
    QVERIFY(writeAll(levelPath, levelFileBytes(Cells, QStringLiteral("t"), &Record)));
    QVERIFY(writeAll(runPathFor(levelPath), recordRunBytes(straightRun())));
    QCOMPARE(readKeptRun(levelPath, cells, record).has_value(), kept);
    // A run that does not fit is not damage: the file still reads as Whole, and the refusal has
    // not removed it.
    QCOMPARE(readRunFile(runPathFor(levelPath)).state, RunFileState::Whole);
}

void TestRecordRun::damagedBytesGiveNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = recordRunBytes(straightRun());
    // Closes a body with its right SHA-1, so that the checksum is not what refuses it and the row
    // reaches the rule it is about.
    const auto resealed = [](QByteArray body) {
        return body + '"' + QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex() + "\"\r\n";
    };
    const QByteArray digestLine = "\"" + gridDigest(Cells) + "\"\r\n";
    const QByteArray head = "\"Brumlo record run\",1\r\n3,0,0,\"a\"\r\n" + digestLine;

    QByteArray flipped = good;
    // Byte 40 lies in the escaped holder: the first line takes 23 bytes and 3,0,0," another 7, so
    // it is the B of %B0, which becomes C. The layout of the lines stays intact.
    flipped[40] = char(flipped[40] ^ 1);
    QTest::newRow("one bit flipped") << flipped;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("line ends changed") << QByteArray(good).replace("\r\n", "\n");
    QTest::newRow("a level file") << levelFileBytes(Cells, QStringLiteral("t"), &Record);
    QTest::newRow("text of the person's own") << QByteArray("my notes about the run\n");
    QTest::newRow("a later version") << resealed("\"Brumlo record run\",2\r\n3,0,0,\"a\"\r\n" + digestLine
                                                 + "1\r\nR0\r\n");
    QTest::newRow("fewer steps than counted") << resealed(head + "3\r\nR0R140\r\n");
    QTest::newRow("more steps than counted") << resealed(head + "1\r\nR0R140\r\n");
    QTest::newRow("more steps than kept") << resealed(head + "200001\r\nR0\r\n");
    QTest::newRow("a line with too many steps") << resealed(head + "33\r\n" + QByteArray("R1").repeated(33) + "\r\n");
    // 33 steps have to be laid out as 32 and 1; here the right number comes as 1 and 32.
    QTest::newRow("a short line before the last") << resealed(head + "33\r\nR1\r\n" + QByteArray("R1").repeated(32)
                                                              + "\r\n");
    QTest::newRow("no such facing") << resealed(head + "1\r\nX0\r\n");
    QTest::newRow("lower-case facing") << resealed(head + "1\r\nr0\r\n");
    QTest::newRow("a step without its time") << resealed(head + "2\r\nR0R\r\n");
    QTest::newRow("a negative time") << resealed(head + "1\r\nR-5\r\n");
    QTest::newRow("a leading zero") << resealed(head + "1\r\nR05\r\n");
    // The differences are added up: 2147483647 + 1 no longer fits a qint32, though each number
    // does by itself.
    QTest::newRow("past the longest time") << resealed(head + "2\r\nR2147483647R1\r\n");
    QTest::newRow("a space between steps") << resealed(head + "2\r\nR0 R1\r\n");
    QTest::newRow("a record field too large") << resealed("\"Brumlo record run\",1\r\n32768,0,0,\"a\"\r\n" + digestLine
                                                          + "1\r\nR0\r\n");
    QTest::newRow("a letter in a record field") << resealed("\"Brumlo record run\",1\r\n3x,0,0,\"a\"\r\n" + digestLine
                                                            + "1\r\nR0\r\n");
    QTest::newRow("a record line without its holder") << resealed("\"Brumlo record run\",1\r\n3,0,0\r\n" + digestLine
                                                                  + "1\r\nR0\r\n");
    QTest::newRow("a digest without quotes") << resealed("\"Brumlo record run\",1\r\n3,0,0,\"a\"\r\n"
                                                         + gridDigest(Cells) + "\r\n1\r\nR0\r\n");
    QTest::newRow("a line after the steps") << resealed(head + "1\r\nR0\r\n\r\n");
}

void TestRecordRun::damagedBytesGiveNothing()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!recordRunFromBytes(bytes));

    QTemporaryDir dir;
    const QString levelPath = dir.filePath(QStringLiteral("Level1"));
    QVERIFY(writeAll(runPathFor(levelPath), bytes));
    // Damaged and not None, even for an empty file, since something does stand under the name.
    // Many rows name the holder "a", which Record does not match anyway, so this state is the
    // sharper check.
    QCOMPARE(readRunFile(runPathFor(levelPath)).state, RunFileState::Damaged);
    QVERIFY(!readKeptRun(levelPath, Cells, Record));
}

// 40 steps make two lines, 32 and 8, so the cuts fall inside a line of steps, between lines and
// inside the checksum. The loop stops one byte short of the whole, which has to read.
void TestRecordRun::everyCutGivesNothing()
{
    const QByteArray bytes = recordRunBytes(RecordRun{Record, gridDigest(Cells), manySteps(40, 170)});
    for (qsizetype size = 0; size < bytes.size(); ++size)
        QVERIFY2(!recordRunFromBytes(bytes.first(size)), qPrintable(QString::number(size)));
    QVERIFY(recordRunFromBytes(bytes));
    QVERIFY(!recordRunFromBytes(bytes + "R0\r\n"));
}

void TestRecordRun::whatStandsInTheFilesPlace()
{
    QTemporaryDir dir;
    const QString levelPath = dir.filePath(QStringLiteral("Level1"));
    const QString runPath = runPathFor(levelPath);

    // None is for a name with nothing under it. The same path then takes a large file, a pipe and
    // a folder in turn, each removed before the next is made.
    QCOMPARE(readRunFile(runPath).state, RunFileState::None);
    QVERIFY(!readKeptRun(levelPath, Cells, Record));

    // A file far too large is refused by its size, not read.
    {
        QFile big(runPath);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Grows the file to one byte past the limit without writing content. The inner block
        // closes it before it is looked at.
        QVERIFY(big.resize(MaxRunBytes + 1));
    }
    QCOMPARE(readRunFile(runPath).state, RunFileState::Damaged);
    QVERIFY(QFile::remove(runPath));

    // A pipe would block a plain read; a folder cannot be read at all.
    QCOMPARE(::mkfifo(QFile::encodeName(runPath).constData(), 0600), 0);
    QCOMPARE(readRunFile(runPath).state, RunFileState::Damaged);
    QVERIFY(QFile::remove(runPath));
    QVERIFY(QDir().mkdir(runPath));
    QCOMPARE(readRunFile(runPath).state, RunFileState::Damaged);
    QVERIFY(!readKeptRun(levelPath, Cells, Record));
}

void TestRecordRun::hiddenFromTheFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    for (int n = 1; n <= 2; ++n) {
        const QString levelPath = QDir(folder).filePath(levelFileName(n));
        QVERIFY(writeAll(levelPath, levelFileBytes(Cells, QStringLiteral("t"), &Record)));
        QVERIFY(writeAll(runPathFor(levelPath), recordRunBytes(straightRun())));
    }
    // A run for a level past the last one counts as no level either.
    QVERIFY(writeAll(runPathFor(QDir(folder).filePath(levelFileName(3))), recordRunBytes(straightRun())));

    QCOMPARE(QFileInfo(runPathFor(QDir(folder).filePath(QStringLiteral("Level1")))).fileName(),
             QStringLiteral(".brumlo-run.Level1"));
    QCOMPARE(probeLevels(QDir(folder), ProbeRule::StopAtUnopenable, 0).count, 2);
    // The editor's file dialogs list Level*.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("Level*")}, QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("Level1"), QStringLiteral("Level2")}));
    // The start-up clean-up leaves it however old it is.
    QCOMPARE(removeStaleTemporaries(QDir(folder), 0), QStringList());
    // Two levels and three runs. The count has to come before the folder and the link made below,
    // which would add to it.
    QCOMPARE(entries(folder).size(), 5);
    QCOMPARE(temporaryFileKey(QStringLiteral(".brumlo-run.Level1")), QString());

    // Beside the file that holds the record: a link is followed.
    QVERIFY(QDir(folder).mkdir(QStringLiteral("pack")));
    const QString target = QDir(folder).filePath(QStringLiteral("pack/first"));
    QVERIFY(writeAll(target, levelFileBytes(Cells, QStringLiteral("t"), &Record)));
    QVERIFY(QFile::link(target, QDir(folder).filePath(QStringLiteral("Level9"))));
    // The name is made from the link's target, pack/first, and not from Level9.
    QCOMPARE(runPathFor(QDir(folder).filePath(QStringLiteral("Level9"))),
             QDir(folder).filePath(QStringLiteral("pack/.brumlo-run.first")));
}

QTEST_GUILESS_MAIN(TestRecordRun)
#include "test_recordrun.moc"
