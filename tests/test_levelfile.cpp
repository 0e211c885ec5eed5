// SPDX-License-Identifier: MIT
// Level files: the writer byte for byte, the reading rules, Windows-1251, probing and the file layer.
#include "cp1251.h"
#include "fieldreader.h"
#include "filelock.h"
#include "levelfile.h"
#include "asplayer.h"
#include "levelfolder.h"
#include "safefile.h"
#include "testfiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>

using namespace brumlo;

// Checks the code that writes, reads, counts and replaces level files, with one fixed board as the
// common yardstick. Small helpers build a file's bytes from that board in pieces, so a test can
// spoil one value, pass the result through readBytes and compare what comes back with the content
// the caller held before. Slots ending in _data supply rows to the slot of the same name. Tests of
// the file layer work on real files in a fresh temporary folder. Where they change the effective
// user, the umask or a folder's mode, they keep the outcome in locals and undo the change before
// comparing, since a failed check returns from the test at once.
Q_DECLARE_METATYPE(brumlo::Grid)
Q_DECLARE_METATYPE(brumlo::LevelRecord)

namespace {

// The board of the fixture files game-level.txt and editor-level.txt: the initial board with a few
// walls, a second finish, a code without a picture and the two ends of the number range.
Grid fixtureGrid()
{
    // The fixture files hold this same board as text and writerMatchesFixture compares them byte
    // for byte, so a cell changed here must be changed in both files as well.
    Board board;
    initialiseBoard(board);
    Grid cells = board.Cells;
    cells.set(2, 3, CellWhiteWall);
    cells.set(5, 5, CellConcrete);
    cells.set(9, 4, CellWall);
    cells.set(12, 7, 7);
    cells.set(6, 6, -32768);
    cells.set(7, 7, 32767);
    cells.set(14, 2, CellFinish);
    return cells;
}

// The comma makes the title unreadable without its quotes, and the number sign checks a character
// outside the Cyrillic alphabet.
const QString FixtureTitle = QStringLiteral("Лабиринт №1, первый");
// The members are minutes, seconds and tenths, so this run took 1 minute and 12.4 seconds.
const LevelRecord FixtureRecord{RunTime{1, 12, 4}, QStringLiteral("Вася")};

// Bytes spelled out rather than encoded by the code under test.
const QByteArray FixtureTitleLine = "\"\xCB\xE0\xE1\xE8\xF0\xE8\xED\xF2 \xB9" "1, \xEF\xE5\xF0\xE2\xFB\xE9\"\r\n";
// The line stores the time backwards: tenths, seconds, minutes, then the holder. RunTime{1, 12, 4}
// therefore becomes 4,12,1.
const QByteArray FixtureRecordLine = "4,12,1,\"\xC2\xE0\xF1\xFF\"\r\n";

// The path is looked up with QFINDTESTDATA, so the tests find the fixtures without depending on
// the current directory alone.
QByteArray fixtureBytes(const char *name)
{
    const QString path = QFINDTESTDATA(QStringLiteral("fixtures/level/") + QLatin1String(name));
    QFile file(path);
    // The QtTest checks return without a value and cannot be used in a function that returns
    // bytes, so a missing fixture ends the whole program instead.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return file.readAll();
}

// The grid values in grid block order (column by column), as decimal text.
QByteArrayList gridValues(const Grid &grid)
{
    // The column x is the outer loop, so the value with index k belongs to cell (k / 19, k % 19).
    // Index 100, for example, is cell (5, 5). The expected counts in readingRules_data rest on
    // this order.
    QByteArrayList values;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y)
            values << QByteArray::number(grid.at(x, y));
    }
    return values;
}

// Puts the end after the last value too, unlike a join, so the title can follow directly on a line
// of its own.
QByteArray eachEndedBy(const QByteArrayList &values, const QByteArray &end)
{
    QByteArray bytes;
    for (const QByteArray &value : values)
        bytes += value + end;
    return bytes;
}

// The default argument is built anew at each call, so a caller may change the returned bytes
// freely.
QByteArray gridLines(const QByteArrayList &values = gridValues(fixtureGrid()))
{
    return eachEndedBy(values, "\r\n");
}

// Replaces one value by raw text, which lets a row hold something no Grid could store, such as
// 32768 or 12a. The index must lie within 0 to 360.
QByteArrayList gridValuesWith(int index, const QByteArray &value)
{
    QByteArrayList values = gridValues(fixtureGrid());
    values[index] = value;
    return values;
}

// The first n cells in grid block order from the fixture board, the rest as the caller had them.
Grid partlyRead(int n, qint16 previous)
{
    // Filling with the previous value first and then copying n cells gives exactly what a reader
    // that stopped after n values should leave behind. With n = 20 the whole first column and cell
    // (1, 0) come from the file.
    Grid grid;
    grid.fill(previous);
    const Grid file = fixtureGrid();
    for (int k = 0; k < n; ++k)
        grid.set(k / BoardSize, k % BoardSize, file.at(k / BoardSize, k % BoardSize));
    return grid;
}

// What the caller holds before a read. A field the reader did not reach must still have these
// values afterwards, which is how the tests tell an untouched field from one that was cleared or
// half filled.
constexpr qint16 PreviousCell = 77;
const QString PreviousTitle = QStringLiteral("Прежний уровень");
// Each time member differs from the one in FixtureRecord, so a record that was filled in part
// shows which members were replaced.
const LevelRecord PreviousRecord{RunTime{3, 2, 1}, QStringLiteral("Прежний")};

LevelContent previousContent()
{
    LevelContent content;
    content.cells.fill(PreviousCell);
    content.title = PreviousTitle;
    content.record = PreviousRecord;
    return content;
}

// Reads into content that is already filled, not into an empty one, so the returned content shows
// both what was read and what was left alone. The result is optional for callers that need only
// the content.
LevelContent readBytes(const QByteArray &bytes, LevelParts parts, LevelReadResult *result = nullptr)
{
    // QBuffer takes a pointer to a QByteArray it may modify, so the constant argument is copied
    // first. The copy must outlive the buffer, hence its place before it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LevelContent content = previousContent();
    const LevelReadResult r = readLevel(buffer, content, parts);
    if (result)
        *result = r;
    return content;
}

// Puts bytes on disk through plain QFile, so that a test's starting files do not depend on
// writeFileWhole, the function under test.
bool writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// QtTest runs the private slots as tests in the order of declaration. A slot whose name ends in
// _data is not a test itself: it runs first and supplies the rows for the slot named without that
// ending.
class TestLevelFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelNames();

    void writerMatchesFixture_data();
    void writerMatchesFixture();
    void doubleQuotesAreWrittenAsApostrophes();
    void emptyHolderIsTwoQuotes();

    void readingRules_data();
    void readingRules();

    void everyByteRoundTrips();
    void codePage_data();
    void codePage();

    void probing_data();
    void probing();
    void openForReadingRefuses_data();
    void openForReadingRefuses();

    void writeFileWholeWritesExactBytes();
    void refusedWriteKeepsOldFile_data();
    void refusedWriteKeepsOldFile();
    void writeToDirectoryPath();
    void writeThroughLink_data();
    void writeThroughLink();
    void fieldsOneByOne_data();
    void fieldsOneByOne();
    void modeOfWrittenFiles_data();
    void modeOfWrittenFiles();
    void failedRenameIsAFailure();
    void linkIntoAMissingFolder();
    void replacedFileKeepsItsGroup();
    void fullDiskInPlaceIsToldAsFull();
    void permissionOfAPlainWrite_data();
    void permissionOfAPlainWrite();
    void inPlaceWriteKeepsTheSameBytes_data();
    void inPlaceWriteKeepsTheSameBytes();
    void longNamesFit();
    void temporaryNamePattern_data();
    void temporaryNamePattern();
    void programTemporaryNames_data();
    void programTemporaryNames();
    void linksOfOtherUsers_data();
    void linksOfOtherUsers();
};

// The number goes into the name as it is, without padding or a range check: 0 and -1 give names
// too, so keeping to valid levels is left to the caller.
void TestLevelFile::levelNames()
{
    QCOMPARE(levelFileName(1), QStringLiteral("Level1"));
    QCOMPARE(levelFileName(10), QStringLiteral("Level10"));
    QCOMPARE(levelFileName(999), QStringLiteral("Level999"));
    QCOMPARE(levelFileName(0), QStringLiteral("Level0"));
    QCOMPARE(levelFileName(-1), QStringLiteral("Level-1"));
}

