// SPDX-License-Identifier: MIT
// The records of a whole folder: the reader both tables use, and `brumlo-levels records` run as a
// person runs it, on a table of folders.
#include "bestrun.h"
#include "levelcheck.h"
#include "levelfolder.h"
#include "levelrecords.h"
#include "playcore.h"
#include "recordfolders.h"
#include "testfiles.h"
#include "toolkitnotice.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace brumlo;

namespace {

// Tests the table of records from two sides: readRecords and the levelcheck formatting called
// directly, and the brumlo-levels program, whose path the build supplies, run as a process.
// Folders come from makeRecordFolder, which also returns the rows to expect, or are written level
// by level. The count from probeLevels tells readRecords how far to go, so the table ends where
// the game's levels end. The command's tests compare output, exit status and messages, and
// snapshots taken before and after show that reading leaves the folder as it was.
const QString Program = QStringLiteral(BRUMLO_LEVELS_PROGRAM);

// Reduces the rows to what a table shows, in the form makeRecordFolder gives its expected ones.
// The title of a row that did not read is blanked, so whatever the reader left in it makes no
// difference.
QList<ShownRow> shown(const QList<RecordRow> &rows)
{
    QList<ShownRow> result;
    for (const RecordRow &row : rows) {
        result.append({row.number, row.readable() ? row.title : QString(), recordTimeText(row.record),
                       row.record.holder, row.readable()});
    }
    return result;
}

// Every entry of the folder, hidden ones included, with its size, time of change and mode.
QStringList snapshot(const QString &folder)
{
    QStringList files;
    // Without the Subdirectories flag the folder's own entries are listed, not what lies deeper.
    // Contents are not compared; a rewrite has to show by size, time of change or mode.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        files.append(info.fileName() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ')
                     + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ')
                     + QString::number(int(info.permissions())));
    }
    // The iterator promises no order, and two snapshots are compared as lists.
    files.sort();
    return files;
}

struct Run
{
    // Stays -1 when the program did not end normally. No test expects -1, so the comparison of the
    // status fails.
    int status = -1;
    QByteArray out;
    QString err;
};

Run runRecords(const QStringList &arguments, const QString &locale = QStringLiteral("C"))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES go before LANG, and LANGUAGE can choose the language of messages.
    // They are cleared so that the locale asked for counts, whatever the person's session sets.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), locale);
    process.setProcessEnvironment(environment);
    process.start(Program, QStringList{QStringLiteral("records")} + arguments);
    // Waits a minute at most. waitForFinished also returns false when the program could not be
    // started, so a wrong path ends here too and does not pass for a run with empty output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Qt may print a remark of its own about a locale that is not UTF-8, such as C. It is taken
    // out so that a test can ask for an empty err.
    return {process.exitCode(), process.readAllStandardOutput(),
            withoutToolkitLocaleNotice(QString::fromUtf8(process.readAllStandardError()))};
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readerShowsEveryCountedLevel_data();
    void readerShowsEveryCountedLevel();
    void readerStopsWhereTheGameCounted();
    void readerTellsWhyALevelDoesNotRead();
    void ownRecords();
    void commandPrintsTheTable_data();
    void commandPrintsTheTable();
    void commandColumnsAlignByDisplayWidth();
    void commandInRussian();
    void commandAddsThePlayersBests_data();
    void commandAddsThePlayersBests();
    void commandRefuses_data();
    void commandRefuses();
};