void TestLevelFile::writerMatchesFixture_data()
{
    // The line counts follow from the layout: 361 cells on lines of their own and a title make
    // 362, and the record line makes 363.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<int>("lines");
    QTest::newRow("editor file") << "editor-level.txt" << false << 362;
    QTest::newRow("game file") << "game-level.txt" << true << 363;
}

void TestLevelFile::writerMatchesFixture()
{
    QFETCH(QString, fixture);
    QFETCH(bool, withRecord);
    QFETCH(int, lines);

    // The fixture itself is checked first. If an editor or a version control tool has changed its
    // line ends or its encoding, the test fails here and not in the comparison with the writer's
    // output.
    const QByteArray expected = fixtureBytes(fixture.toLatin1().constData());
    QCOMPARE(expected.count("\r\n"), lines);
    QVERIFY(expected.endsWith(withRecord ? FixtureTitleLine + FixtureRecordLine : FixtureTitleLine));

    // A null record pointer leaves the record line out altogether, which is the form the editor
    // saves.
    const QByteArray written = levelFileBytes(fixtureGrid(), FixtureTitle, withRecord ? &FixtureRecord : nullptr);
    QCOMPARE(written, expected);

    // The game reads all of it back; a file from the editor has no record line.
    LevelReadResult result;
    // Reads the fixture and not the bytes just written, so an error shared by writer and reader
    // cannot cancel itself out.
    const LevelContent content = readBytes(expected, LevelParts::All, &result);
    QVERIFY(content.cells == fixtureGrid());
    QCOMPARE(content.title, FixtureTitle);
    if (withRecord) {
        QCOMPARE(result.error.number, FileErrorNumber::None);
        QCOMPARE(content.record, FixtureRecord);
    } else {
        // A missing record line is reported as an error even though the grid and the title were
        // delivered. A caller must therefore look at the counts in the result before it discards
        // the content.
        QCOMPARE(result.error.number, FileErrorNumber::InputPastEnd);
        QCOMPARE(result.recordFieldsRead, 0);
    }
}

void TestLevelFile::doubleQuotesAreWrittenAsApostrophes()
{
    // A quote followed by a comma is the worst case: read as is, it would cost the record line.
    const QString title = QStringLiteral("Он сказал \"стоп\", и ушёл");
    const LevelRecord record{RunTime{1, 12, 4}, QStringLiteral("Петя \"Шустрый\"")};
    const QByteArray bytes = levelFileBytes(fixtureGrid(), title, &record);

    // Both the title and the holder go through the same replacement, and the comma after the
    // quoted word stays inside the field because the outer quotes are now the only ones.
    const QByteArray tail = "\"\xCE\xED \xF1\xEA\xE0\xE7\xE0\xEB '\xF1\xF2\xEE\xEF', \xE8 \xF3\xF8\xB8\xEB\"\r\n"
                            "4,12,1,\"\xCF\xE5\xF2\xFF '\xD8\xF3\xF1\xF2\xF0\xFB\xE9'\"\r\n";
    QCOMPARE(bytes.right(tail.size()), tail);

    LevelReadResult result;
    const LevelContent content = readBytes(bytes, LevelParts::All, &result);
    QCOMPARE(result.error.number, FileErrorNumber::None);
    QCOMPARE(result.recordFieldsRead, 4);
    // The round trip does not restore the text: the apostrophes stay, so a title with double
    // quotes comes back changed.
    QCOMPARE(content.title, QStringLiteral("Он сказал 'стоп', и ушёл"));
    QCOMPARE(content.record, (LevelRecord{RunTime{1, 12, 4}, QStringLiteral("Петя 'Шустрый'")}));
}

void TestLevelFile::emptyHolderIsTwoQuotes()
{
    // A null string is written as a pair of quotes and not left out, so the line keeps its four
    // fields.
    const LevelRecord record{RunTime{3, 59, 9}, QString()};
    const QByteArray bytes = levelFileBytes(fixtureGrid(), FixtureTitle, &record);
    QVERIFY(bytes.endsWith(FixtureTitleLine + "9,59,3,\"\"\r\n"));

    LevelReadResult result;
    const LevelContent content = readBytes(bytes, LevelParts::All, &result);
    QCOMPARE(result.error.number, FileErrorNumber::None);
    // The empty holder counts as a field that was read. That separates it from a holder that is
    // missing, where the count would be 3.
    QCOMPARE(result.recordFieldsRead, 4);
    QCOMPARE(content.record, record);
}

void TestLevelFile::readingRules_data()
{
    // Each row gives the file's bytes and the parts asked for, then the state expected afterwards:
    // how many cells, whether the title and how many record fields were taken over, the content
    // itself and the error number, 0 meaning none.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("cellsRead");
    QTest::addColumn<bool>("titleRead");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("recordFieldsRead");
    QTest::addColumn<LevelRecord>("record");
    QTest::addColumn<int>("error");

    // The enumerators travel as int and are cast back in readingRules, so the column needs no
    // metatype of its own.
    const int all = int(LevelParts::All);
    const int gridAndTitle = int(LevelParts::GridAndTitle);
    const int gridOnly = int(LevelParts::Grid);
    const QByteArray grid = gridLines();
    const QByteArray leftRight = "\"Left, right\"\r\n";
    const QString leftRightText = QStringLiteral("Left, right");
    const QByteArray recordLine = FixtureRecordLine;
    const LevelRecord vasya = FixtureRecord;
    // Far longer than any sensible field, so these rows show that the reader gives up on a field
    // by its length.
    const QByteArray tenMegabytes(10 * 1024 * 1024, '7');

    QTest::newRow("commas inside a quoted title")
        << grid + leftRight + recordLine << all << 361 << true << leftRightText << 4 << vasya << 0;
    // A comma and a line end separate fields equally well, so the line structure the writer
    // produces is not required for reading.
    QTest::newRow("whole grid on one line")
        << gridValues(fixtureGrid()).join(',') + "\r\n" + leftRight + recordLine
        << all << 361 << true << leftRightText << 4 << vasya << 0;
    QTest::newRow("empty holder")
        << grid + leftRight + "0,0,0,\"\"\r\n"
        << all << 361 << true << leftRightText << 4 << LevelRecord{RunTime{0, 0, 0}, QString()} << 0;
    // Without quotes the title ends at the comma and becomes "Left". The next field, "right", is
    // then taken for the tenths of the record and fails as a number, so no record field is read.
    QTest::newRow("unquoted title ends at its comma")
        << grid + "Left, right\r\n" + recordLine
        << all << 361 << true << "Left" << 0 << PreviousRecord << 13;
    // Value 5 is cell (0, 5). The five cells before it are taken over, and the cell itself keeps
    // 77 and is not clipped to 32767.
    QTest::newRow("32768 in the grid")
        << gridLines(gridValuesWith(5, "32768")) + leftRight + recordLine
        << all << 5 << false << PreviousTitle << 0 << PreviousRecord << 6;
    QTest::newRow("-32769 in the grid")
        << gridLines(gridValuesWith(0, "-32769")) + leftRight + recordLine
        << all << 0 << false << PreviousTitle << 0 << PreviousRecord << 6;
    // Index 360 is the last cell, (18, 18). One bad value there still stops the read before the
    // title, so the title stays the caller's.
    QTest::newRow("eleven digits in the grid")
        << gridLines(gridValuesWith(360, "99999999999")) + leftRight + recordLine
        << all << 360 << false << PreviousTitle << 0 << PreviousRecord << 6;
    // A number with a letter behind it is refused as a whole. The leading 12 is not stored, and
    // cell (5, 5) keeps the caller's value.
    QTest::newRow("12a in the grid")
        << gridLines(gridValuesWith(100, "12a")) + leftRight + recordLine
        << all << 100 << false << PreviousTitle << 0 << PreviousRecord << 13;
    // The minutes come third in the line, so the tenths 4 and the seconds 12 are already stored
    // when 32768 fails. The minutes stay at the previous 3 and the holder is untouched, which
    // leaves a mixture of two records.
    QTest::newRow("32768 as the record's minutes")
        << grid + leftRight + "4,12,32768,\"x\"\r\n"
        << all << 361 << true << leftRightText << 2 << LevelRecord{RunTime{3, 12, 4}, PreviousRecord.holder} << 6;
    // The 201st value is cell (10, 10); it and every cell after it keep the caller's values.
    QTest::newRow("200 values")
        << gridLines(gridValues(fixtureGrid()).mid(0, 200))
        << all << 200 << false << PreviousTitle << 0 << PreviousRecord << 62;
    QTest::newRow("empty file")
        << QByteArray() << all << 0 << false << PreviousTitle << 0 << PreviousRecord << 62;
    QTest::newRow("editor file read by the game")
        << grid + leftRight << all << 361 << true << leftRightText << 0 << PreviousRecord << 62;
    // The reader stops after the parts it was asked for. The record line is not looked at, so
    // neither its presence nor its absence is an error here.
    QTest::newRow("game file read by the editor")
        << grid + leftRight + recordLine
        << gridAndTitle << 361 << true << leftRightText << 0 << PreviousRecord << 0;
    // With the grid alone asked for, the title stays the caller's although the file has one.
    QTest::newRow("game file read as a debug grid")
        << grid + leftRight + recordLine
        << gridOnly << 361 << false << PreviousTitle << 0 << PreviousRecord << 0;
    // Reading stops at the inner quote; the rest of that line up to a separator is dropped.
    QTest::newRow("double quote inside the title")
        << grid + "\"Say \"hi\" now\"\r\n" + recordLine
        << all << 361 << true << "Say " << 4 << vasya << 0;
    // The text ends at the quote before x and the rest is dropped up to the comma. What follows
    // the comma is then read as the first record number and fails, which costs the whole record.
    QTest::newRow("double quote and comma inside the title")
        << grid + "\"Left \"x\", right\"\r\n" + recordLine
        << all << 361 << true << "Left " << 0 << PreviousRecord << 13;
    // The files need not come from this writer: a lone CR and, in the next row, a lone LF separate
    // fields just as CR LF does.
    QTest::newRow("CR alone ends a line")
        << eachEndedBy(gridValues(fixtureGrid()), "\r") + "\"Left, right\"\r4,12,1,\"\xC2\xE0\xF1\xFF\"\r"
        << all << 361 << true << leftRightText << 4 << vasya << 0;
    QTest::newRow("LF alone ends a line")
        << eachEndedBy(gridValues(fixtureGrid()), "\n") + "\"Left, right\"\n4,12,1,\"\xC2\xE0\xF1\xFF\"\n"
        << all << 361 << true << leftRightText << 4 << vasya << 0;
    // Blank lines, spaces and tabs before a field are skipped and do not count as empty fields. If
    // they did, the grid would shift by a cell at each blank line.
    QTest::newRow("blank lines and spaces before fields")
        << "\r\n\r\n  " + eachEndedBy(gridValues(fixtureGrid()), "\r\n\r\n ") + "\r\n\t" + leftRight
               + "\r\n  4,  12 ,1, \"\xC2\xE0\xF1\xFF\"\r\n"
        << all << 361 << true << leftRightText << 4 << vasya << 0;
    // An open quote swallows line ends and runs on to the end of the file. The text gathered so
    // far is thrown away, so the title stays the caller's.
    QTest::newRow("title quote never closes")
        << grid + "\"Left, right\r\n" << all << 361 << false << PreviousTitle << 0 << PreviousRecord << 62;
    // The same for the holder: the three time fields are already stored, and the holder keeps its
    // previous text.
    QTest::newRow("holder quote never closes")
        << grid + leftRight + "4,12,1,\"\xC2\xE0\xF1\xFF\r\n"
        << all << 361 << true << leftRightText << 3 << LevelRecord{RunTime{1, 12, 4}, PreviousRecord.holder} << 62;
    // The error differs from the one for eleven digits above: an overlong field fails by its
    // length before its value is judged.
    QTest::newRow("10 MB number")
        << tenMegabytes << all << 0 << false << PreviousTitle << 0 << PreviousRecord << 14;
    // An overlong title is refused and not cut short, quoted or not, and the record line after it
    // is not reached.
    QTest::newRow("10 MB quoted title")
        << grid + '"' + tenMegabytes + "\"\r\n" + recordLine
        << all << 361 << false << PreviousTitle << 0 << PreviousRecord << 14;
    QTest::newRow("10 MB unquoted title")
        << grid + tenMegabytes + "\r\n" + recordLine
        << all << 361 << false << PreviousTitle << 0 << PreviousRecord << 14;
    // Nothing after the fourth record field is examined, so even text that would fail as a field
    // does no harm.
    QTest::newRow("extra data after the record line")
        << grid + leftRight + recordLine + "12a,\"more\r\n-99999\r\n"
        << all << 361 << true << leftRightText << 4 << vasya << 0;
}

void TestLevelFile::readingRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, parts);
    QFETCH(int, cellsRead);
    QFETCH(bool, titleRead);
    QFETCH(QString, title);
    QFETCH(int, recordFieldsRead);
    QFETCH(LevelRecord, record);
    QFETCH(int, error);

    LevelReadResult result;
    const LevelContent content = readBytes(bytes, LevelParts(parts), &result);

    QCOMPARE(result.error.number, error);
    // An error must come with a text for the player, and a success must come without one.
    QCOMPARE(result.error.isError(), !result.error.description.isEmpty());
    QCOMPARE(result.cellsRead, cellsRead);
    QCOMPARE(result.titleRead, titleRead);
    QCOMPARE(result.recordFieldsRead, recordFieldsRead);

    // Compares the whole board, so a value stored past the point of failure is caught as well as
    // one that is missing.
    const Grid expectedCells = partlyRead(cellsRead, PreviousCell);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            // The loop names the first differing cell with both values, which a comparison of two
            // whole grids would not tell.
            if (content.cells.at(x, y) != expectedCells.at(x, y))
                QFAIL(qPrintable(QStringLiteral("cell (%1, %2) is %3, expected %4")
                                     .arg(x).arg(y).arg(content.cells.at(x, y)).arg(expectedCells.at(x, y))));
        }
    }
    QCOMPARE(content.title, title);
    // The members are compared one at a time, so a failure shows which part of the time is wrong.
    QCOMPARE(content.record.time.tenths, record.time.tenths);
    QCOMPARE(content.record.time.seconds, record.time.seconds);
    QCOMPARE(content.record.time.minutes, record.time.minutes);
    QCOMPARE(content.record.holder, record.holder);
}

void TestLevelFile::everyByteRoundTrips()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    const QString text = fromCp1251(bytes);
    // One UTF-16 unit for each byte: the decoder neither drops nor joins anything, control
    // characters and the zero byte included.
    QCOMPARE(text.size(), 256);
    QCOMPARE(toCp1251(text), bytes);
    // Windows-1251 assigns no character to 0x98. The byte must survive all the same, or loading
    // and saving a file that has it would change the file.
    QCOMPARE(toCp1251(fromCp1251("\x98")), QByteArray("\x98"));
}

void TestLevelFile::codePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // False marks text with characters that have no byte in the code page. Such text turns into
    // question marks and cannot be decoded back, so that row is checked in one direction.
    QTest::addColumn<bool>("inCodePage");

    QTest::newRow("name") << QStringLiteral("Вася") << QByteArray("\xC2\xE0\xF1\xFF") << true;
    QTest::newRow("whole alphabet ends")
        << QStringLiteral("АЯаяЁё") << QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8") << true;
    QTest::newRow("Ukrainian and Belarusian letters")
        << QStringLiteral("ЎўЇїЄєҐґІі") << QByteArray("\xA1\xA2\xAF\xBF\xAA\xBA\xA5\xB4\xB2\xB3") << true;
    QTest::newRow("signs") << QStringLiteral("€ – «№»") << QByteArray("\x88 \x96 \xAB\xB9\xBB") << true;
    QTest::newRow("plain ASCII") << QStringLiteral("Level 1, \"x\"") << QByteArray("Level 1, \"x\"") << true;
    QTest::newRow("Greek omega") << QStringLiteral("Ω") << QByteArray("?") << false;
    QTest::newRow("Latin u with diaeresis") << QStringLiteral("ü") << QByteArray("?") << false;
    // The character takes two UTF-16 units but gives one question mark. A converter working unit
    // by unit would write two.
    QTest::newRow("emoji, a surrogate pair") << QStringLiteral("😀") << QByteArray("?") << false;
    // Five UTF-16 units become four bytes: the letter a, a question mark for the omega, one for
    // the surrogate pair, and 0xE1 for the last letter.
    QTest::newRow("mixed") << QStringLiteral("aΩ😀б") << QByteArray("a?" "?\xE1") << false;
}