void TestRecords::readerShowsEveryCountedLevel_data()
{
    QTest::addColumn<QString>("folder");
    // One row for each folder the shared helper names, so a folder added there is tested here
    // without further change.
    for (const QString &name : recordFolderNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestRecords::readerShowsEveryCountedLevel()
{
    QFETCH(QString, folder);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QList<ShownRow> expected = makeRecordFolder(dir, folder);
    // Taken after the folder is made and before the first probe, so that counting the levels is
    // covered as well as reading them.
    const QStringList before = snapshot(temp.path());

    const int count = probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count;
    // Checked before the rows, because readRecords is handed this count: a wrong one would
    // otherwise show as a puzzling difference between the lists.
    QCOMPARE(count, expected.size());
    QCOMPARE(shown(readRecords(dir, count)), expected);
    // Nothing written, locked or changed: no new name, not even a lock file.
    QCOMPARE(snapshot(temp.path()), before);
}

void TestRecords::readerStopsWhereTheGameCounted()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    makeRecordFolder(dir, QStringLiteral("some records"));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("Level3"))));
    // Level4 is behind the gap: the game never reaches it, and neither does the table.
    QCOMPARE(probeLevels(dir, ProbeRule::StopAtUnopenable, 0).count, 2);
    const QList<RecordRow> rows = readRecords(dir, 2);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.last().number, 2);
    // A count of 0 gives no rows, though Level1 and Level2 are there to be read.
    QVERIFY(readRecords(dir, 0).isEmpty());
}

void TestRecords::readerTellsWhyALevelDoesNotRead()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    makeRecordFolder(dir, QStringLiteral("an unreadable level"));
    // Counted by the game, then gone before the table read it.
    QList<RecordRow> rows = readRecords(dir, 4);
    // A level that fails still has its row, so index and level number stay in step: rows.at(1) is
    // Level2, cut short, and rows.at(3) the Level4 that is not there.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(1).problem, RecordRowProblem::NotWhole);
    QCOMPARE(rows.at(1).cellsRead, 200);
    QCOMPARE(rows.at(1).error.number, FileErrorNumber::InputPastEnd);
    QCOMPARE(levelcheck::recordProblemText(rows.at(1)),
             QStringLiteral("does not read whole: the file ends after 200 of the 361 grid values (error 62)"));
    QCOMPARE(rows.at(3).problem, RecordRowProblem::NotOpened);
    QCOMPARE(levelcheck::recordProblemText(rows.at(3)), QStringLiteral("cannot be opened: no such file (error 53)"));
    QVERIFY(rows.at(0).readable() && rows.at(2).readable());

    // A grid value that is no number names its cell.
    QList<QByteArray> lines = recordLevelBytes(QStringLiteral("x")).split('\n');
    // Splitting at the line feed leaves the carriage return on each line, so the replacement
    // carries one too and the join gives back CRLF line ends.
    lines[49] = "2x5\r";
    QVERIFY(writeLevel(dir, 1, lines.join('\n')));
    rows = readRecords(dir, 1);
    // lines[49] is the 50th value. Values come 19 to a column, one column after another: 49 = 2 *
    // 19 + 11, hence cell (2, 11), both numbers counted from 0.
    QCOMPARE(levelcheck::recordProblemText(rows.at(0)),
             QStringLiteral("does not read whole: grid value 50, for cell (2, 11): not a whole number (error 13)"));
}

void TestRecords::ownRecords()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    makeRecordFolder(dir, QStringLiteral("some records"));
    // Names Вася but has the time 0:0:0, to show that a holder alone does not make a record. It
    // follows the four levels the helper wrote.
    writeLevel(dir, 5, recordLevelBytes(QStringLiteral("Пусто"), QStringLiteral("0,0,0,\"Вася\"")));
    QList<int> vasya;
    QList<int> nobody;
    for (const RecordRow &row : readRecords(dir, 5)) {
        if (row.heldBy(QStringLiteral("Вася")))
            vasya.append(row.number);
        // The empty name finds level 4, which has a time and no holder. It does not find level 2,
        // which has no record at all.
        if (row.heldBy(QString()))
            nobody.append(row.number);
    }
    QCOMPARE(vasya, QList<int>{1}); // not level 5: 0:0:0 is no record
    QCOMPARE(nobody, QList<int>{4});
}