void TestLevelFile::codePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, inCodePage);
    QCOMPARE(toCp1251(text), bytes);
    if (inCodePage)
        QCOMPARE(fromCp1251(bytes), text);
}

void TestLevelFile::probing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("directories");
    QTest::addColumn<QStringList>("fifos");
    // The rule decides what happens at a name that exists but cannot be opened as a file. The game
    // takes it for the end of the list, and the editor reports it as an error.
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("previousCount");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("error");

    const int game = int(ProbeRule::StopAtUnopenable);
    const int editor = int(ProbeRule::FailAtUnopenable);
    const QStringList none;
    const QStringList oneToThree{"Level1", "Level2", "Level3"};

    QTest::newRow("none, game") << none << none << none << game << 0 << 0 << 0;
    QTest::newRow("none, editor") << none << none << none << editor << 0 << 0 << 0;
    // Finding no level leaves the caller's count as it was. The count goes to zero only if it was
    // zero before.
    QTest::newRow("none keeps a previous count") << none << none << none << game << 5 << 5 << 0;
    QTest::newRow("1 to 3") << oneToThree << none << none << game << 0 << 3 << 0;
    QTest::newRow("1 to 3 replaces a previous count") << oneToThree << none << none << editor << 5 << 3 << 0;
    // Counting ends at the first gap: Level4 is missing, so Level5 is not counted.
    QTest::newRow("1 to 3 and 5") << oneToThree + QStringList{"Level5"} << none << none << game << 0 << 3 << 0;
    QTest::newRow("directory Level2, game")
        << QStringList{"Level1", "Level3"} << QStringList{"Level2"} << none << game << 0 << 1 << 0;
    // The count reached before the obstacle comes back together with the error, so the editor
    // still learns that Level1 is there.
    QTest::newRow("directory Level2, editor")
        << QStringList{"Level1", "Level3"} << QStringList{"Level2"} << none << editor << 0 << 1 << 75;
    // When the very first name is the obstacle, no level has been counted and the previous count
    // of 4 stays.
    QTest::newRow("directory Level1, editor")
        << none << QStringList{"Level1"} << none << editor << 4 << 4 << 75;
    // Opening a pipe for reading would normally wait until somebody writes to it, so the probe has
    // to recognise it without such an open. If it did not, this row would hang and not fail.
    QTest::newRow("FIFO Level2, game")
        << QStringList{"Level1", "Level3"} << none << QStringList{"Level2"} << game << 0 << 1 << 0;
    QTest::newRow("FIFO Level2, editor")
        << QStringList{"Level1", "Level3"} << none << QStringList{"Level2"} << editor << 0 << 1 << 75;
    // Names are matched by exact letter case, so neither spelling stands in for Level2. The row
    // relies on a file system that tells the two apart.
    QTest::newRow("other letter case")
        << QStringList{"Level1", "level2", "LEVEL2", "Level3"} << none << none << game << 0 << 1 << 0;
    // Counting starts at Level1, so Level0 is not looked for, and Level01 is a different name from
    // Level1.
    QTest::newRow("leading zero") << QStringList{"Level01", "Level0"} << none << none << editor << 0 << 0 << 0;
    QStringList everyLevel;
    for (int n = 1; n <= 1000; ++n)
        everyLevel.append(QStringLiteral("Level%1").arg(n));
    QTest::newRow("Level1 to Level999, and a Level1000 that is never looked at")
        << everyLevel << none << none << game << 0 << 999 << 0;
}

void TestLevelFile::probing()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, directories);
    QFETCH(QStringList, fifos);
    QFETCH(int, rule);
    QFETCH(int, previousCount);
    QFETCH(int, count);
    QFETCH(int, error);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDir dir(temp.path());
    // These files hold the grid without a title, and they count all the same: probing does not
    // judge whether a level is complete.
    for (const QString &name : files)
        QVERIFY(writeRaw(dir.filePath(name), gridLines()));
    for (const QString &name : directories)
        QVERIFY(dir.mkdir(name));
    for (const QString &name : fifos)
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0644), 0);

    const ProbeResult result = probeLevels(dir, ProbeRule(rule), previousCount);
    QCOMPARE(result.count, count);
    QCOMPARE(result.error.number, error);
}

void TestLevelFile::openForReadingRefuses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("plain file") << "file" << 0;
    QTest::newRow("missing file") << "missing" << 53;
    QTest::newRow("directory") << "directory" << 75;
    QTest::newRow("FIFO") << "fifo" << 75;
    QTest::newRow("a file the player may not read") << "unreadable" << FileErrorNumber::PermissionDenied;
}

void TestLevelFile::openForReadingRefuses()
{
    QFETCH(QString, kind);
    QFETCH(int, error);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Level1"));
    if (kind == QLatin1String("file"))
        QVERIFY(writeRaw(path, "1\r\n"));
    else if (kind == QLatin1String("directory"))
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("Level1")));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    // Root may read a file whatever its mode, so under root the check has to run as another user.
    // An ordinary user needs no switch, since mode 0 shuts out the owner too.
    const bool asPlayer = kind == QLatin1String("unreadable") && ::geteuid() == 0;
    if (const QByteArray why = asPlayer ? AsPlayer::unavailable() : QByteArray(); !why.isEmpty())
        QSKIP(why.constData());
    if (kind == QLatin1String("unreadable")) {
        QVERIFY(writeRaw(path, "1\r\n"));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), asPlayer ? 0600 : 0), 0);
        // QTemporaryDir makes its folder for the owner alone. Opening it to others lets the player
        // reach the file, so the refusal comes from the file's own mode and not from the folder.
        QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);
    }

    QFile file(path);
    // Root reads every file: the player's view is taken by reading as an unprivileged user.
    if (asPlayer)
        QCOMPARE(::seteuid(AsPlayer::Nobody), 0);
    // Only the call under test runs as the player. Its result is kept until root is back, because
    // a failed comparison in between would leave the following tests running as the wrong user.
    const FileError result = openForReading(file);
    if (asPlayer)
        QCOMPARE(::seteuid(0), 0);
    QCOMPARE(result.number, error);
    QCOMPARE(result.isError(), !result.description.isEmpty());
    // A refusal must leave the file closed, so a caller can rely on the returned error without
    // looking at the QFile.
    QCOMPARE(file.isOpen(), error == 0);
    if (error == 0)
        QCOMPARE(file.readAll(), QByteArray("1\r\n"));
}

void TestLevelFile::writeFileWholeWritesExactBytes()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Level1"));

    // The descending order puts every byte value into the file, with LF before CR and the zero
    // byte last. Text conversion, or treating the data as a C string, would show up as a
    // difference.
    QByteArray everyByte;
    for (int b = 255; b >= 0; --b)
        everyByte.append(char(b));
    QCOMPARE(writeFileWhole(path, everyByte).number, FileErrorNumber::None);
    QCOMPARE(readAll(path), everyByte);

    // A shorter file replaces a longer one completely.
    QCOMPARE(writeFileWhole(path, "1\r\n").number, FileErrorNumber::None);
    QCOMPARE(readAll(path), QByteArray("1\r\n"));
    // The listing includes hidden files because the temporary names begin with a dot. A leftover
    // temporary or lock file would appear here.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Level1")});
}

void TestLevelFile::refusedWriteKeepsOldFile_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    // The folder would let a new file be renamed over the old one although the old one is
    // read-only. The writer therefore has to check the permission of the file itself, not just
    // that of the folder.
    QTest::newRow("read-only file") << true << 0444 << 0755;
    QTest::newRow("read-only file in a read-only folder") << true << 0444 << 0555;
    QTest::newRow("new file in a read-only folder") << false << 0 << 0555;
}