void TestRecords::commandPrintsTheTable_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("status");

    const QString damaged = QStringLiteral("does not read whole: the file ends after 200 of the 361 grid values (error 62)");
    QTest::newRow("no records") << "no records" << false << QStringList{"1  Первый", "2  Второй"} << 0;
    // Two spaces part the columns and times are right-aligned: 0:5:0 is one character shorter than
    // 1:12:4, so three spaces stand before it. Nothing is padded after the last field of a line.
    QTest::newRow("some records") << "some records" << false
                                  << QStringList{"1  С рекордом   1:12:4  Вася", "2  Без рекорда", "3  Left, right   0:5:0  Петя",
                                                 "4  Ничей        0:59:9"}
                                  << 0;
    // The reason stands where the title would and does not widen the title column, which keeps the
    // five letters of Целый. One level that does not read makes the exit status 1, while the other
    // levels are still listed.
    QTest::newRow("an unreadable level") << "an unreadable level" << false
                                         << QStringList{"1  Целый  3:2:1  Вася", "2  " + damaged, "3  После"} << 1;
    QTest::newRow("title outside the code page") << "title outside the code page" << false
                                                 << QStringList{"1  Маяк ??  0:1:5  Вася"} << 0;
    // Tab-separated lines have five fields each, the empty ones included, so a script can go by
    // position.
    QTest::newRow("some records, tabs") << "some records" << true
                                        << QStringList{"level\ttitle\trecord\tholder\tproblem",
                                                       "1\tС рекордом\t1:12:4\tВася\t", "2\tБез рекорда\t\t\t",
                                                       "3\tLeft, right\t0:5:0\tПетя\t", "4\tНичей\t0:59:9\t\t"}
                                        << 0;
    QTest::newRow("an unreadable level, tabs") << "an unreadable level" << true
                                               << QStringList{"level\ttitle\trecord\tholder\tproblem",
                                                              "1\tЦелый\t3:2:1\tВася\t", "2\t\t\t\t" + damaged,
                                                              "3\tПосле\t\t\t"}
                                               << 1;
    // A folder without levels is not an error: nothing is printed and the status is 0.
    QTest::newRow("no level at all") << "" << false << QStringList{} << 0;
}

void TestRecords::commandPrintsTheTable()
{
    QFETCH(QString, folder);
    QFETCH(bool, tabs);
    QFETCH(QStringList, lines);
    QFETCH(int, status);
    QTemporaryDir temp;
    makeRecordFolder(QDir(temp.path()), folder);
    const QStringList before = snapshot(temp.path());

    QStringList arguments{temp.path()};
    if (tabs)
        arguments.append(QStringLiteral("--tsv"));
    const Run run = runRecords(arguments);
    QCOMPARE(run.status, status);
    // Empty even when the status is 1, because the reason a level does not read is told in the
    // table itself.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // UTF-8 whatever the locale, the levels' own code page notwithstanding.
    QString out = QString::fromUtf8(run.out);
    // fromUtf8 turns invalid bytes into replacement characters, so encoding the text again would
    // then differ from what the program wrote.
    QCOMPARE(out.toUtf8(), run.out);
    QVERIFY(out.isEmpty() || out.endsWith(QLatin1Char('\n')));
    // Drops the last line end, which would otherwise give the split one empty line too many.
    out.chop(out.isEmpty() ? 0 : 1);
    // Splitting an empty string gives a list with one empty string, not an empty list, so the case
    // of no output is handled apart.
    QCOMPARE(out.isEmpty() ? QStringList{} : out.split(QLatin1Char('\n')), lines);
    QCOMPARE(snapshot(temp.path()), before);
}