void TestLevelFile::refusedWriteKeepsOldFile()
{
    QFETCH(bool, fileExists);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("levels"));
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("levels")));
    const QString path = folder + QStringLiteral("/Level1");
    const QByteArray old = levelFileBytes(fixtureGrid(), FixtureTitle, &FixtureRecord);
    if (fileExists)
        QVERIFY(writeRaw(path, old));
    AsPlayer player(temp.path());
    if (!player.ok())
        QSKIP(player.whyNot());
    if (fileExists)
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);

    const FileError error = writeFileWhole(path, "new\r\n");
    // Taken while the player's view and the folder's mode still hold. The checks follow after both
    // are restored, because a failed one returns at once and would leave a folder that cannot be
    // removed.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Let the temporary folder be removed whoever runs the test.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    player.back();

    QCOMPARE(error.number, FileErrorNumber::PermissionDenied);
    QVERIFY(!error.description.isEmpty());
    if (fileExists) {
        // The refused write must not have emptied the old file first: the complete level has to be
        // there still.
        QCOMPARE(readAll(path), old);
        QCOMPARE(entries, QStringList{QStringLiteral("Level1")});
    } else {
        QCOMPARE(entries, QStringList());
    }
}

void TestLevelFile::writeToDirectoryPath()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("Level1")));
    const QString path = temp.filePath(QStringLiteral("Level1"));
    // A directory in the level's place is neither replaced nor removed, and the error number is
    // the same one that openForReading gives for a directory.
    QCOMPARE(writeFileWhole(path, "1\r\n").number, FileErrorNumber::PathAccess);
    QVERIFY(QFileInfo(path).isDir());
}

void TestLevelFile::writeThroughLink_data()
{
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("a link to a level elsewhere") << true;
    QTest::newRow("a link to a name not yet taken") << false;
}

// A level that is a link stays a link: the file it names gets the bytes, as with QSaveFile before.
void TestLevelFile::writeThroughLink()
{
    QFETCH(bool, targetExists);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QDir root(temp.path());
    QVERIFY(root.mkdir(QStringLiteral("levels")) && root.mkdir(QStringLiteral("elsewhere")));
    const QString target = temp.filePath(QStringLiteral("elsewhere/mine"));
    if (targetExists)
        QVERIFY(writeRaw(target, "old\r\n"));
    const QString link = temp.filePath(QStringLiteral("levels/Level3"));
    // The target is relative, so it has to be resolved from the folder that holds the link.
    // Resolved from the current directory, it would lead somewhere else.
    QVERIFY(QFile::link(QStringLiteral("../elsewhere/mine"), link));

    QCOMPARE(writeFileWhole(link, "new\r\n").number, FileErrorNumber::None);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), target);
    QCOMPARE(readAll(target), QByteArray("new\r\n"));
    const auto names = [&](const char *folder) {
        // QDir::System makes the listing include links whose target is missing, pipes and devices,
        // which would otherwise be left out without a word.
        return QDir(temp.filePath(QLatin1String(folder))).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QCOMPARE(names("levels"), QStringList{QStringLiteral("Level3")});
    // The second folder is listed too, because a temporary file for a linked level could be left
    // beside the target as well as beside the link.
    QCOMPARE(names("elsewhere"), QStringList{QStringLiteral("mine")});
}

// The fields of a line read one by one: "n" a number, "t" a text. Each read gives its value, or the
// failure's number and description, which names the field counted from the start of the file.
void TestLevelFile::fieldsOneByOne_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QStringList>("values"); // the last one the failure, when one is expected

    // Minus zero is accepted and comes back as plain 0, and a single digit after the minus is
    // enough.
    QTest::newRow("one-digit negatives") << QByteArray("-5,-0,7\r\n") << "nnn" << QStringList{"-5", "0", "7"};
    QTest::newRow("the bounds") << QByteArray("-32768,32767\r\n") << "nn" << QStringList{"-32768", "32767"};
    // Blanks after a number belong to its separator. Counted as a field of their own, they would
    // push 8 and 9 one place back.
    QTest::newRow("blanks between a number and its comma") << QByteArray("7  \t ,8 \t\r\n9\r\n") << "nnn"
                                                           << QStringList{"7", "8", "9"};
    QTest::newRow("a lone minus is no number")
        << QByteArray("4,-,5\r\n") << "nnn" << QStringList{"4", "13 Несоответствие типа (поле 2)"};
    QTest::newRow("a minus after the digits") << QByteArray("5-\r\n") << "n"
                                              << QStringList{"13 Несоответствие типа (поле 1)"};
    // Blanks before the second text vanish as well, because they are skipped before any field.
    // What this row adds is that those before the comma go too.
    QTest::newRow("an unquoted text loses its trailing blanks only")
        << toCp1251(QStringLiteral("Ива  \t,  Ель  ,9\r\n")) << "ttn" << QStringList{"Ива", "Ель", "9"};
    QTest::newRow("blanks inside an unquoted text stay")
        << QByteArray("a b  c ,1\r\n") << "tn" << QStringList{"a b  c", "1"};
    // Numbers and texts share one count that starts at 1, so the bad number after "two" is field 3
    // and not the second number.
    QTest::newRow("field numbers go on after a text")
        << QByteArray("1,\"two\",x3\r\n") << "ntn" << QStringList{"1", "two", "13 Несоответствие типа (поле 3)"};
    // The reader names the field it was asked for when the data ran out: three fields are there,
    // so the failure is told for field 4.
    QTest::newRow("after an unquoted text")
        << QByteArray("one,2\r\n\"three\"\r\n") << "tntn"
        << QStringList{"one", "2", "three", "62 Чтение после конца файла (поле 4)"};
}

void TestLevelFile::fieldsOneByOne()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kinds);
    QFETCH(QStringList, values);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    FieldReader reader(buffer);
    QStringList read;
    for (const QChar kind : kinds) {
        bool ok = false;
        if (kind == QLatin1Char('n')) {
            // A start value that occurs in no row, so a read that reports success without storing
            // anything is noticed.
            qint16 value = 1234;
            ok = reader.readNumber(value);
            if (ok)
                read.append(QString::number(value));
        } else {
            QString text;
            ok = reader.readText(text);
            if (ok)
                read.append(text);
        }
        if (!ok) {
            // The failure joins the list as its last entry and ends the loop. One comparison thus
            // covers the values, the place of the failure and its wording, and a failure that does
            // not come shows up as well.
            read.append(QStringLiteral("%1 %2").arg(reader.error().number).arg(reader.error().description));
            break;
        }
    }
    QCOMPARE(read, values);
}

void TestLevelFile::modeOfWrittenFiles_data()
{
    QTest::addColumn<int>("oldMode"); // 0: no file before
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");

    // A new file starts from 0666 less the umask: 0666 without 022 gives 0644, and without 077 it
    // gives 0600.
    QTest::newRow("a new file under umask 022") << 0 << 022 << 0644;
    QTest::newRow("a new file under umask 002") << 0 << 002 << 0664;
    QTest::newRow("a new file under umask 077") << 0 << 077 << 0600;
    // For a replacement the old mode counts and not the umask. The temporary file therefore has to
    // be given that mode, as a new file would not get the execute bits of the rows below.
    QTest::newRow("a replaced file keeps its mode") << 0640 << 022 << 0640;
    QTest::newRow("a replaced file keeps even an execute bit") << 0754 << 022 << 0754;
    QTest::newRow("a replaced file keeps the others' execute bit") << 0645 << 022 << 0645;
}

// A new level file is never executable: it gets what the umask allows of rw-rw-rw-.
void TestLevelFile::modeOfWrittenFiles()
{
    QFETCH(int, oldMode);
    QFETCH(int, umask);
    QFETCH(int, mode);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Level4"));
    if (oldMode) {
        QVERIFY(writeRaw(path, "old\r\n"));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
    }
    // The umask belongs to the whole process, so it is set for this one call and put back before
    // any check can return.
    const mode_t before = ::umask(mode_t(umask));
    const FileError error = writeFileWhole(path, "new\r\n");
    ::umask(before);

    QCOMPARE(error.number, FileErrorNumber::None);
    struct stat written {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &written), 0);
    // The mask drops the file type from st_mode and leaves the permission, set-id and sticky bits.
    QCOMPARE(int(written.st_mode & 07777), mode);
    QCOMPARE(readAll(path), QByteArray("new\r\n"));
}

// The last step of a write, the rename over the target, can fail (here the target is a mount point): the
// write is then a failure, the target keeps its bytes and no temporary file stays behind.
void TestLevelFile::failedRenameIsAFailure()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Level1"));
    const QString other = temp.filePath(QStringLiteral("other"));
    QVERIFY(writeRaw(path, "old\r\n"));
    QVERIFY(writeRaw(other, "mounted\r\n"));
    // The bind mount lays one file over the other. The kernel does not rename over a mount point,
    // so the failure comes at the last step, when the temporary file is already complete. Mounting
    // needs privileges, hence the skip.
    if (::mount(QFile::encodeName(other).constData(), QFile::encodeName(path).constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP("a bind mount was refused here; the rename cannot be made to fail");
    const FileError error = writeFileWhole(path, "new\r\n");
    // Read and listed while the mount is in place. After the unmount the path shows the file
    // underneath again, and that one is checked separately at the end.
    const QByteArray seen = readAll(path);
    const QStringList names = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);

    QVERIFY(error.isError());
    QVERIFY(!error.description.isEmpty());
    QCOMPARE(seen, QByteArray("mounted\r\n"));
    QCOMPARE(names, QStringList({QStringLiteral("Level1"), QStringLiteral("other")}));
    // The file that was covered by the mount is unchanged too, so the write did not reach it by
    // another way.
    QCOMPARE(readAll(path), QByteArray("old\r\n"));
}

namespace {

// The structure starts as zeros and the result of stat is not checked, so a missing file shows as
// mode 0 and inode 0. It follows links and describes the target.
struct stat statOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

} // namespace

void TestLevelFile::permissionOfAPlainWrite_data()
{
    QTest::addColumn<bool>("byPlayer");   // written by the unprivileged player, else by root
    QTest::addColumn<bool>("playersFile"); // the file belongs to the player, else to root
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("way"); // the way taken when written

    const int none = FileErrorNumber::None;
    const int denied = FileErrorNumber::PermissionDenied;
    const int replaced = int(WriteWay::Replaced);
    const int inPlace = int(WriteWay::InPlace);
    // The folder would allow a rename over root's file, but the player has no right to write to
    // it, and that decides. The last column is a filler here, since it is not compared when the
    // write is refused.
    QTest::newRow("player, root's 644 file in a folder open to all") << true << false << 0644 << 0777 << denied << 0;
    QTest::newRow("player, root's 666 file in a folder open to all") << true << false << 0666 << 0777 << none << replaced;
    QTest::newRow("root, a 444 file") << false << false << 0444 << 0755 << none << replaced;
    // The folder's mode picks the way even for root, who could make a file there regardless. With
    // a 0555 folder no temporary file is tried and the file itself is written.
    QTest::newRow("root, a 444 file in a 555 folder") << false << false << 0444 << 0555 << none << inPlace;
    QTest::newRow("root, the player's 644 file") << false << true << 0644 << 0777 << none << replaced;
}

// The permission a plain write of the file would have decides, for the effective user; a replaced file
// keeps its owner and its mode.
void TestLevelFile::permissionOfAPlainWrite()
{
    QFETCH(bool, byPlayer);
    QFETCH(bool, playersFile);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(int, error);
    QFETCH(int, way);
    if (::geteuid() != 0)
        QSKIP("files of two owners need the tests to run as root");
    if (const QByteArray why = AsPlayer::unavailable(); !why.isEmpty())
        QSKIP(why.constData());

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("levels"));
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("levels")));
    const QString path = folder + QStringLiteral("/Level1");
    const QByteArray old = levelFileBytes(fixtureGrid(), FixtureTitle, &FixtureRecord);
    QVERIFY(writeRaw(path, old));
    const uid_t owner = playersFile ? AsPlayer::Nobody : 0;
    QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    // Lets the player pass through the temporary folder, which is closed to other users when it is
    // made.
    QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);

    // Has no record line, so it differs from the old bytes and the check below can tell a write
    // from a refusal.
    const QByteArray fresh = levelFileBytes(fixtureGrid(), FixtureTitle);
    WriteWay taken = WriteWay::Replaced;
    FileError result;
    if (byPlayer) {
        QCOMPARE(::seteuid(AsPlayer::Nobody), 0);
        result = writeFileWhole(path, fresh, &taken);
        QCOMPARE(::seteuid(0), 0);
    } else {
        result = writeFileWhole(path, fresh, &taken);
    }
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    QCOMPARE(result.number, error);
    QCOMPARE(readAll(path), error == FileErrorNumber::None ? fresh : old);
    if (error == FileErrorNumber::None)
        QCOMPARE(int(taken), way);
    const struct stat after = statOf(path);
    // Only root can give a file away: the player's replacement of root's file becomes the player's.
    QCOMPARE(after.st_uid, byPlayer && error == FileErrorNumber::None ? AsPlayer::Nobody : owner);
    // The mode must be the same whether the file was replaced, written in place or left alone.
    QCOMPARE(int(after.st_mode & 07777), fileMode);
    QCOMPARE(names, QStringList{QStringLiteral("Level1")});
}

void TestLevelFile::inPlaceWriteKeepsTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const Grid grid = fixtureGrid();
    // The two records give files of different length. Going to the shorter one the old tail must
    // be cut off, and going to the longer one the file must grow.
    const LevelRecord longer{RunTime{5, 4, 3}, QStringLiteral("Очень длинное имя игрока")};
    const LevelRecord shorter{RunTime{0, 2, 1}, QStringLiteral("Ян")};
    QTest::newRow("a shorter record") << levelFileBytes(grid, FixtureTitle, &longer) << levelFileBytes(grid, FixtureTitle, &shorter);
    QTest::newRow("a longer record") << levelFileBytes(grid, FixtureTitle, &shorter) << levelFileBytes(grid, FixtureTitle, &longer);
    QTest::newRow("no record line any more") << levelFileBytes(grid, FixtureTitle, &shorter) << levelFileBytes(grid, FixtureTitle);
    QTest::newRow("another board") << levelFileBytes(grid, FixtureTitle) << levelFileBytes(Grid{}, QStringLiteral("Пусто"));
    QTest::newRow("the same bytes") << levelFileBytes(grid, FixtureTitle, &shorter) << levelFileBytes(grid, FixtureTitle, &shorter);
}

// A folder that takes no new file: the file itself is written, the same file (not a new one), to exactly the
// new bytes.
void TestLevelFile::inPlaceWriteKeepsTheSameBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Level1"));
    QVERIFY(writeRaw(path, before));
    // An hour back, so a write now is certain to give a later time, however coarse the file
    // system's clock is.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // The inode tells the two ways apart: a rename over the file would bring in a new one, while
    // writing into the file keeps it.
    const ino_t inode = statOf(path).st_ino;
    QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 0555), 0);
    WriteWay taken = WriteWay::Replaced;
    const FileError error = writeFileWhole(path, after, &taken);
    ::chmod(QFile::encodeName(temp.path()).constData(), 0755);

    QCOMPARE(error.number, FileErrorNumber::None);
    // The row with identical bytes is reported as written in place too, although its modification
    // time does not move.
    QCOMPARE(taken, WriteWay::InPlace);
    QCOMPARE(readAll(path), after);
    QCOMPARE(statOf(path).st_ino, inode);
    // Nothing written where nothing differs: the file does not even look changed.
    if (before == after)
        QCOMPARE(QFileInfo(path).lastModified(), old);
    else
        QVERIFY(QFileInfo(path).lastModified() > old);
}