// Padding by the number of characters would shift the columns after wide or combining characters,
// so the layout rests on displayWidth. Its edge cases come first, then the padding of a whole
// table.
void TestRecords::commandColumnsAlignByDisplayWidth()
{
    QCOMPARE(levelcheck::displayWidth(QStringLiteral("Ёлка")), 4);
    QCOMPARE(levelcheck::displayWidth(QStringLiteral("灯台")), 4);
    // The combining accent takes no cell of its own, so two characters have width 1.
    QCOMPARE(levelcheck::displayWidth(QStringLiteral("e\u0301")), 1);
    // A character beyond U+FFFF takes two QChars in the string but counts once, as one wide
    // character.
    QCOMPARE(levelcheck::displayWidth(QString::fromUcs4(U"\U0001F600")), 2);
    // The first and the last Hangul syllable are wide; the jamo after them are not.
    QCOMPARE(levelcheck::displayWidth(QStringLiteral("\uAC00")), 2);
    QCOMPARE(levelcheck::displayWidth(QStringLiteral("\uD7A3")), 2);
    QCOMPARE(levelcheck::displayWidth(QStringLiteral("\uD7B0")), 1);
    // Two jamo at two cells each, unlike the narrow one above.
    QCOMPARE(levelcheck::displayWidth(QStringLiteral("\u1100\u115F")), 4);
    // Neighbours on either side of a limit: U+1F64F is wide and U+1F650 is not, 2 + 1 = 3.
    QCOMPARE(levelcheck::displayWidth(QString::fromUcs4(U"\U0001F64F\U0001F650")), 3);

    // Ten levels: the numbers are right-aligned, the times too.
    QTemporaryDir temp;
    const QDir dir(temp.path());
    for (int number = 1; number <= 10; ++number) {
        // The record line holds tenths, seconds and minutes, so 1,2,10 is shown as 10:2:1 and
        // 1,2,0 as 0:2:1. One longer time and one longer title make the padding show on the other
        // rows.
        writeLevel(dir, number, recordLevelBytes(number == 10 ? QStringLiteral("Десятый") : QStringLiteral("Ур"),
                                                 number == 1 ? QStringLiteral("1,2,10,\"Я\"") : QStringLiteral("1,2,0,\"Я\"")));
    }
    const QStringList lines = levelcheck::recordLines(levelcheck::readRecordsTable(temp.path()),
                                                      levelcheck::RecordsLayout::Columns);
    // Numbers are 2 wide, titles 7 and times 6: after Ур come 5 spaces of padding and 2 between
    // the columns.
    QCOMPARE(lines.first(), QStringLiteral(" 1  Ур       10:2:1  Я"));
    QCOMPARE(lines.at(1), QStringLiteral(" 2  Ур        0:2:1  Я"));
    QCOMPARE(lines.last(), QStringLiteral("10  Десятый   0:2:1  Я"));
}

void TestRecords::commandInRussian()
{
    QTemporaryDir temp;
    makeRecordFolder(QDir(temp.path()), QStringLiteral("an unreadable level"));
    const Run run = runRecords({temp.path(), QStringLiteral("--tsv")}, QStringLiteral("ru_RU.UTF-8"));
    QCOMPARE(run.status, 1);
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    // The fields keep their names for scripts; the reason is said in the person's language.
    QCOMPARE(lines.first(), QStringLiteral("level\ttitle\trecord\tholder\tproblem"));
    // Index 0 is the header, so index 2 is level 2. The four empty fields stay as in the C locale;
    // what changes is the wording of the reason.
    QCOMPARE(lines.at(2), QStringLiteral("2\t\t\t\tчитается не целиком: файл кончается раньше времени: прочитано значений поля — 200 из 361 (ошибка 62)"));
}

void TestRecords::commandAddsThePlayersBests_data()
{
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QStringList>("lines");

    // The holder's column is as wide as Константин, 10 letters, so Ann is followed by 7 spaces of
    // padding and 2 between the columns. Level 3 has no best for this player, and its line ends at
    // the holder.
    QTest::newRow("columns") << false
                             << QStringList{QStringLiteral("1  Первый  0:5:0  Ann         0:7:0"),
                                            QStringLiteral("2  Второй                     1:2:3"),
                                            QStringLiteral("3  Третий  0:4:0  Константин")};
    // With a player named, best follows problem as a sixth field. On level 3 it is empty, but its
    // tab is still printed.
    QTest::newRow("tab-separated") << true
                                   << QStringList{QStringLiteral("level\ttitle\trecord\tholder\tproblem\tbest"),
                                                  QStringLiteral("1\tПервый\t0:5:0\tAnn\t\t0:7:0"),
                                                  QStringLiteral("2\tВторой\t\t\t\t1:2:3"),
                                                  QStringLiteral("3\tТретий\t0:4:0\tКонстантин\t\t")};
}

// --player NAME: the best the game keeps for NAME (for this user, in the data folder), after the holder;
// another player's best, and a best of another board, are not NAME's.
void TestRecords::commandAddsThePlayersBests()
{
    QFETCH(bool, tabs);
    QFETCH(QStringList, lines);

    QTemporaryDir temp;
    QTemporaryDir data;
    const QDir dir(temp.path());
    Board board;
    initialiseBoard(board);
    board.Cells.set(1, 1, CellStart);
    // The finish is two steps right of the start, which fits the two steps written by keep. The
    // three levels share this grid and so its digest; their bests are told apart by level and
    // player.
    board.Cells.set(3, 1, CellFinish);
    const LevelRecord anns{RunTime{0, 5, 0}, QStringLiteral("Ann")};
    const LevelRecord kostyas{RunTime{0, 4, 0}, QStringLiteral("Константин")};
    QVERIFY(writeLevel(dir, 1, levelFileBytes(board.Cells, QStringLiteral("Первый"), &anns)));
    QVERIFY(writeLevel(dir, 2, levelFileBytes(board.Cells, QStringLiteral("Второй"))));
    QVERIFY(writeLevel(dir, 3, levelFileBytes(board.Cells, QStringLiteral("Третий"), &kostyas)));
    const QString bests = data.filePath(QStringLiteral("brumlo/.brumlo-best"));
    QVERIFY(QDir().mkpath(bests));
    // Stores a best in the format of a record run, its last step at the time the record names:
    // 0:7:0 is 70 tenths, so 7000 ms.
    const auto keep = [&](int number, const QString &player, RunTime time) {
        const RecordRun run{LevelRecord{time, player}, gridDigest(board.Cells),
                            {{FacingRight, 0}, {FacingRight, qint32(time.inTenths() * 100)}}};
        QVERIFY(writeAll(bestRunPathFor(bests, dir.filePath(levelFileName(number)), player), recordRunBytes(run)));
    };
    // Slower than Ann's record of 0:5:0 and shown all the same: a best does not have to be the
    // level's record.
    keep(1, QStringLiteral("Вася"), RunTime{0, 7, 0});
    keep(2, QStringLiteral("Вася"), RunTime{1, 2, 3});
    // Ann's best must not appear when Вася is asked for, which is why the expected line of level 3
    // has none.
    keep(3, QStringLiteral("Ann"), RunTime{0, 3, 0});
    const QStringList before = snapshot(temp.path());

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the program look for the bests in the temporary folder, so those of the person running
    // the tests play no part.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // LC_ALL would override the LANG set above.
    environment.remove(QStringLiteral("LC_ALL"));
    process.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("records"), temp.path(), QStringLiteral("--player"), QStringLiteral("Вася")};
    if (tabs)
        arguments.append(QStringLiteral("--tsv"));
    process.start(Program, arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY(out.endsWith(QLatin1Char('\n')));
    out.chop(1);
    QCOMPARE(out.split(QLatin1Char('\n')), lines);
    QCOMPARE(snapshot(temp.path()), before);

    // It belongs to records only.
    process.start(Program, {QStringLiteral("check"), temp.path(), QStringLiteral("--player"), QStringLiteral("Вася")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("brumlo-levels: --player belongs to records\n"));
}

void TestRecords::commandRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");

    // The folders a and b need not exist: the message is about their number, not about a folder
    // that cannot be read.
    QTest::newRow("two folders") << QStringList{"a", "b"} << "brumlo-levels: records takes at most one folder\n";
    QTest::newRow("missing folder") << QStringList{"/nonexistent/levels"}
                                    << "brumlo-levels: cannot read folder /nonexistent/levels: no such folder\n";
    QTest::newRow("scale") << QStringList{"--scale", "2"} << "brumlo-levels: --scale belongs to render\n";
}

void TestRecords::commandRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    const Run run = runRecords(arguments);
    // Status 2 is for a call that cannot be carried out, apart from the 1 for a level that does
    // not read. Nothing goes to standard output, so a script is not handed part of a table.
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    // The row gives the start of the message; whatever follows it is not compared.
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));

    QProcess process;
    process.start(Program, {QStringLiteral("check"), QStringLiteral("--tsv")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().startsWith("brumlo-levels: --tsv belongs to records\n"));
}

// A core application is enough: the reader runs without a window and the program in a process of
// its own, so no display is needed.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