// A name as long as the file system takes still gets a temporary file (and a lock) beside it; two long names
// that begin alike get different ones; a name past the limit is refused with its cause.
void TestLevelFile::longNamesFit()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // The seven Cyrillic letters take two bytes each in UTF-8, so 236 + 14 makes 250. The limit is
    // counted in bytes and not in characters.
    const QString longName = QString(236, QLatin1Char('a')) + QStringLiteral("Уровень"); // 250 bytes
    QCOMPARE(QFile::encodeName(longName).size(), 250);
    const QString otherName = QString(236, QLatin1Char('a')) + QStringLiteral("Уровни"); // same beginning
    for (const QString &name : {longName, otherName}) {
        const QString key = fileKey(name);
        // Adding the prefix of 12 bytes and the suffix of 7 to the full name would give 269 bytes,
        // more than the 255 a name may have. The key inside the template must therefore be shorter
        // than the name.
        QVERIFY(QFile::encodeName(temporaryFileTemplate(name)).size() <= 255);
        // With the name under which a stale lock is broken.
        QVERIFY(QFile::encodeName(lockPathFor(temp.filePath(name)) + QStringLiteral(".rmlock.rmlock")).size()
                <= QFile::encodeName(temp.path()).size() + 1 + 255);
        // The six X are a place for random characters. With them filled in, the key must be
        // readable from the finished name, since that is how a leftover file is matched to the
        // file it was meant for.
        QCOMPARE(temporaryFileKey(QString(temporaryFileTemplate(name)).replace(QStringLiteral("XXXXXX"), QStringLiteral("aB3dE6"))),
                 key);
        QCOMPARE(writeFileWhole(temp.filePath(name), "1\r\n").number, FileErrorNumber::None);
        QCOMPARE(readAll(temp.filePath(name)), QByteArray("1\r\n"));
    }
    // Cutting the names short would make these two equal, and their locks and temporary files
    // would collide. A name that fits is its own key, as the next line shows.
    QVERIFY(fileKey(longName) != fileKey(otherName));
    QCOMPARE(fileKey(QStringLiteral("Level1")), QStringLiteral("Level1"));
    // The two written files alone, so neither a temporary file nor a lock has been left behind.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);

    // One byte past the limit. The error speaks of the name, so the player is not sent looking for
    // a fault in the folder or the disk.
    const FileError tooLong = writeFileWhole(temp.filePath(QString(256, QLatin1Char('b'))), "1\r\n");
    QCOMPARE(tooLong.number, FileErrorNumber::BadFileName);
    QVERIFY2(tooLong.description.startsWith(QStringLiteral("Слишком длинное имя файла")), qPrintable(tooLong.description));
}

void TestLevelFile::temporaryNamePattern_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key"); // empty: not a temporary file of the programs

    QTest::newRow("a level's") << ".brumlo-tmp.Level1.aB3dE6" << "Level1";
    // The key may contain dots itself, so the suffix has to be split off at the last dot and not
    // at the first.
    QTest::newRow("the name file's") << ".brumlo-tmp.LastPlayerName.txt.Zz9Yy8" << "LastPlayerName.txt";
    QTest::newRow("the launcher's") << ".brumlo-tmp.Level12.a1b2c3" << "Level12";
    QTest::newRow("a person's notes") << ".brumlo-tmp.notes" << "";
    QTest::newRow("a longer suffix") << ".brumlo-tmp.Level1.aB3dE6x" << "";
    QTest::newRow("a shorter suffix") << ".brumlo-tmp.Level1.aB3dE" << "";
    QTest::newRow("a suffix with a dash") << ".brumlo-tmp.Level1.aB-dE6" << "";
    // Without a key between the two dots the name belongs to no file, so it is not taken for a
    // temporary file although its suffix fits.
    QTest::newRow("no name before the suffix") << ".brumlo-tmp..aB3dE6" << "";
    QTest::newRow("only the suffix") << ".brumlo-tmp.aB3dE6" << "";
    QTest::newRow("another prefix") << ".brumlo-tmp-Level1.aB3dE6" << "";
}

void TestLevelFile::temporaryNamePattern()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(temporaryFileKey(name), key);
}

void TestLevelFile::programTemporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");

    const QString longName = QString(236, QLatin1Char('a')) + QStringLiteral("Уровень");
    const QString longKey = fileKey(longName);
    // Stricter than temporaryFileKey: the key must also be one of the names the programs write. A
    // person's file that merely has the same shape must not fall to the clean-up.
    QTest::newRow("a level's") << ".brumlo-tmp.Level1.aB3dE6" << true;
    QTest::newRow("level 999's") << ".brumlo-tmp.Level999.Zz9Yy8" << true;
    QTest::newRow("the name file's") << ".brumlo-tmp.LastPlayerName.txt.Zz9Yy8" << true;
    QTest::newRow("a kept board's") << ".brumlo-tmp..brumlo-kept.0123456789abcdef.q1W2e3" << true;
    QTest::newRow("a run file's") << ".brumlo-tmp..brumlo-run.Level7.q1W2e3" << true;
    QTest::newRow("a long name's") << QStringLiteral(".brumlo-tmp.%1.q1W2e3").arg(longKey) << true;
    QTest::newRow("a person's backup of a level") << ".brumlo-tmp.Level1.backup" << false;
    QTest::newRow("a person's diary") << ".brumlo-tmp.my-diary.2024ab" << false;
    // Six letters and digits are not enough here. A suffix without a capital, and in the next row
    // one without a small letter, is taken for a word somebody chose, while the accepted ones mix
    // both with digits.
    QTest::newRow("a word with a digit, no capital") << ".brumlo-tmp.Level1.copy01" << false;
    QTest::newRow("a suffix of capitals and digits") << ".brumlo-tmp.Level1.COPY01" << false;
    QTest::newRow("a level with a leading zero") << ".brumlo-tmp.Level01.aB3dE6" << false;
    QTest::newRow("a level's copy") << ".brumlo-tmp.Level1.txt.aB3dE6" << false;
    // A kept board is recognised by sixteen hexadecimal digits in small letters. A word after the
    // prefix does not match, nor do the same digits in capitals.
    QTest::newRow("a kept board of a person's name") << ".brumlo-tmp..brumlo-kept.notes.aB3dE6" << false;
    QTest::newRow("a kept board of capital hex") << ".brumlo-tmp..brumlo-kept.0123456789ABCDEF.aB3dE6" << false;
    QTest::newRow("the run files themselves") << ".brumlo-run.Level7" << false;
    // The tilde form exists for names that had to be shortened. After a short name it cannot have
    // come from fileKey, so it counts as part of a person's file name.
    QTest::newRow("a short name with a tilde key") << ".brumlo-tmp.notes~0123abcd.aB3dE6" << false;
    // The ending is the real one but the first ten characters are gone. A shortened key has a
    // known length, so the ending by itself does not prove where the name came from.
    QTest::newRow("a key of a tilde and hex after a shorter name") << QStringLiteral(".brumlo-tmp.%1.q1W2e3").arg(longKey.mid(10)) << false;
}

// Only the temporary files the programs make are the clean-up's, and their names are told from a person's
// by their key and by their suffix; the key of a long name ends with "~" and eight hex digits of its SHA-1.
void TestLevelFile::programTemporaryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(isProgramTemporaryName(name), ours);

    const QString longName = QString(236, QLatin1Char('a')) + QStringLiteral("Уровень");
    // The digest is taken over the encoded file name and not over the UTF-16 text. Its first eight
    // hexadecimal digits stand in for the part that was cut off.
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(longName), QCryptographicHash::Sha1).toHex();
    QVERIFY2(fileKey(longName).endsWith(QLatin1Char('~') + QString::fromLatin1(digest.left(8))), qPrintable(fileKey(longName)));
    QVERIFY(fileKey(longName).startsWith(QString(200, QLatin1Char('a'))));
}

namespace {

// A link made by the given user, or by this one when the owner is -1.
bool linkOwnedBy(const QString &target, const QString &link, int owner)
{
    if (!QFile::link(target, link))
        return false;
    // lchown changes the owner of the link itself. Plain chown would follow the link and give away
    // the target, and these tests depend on the two having different owners.
    return owner < 0 || ::lchown(QFile::encodeName(link).constData(), uid_t(owner), gid_t(owner)) == 0;
}

} // namespace

void TestLevelFile::linksOfOtherUsers_data()
{
    QTest::addColumn<QString>("name");      // the level or the name file
    QTest::addColumn<QString>("targetKind"); // file, fifo, device
    QTest::addColumn<QString>("linkOwner");  // me, folder, other
    QTest::addColumn<bool>("followed");

    // Two names, three kinds of target and three makers give 18 rows. Whether the link is followed
    // depends on its maker alone, and the kind of target decides what happens after that.
    for (const char *name : {"Level2", "LastPlayerName.txt"}) {
        for (const char *kind : {"file", "fifo", "device"}) {
            for (const char *owner : {"me", "folder", "other"}) {
                const bool followed = QByteArray(owner) != "other";
                QTest::addRow("%s, a link to a %s made by %s", name, kind,
                              QByteArray(owner) == "me" ? "the player" : QByteArray(owner) == "folder" ? "the folder's owner" : "another user")
                    << name << kind << owner << followed;
            }
        }
    }
}

// In a folder open to all (1777), a link put in the place of a level or the name file is followed only when
// the player or the folder's owner made it: another user's link is refused for reading and writing with a
// cause that names the link and its owner, and what it points at keeps every byte. A pipe or a device is
// never opened, whoever made the link.
void TestLevelFile::linksOfOtherUsers()
{
    QFETCH(QString, name);
    QFETCH(QString, targetKind);
    QFETCH(QString, linkOwner);
    QFETCH(bool, followed);

    if (linkOwner != QLatin1String("me") && ::geteuid() != 0)
        QSKIP("links of other users need the tests to run as root");
    if (const QByteArray why = linkOwner != QLatin1String("me") ? AsPlayer::unavailable() : QByteArray(); !why.isEmpty())
        QSKIP(why.constData());
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QDir root(temp.path());
    // The target lies outside the open folder, as a file would that the maker of the link cannot
    // write to but the player can.
    QVERIFY(root.mkdir(QStringLiteral("shared")) && root.mkdir(QStringLiteral("private")));
    const QString shared = temp.filePath(QStringLiteral("shared"));
    const QByteArray sharedName = QFile::encodeName(shared);
    QCOMPARE(::chmod(sharedName.constData(), 01777), 0);
    // "folder": the folder belongs to the user who made the link, and the player is someone else.
    const bool folderOwned = linkOwner == QLatin1String("folder");
    // The folder changes hands and the link gets the same owner below. In the rows for another
    // user the folder stays with the user running the test, so the link's owner matches neither
    // the player nor the folder.
    if (folderOwned)
        QCOMPARE(::chown(sharedName.constData(), AsPlayer::Nobody, AsPlayer::Nobody), 0);

    QString target;
    const QByteArray old = "root's own file\n";
    if (targetKind == QLatin1String("file")) {
        target = temp.filePath(QStringLiteral("private/secret"));
        QVERIFY(writeRaw(target, old));
    } else if (targetKind == QLatin1String("fifo")) {
        target = temp.filePath(QStringLiteral("private/pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0666), 0);
    } else {
        target = QStringLiteral("/dev/null");
    }
    const QString link = shared + QLatin1Char('/') + name;
    QVERIFY(linkOwnedBy(target, link, linkOwner == QLatin1String("me") ? -1 : int(AsPlayer::Nobody)));

    QFile file(link);
    // For a link to a pipe this call has to return at once: an ordinary open would wait for a
    // writer and the test would hang.
    const FileError readError = openForReading(file);
    file.close();
    const FileError writeError = writeFileWhole(link, "\"Вася\"\r\n");

    QVERIFY(QFileInfo(link).isSymLink());
    if (!followed) {
        for (const FileError &error : {readError, writeError}) {
            // The link's owner is judged before the kind of its target: even a pipe or a device
            // behind such a link gives this error and not PathAccess.
            QCOMPARE(error.number, FileErrorNumber::PermissionDenied);
            QVERIFY2(error.description.contains(link) && error.description.contains(QStringLiteral("nobody")),
                     qPrintable(error.description));
        }
    } else if (targetKind == QLatin1String("file")) {
        QCOMPARE(readError.number, FileErrorNumber::None);
        QCOMPARE(writeError.number, FileErrorNumber::None);
        QCOMPARE(readAll(target), QByteArray("\"Вася\"\r\n"));
        // The target holds the new bytes now, so the check below for an untouched file does not
        // apply to this row.
        return;
    } else {
        QCOMPARE(readError.number, FileErrorNumber::PathAccess);
        QCOMPARE(writeError.number, FileErrorNumber::PathAccess);
    }
    if (targetKind == QLatin1String("file"))
        QCOMPARE(readAll(target), old);
    else if (targetKind == QLatin1String("fifo"))
        QVERIFY(QFileInfo(target).isFile() == false && QFileInfo::exists(target));
    // Nothing was made beside the link, nor beside its target.
    QCOMPARE(entries(shared), QStringList{name});
    // The device lies in /dev, so the private folder stays empty in those rows. Otherwise it holds
    // the target and nothing more.
    QCOMPARE(entries(temp.filePath(QStringLiteral("private"))).size(), targetKind == QLatin1String("device") ? 0 : 1);
}

// A link whose file lies in a folder that is gone: the save fails with a cause that names the link and the
// missing folder (never taken for a name not found, which would only bring the dialog back), nothing is
// made, and the link stays as it was.
void TestLevelFile::linkIntoAMissingFolder()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString link = temp.filePath(QStringLiteral("Level2"));
    // The link can be made although its target does not exist, because a symbolic link is stored
    // as mere text.
    QVERIFY(QFile::link(temp.filePath(QStringLiteral("gone/Level2")), link));

    const FileError error = writeFileWhole(link, "new\r\n");

    QCOMPARE(error.number, FileErrorNumber::PathAccess);
    QVERIFY2(error.description.contains(link) && error.description.contains(temp.filePath(QStringLiteral("gone"))),
             qPrintable(error.description));
    QVERIFY(QFileInfo(link).isSymLink());
    // Without QDir::System the listing would leave out this link, whose target is missing, and
    // would look empty.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Level2")});
}

// A level shared through its group (owner root, group of the players) stays in that group when root
// replaces it.
void TestLevelFile::replacedFileKeepsItsGroup()
{
    if (::geteuid() != 0)
        QSKIP("a file of another group needs the tests to run as root");
    if (const QByteArray why = AsPlayer::unavailable(); !why.isEmpty())
        QSKIP(why.constData());
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Level1"));
    QVERIFY(writeRaw(path, "old\r\n"));
    QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, AsPlayer::Nobody), 0);
    // Group write permission is what sharing rests on: were the group or this mode lost, the other
    // players could no longer save the level.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0664), 0);

    QCOMPARE(writeFileWhole(path, "new\r\n").number, FileErrorNumber::None);

    const struct stat after = statOf(path);
    QCOMPARE(after.st_uid, uid_t(0));
    // A new file made by root would normally get root's group, so the writer has to carry the old
    // group over to the replacement.
    QCOMPARE(after.st_gid, gid_t(AsPlayer::Nobody));
    QCOMPARE(int(after.st_mode & 07777), 0664);
    QCOMPARE(readAll(path), QByteArray("new\r\n"));
}

// A write in place that runs out of room says so: the person reads "disk full", not an input-output error.
void TestLevelFile::fullDiskInPlaceIsToldAsFull()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString place = temp.filePath(QStringLiteral("place"));
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("place")));
    const QByteArray placeName = QFile::encodeName(place);
    // A small file system of its own can be filled without touching the real disk. Mounting needs
    // privileges, so the test skips itself where that is refused.
    if (::mount("tmpfs", placeName.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("mounting a small tmpfs was refused here");
    // Made once the mount has succeeded, so it runs on every way out from here, failed checks
    // included. Being declared after the temporary folder it also runs before that folder is
    // removed, which a mounted or closed folder would hinder.
    const auto unmount = qScopeGuard([&] {
        ::chmod(placeName.constData(), 0755);
        ::umount2(placeName.constData(), MNT_DETACH);
    });
    const QString path = place + QStringLiteral("/Level1");
    // Written before the space runs out, because the file has to exist already for a write in
    // place.
    QVERIFY(writeRaw(path, "old\r\n"));
    QFile filler(place + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // QFile buffers what it is given, so write alone could succeed with no room left. The flush
    // hands each block to the system, and its failure ends the loop.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    // Closing the folder to new files makes the writer choose the file itself. With an open folder
    // it would be the temporary file that ran out of room, a different path through the code.
    QCOMPARE(::chmod(placeName.constData(), 0555), 0);

    WriteWay way = WriteWay::Replaced;
    // 32 KiB cannot fit into the little space the old file occupies, so the write must ask for
    // more and fail.
    const FileError error = writeFileWhole(path, QByteArray(32 * 1024, '7'), &way);

    // The way is reported although the write failed, so a caller can tell that the file itself was
    // being written and not a temporary one.
    QCOMPARE(way, WriteWay::InPlace);
    QCOMPARE(error.number, FileErrorNumber::DiskFull);
    QVERIFY(error.description.startsWith(QStringLiteral("Диск заполнен")));
}

// Starts the tests with a core application, so no display is needed. The generated moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestLevelFile)
#include "test_levelfile.moc"
