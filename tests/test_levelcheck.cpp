// SPDX-License-Identifier: MIT
// The level checker: a table of folders with the findings each gets and its exit status, the walk it
// measures, render against the painter, and the program itself run as an author runs it.
#include "boardplaces.h"
#include "brumloversion.h"
#include "cp1251.h"
#include "levelcheck.h"
#include "levelfile.h"
#include "levelrewrite.h"
#include "asplayer.h"
#include "painter.h"
#include "playcore.h"
#include "recordrun.h"
#include "runclock.h"
#include "testfiles.h"
#include "toolkitnotice.h"

#include <QDirIterator>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>
#include <QTemporaryDir>

#include <clocale>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <QtTest>

using namespace brumlo;
using namespace brumlo::levelcheck;

// Tests the level checker at three depths: direct calls such as checkFolder and renderLevel, whole
// runs of the brumlo-levels program in a child process, and runs played on PlayCore and judged
// afterwards. Small builders turn short text descriptions into level files, folders and run files,
// and table rows pair those with the expected findings, output and exit status. The status means
// the same throughout: 0 with no errors, 1 with an error found, 2 when the command could not be
// carried out. Test functions share no state: they use temporary folders, the shipped pack or a
// fixture folder. The declaration here lets a LevelRecord be a column of a test table.
Q_DECLARE_METATYPE(brumlo::LevelRecord)

namespace {

// A build definition supplies the folder as a string literal, so the tests find the shipped levels
// without an argument or an environment variable.
const QString PackDir = QStringLiteral(BRUMLO_PACK_DIR);
const QString Program = QStringLiteral(BRUMLO_LEVELS_PROGRAM);

// The kinds of level file the table's folders are made of.
QByteArray levelBytes(const QString &kind)
{
    // A Cyrillic title makes the expected report lines prove that titles survive the way into the
    // file's character set and back.
    const QString title = QStringLiteral("Уровень");
    // boardWith takes "x,y=code" changes to the initial board, which has its start (111) at (1, 1)
    // and its finish (222) at (17, 17). A kind therefore has to clear whichever of the two it does
    // not want.
    if (kind == QLatin1String("sound"))
        return levelFileBytes(boardWith({}), title);
    // The start at (1, 1) stays, so the board holds two and the checker has to choose.
    if (kind == QLatin1String("two starts"))
        return levelFileBytes(boardWith(QStringLiteral("9,9=111")), title);
    // Inside the ring the finish at (17, 17) has only two neighbours, (16, 17) and (17, 16). Two
    // different wall codes close them, so both codes have to count as walls.
    if (kind == QLatin1String("walled-in finish"))
        return levelFileBytes(boardWith(QStringLiteral("16,17=255 17,16=254")), title);
    // Clearing (1, 1) first leaves the start on the ring as the only one. Without that the result
    // would be a case of two starts.
    if (kind == QLatin1String("start on the ring"))
        return levelFileBytes(boardWith(QStringLiteral("1,1=0 0,5=111")), title);
    if (kind == QLatin1String("start on the top row"))
        return levelFileBytes(boardWith(QStringLiteral("1,1=0 5,0=111")), title);
    // The finish at (17, 17) is kept, so the level can still be completed and the one on the ring
    // earns only a warning. The next kind clears it to get the error as well.
    if (kind == QLatin1String("finish on the top row"))
        return levelFileBytes(boardWith(QStringLiteral("5,0=222")), title);
    if (kind == QLatin1String("finish on the ring"))
        return levelFileBytes(boardWith(QStringLiteral("17,17=0 18,9=222")), title);
    if (kind == QLatin1String("no start"))
        return levelFileBytes(boardWith(QStringLiteral("1,1=0")), title);
    if (kind == QLatin1String("no finish"))
        return levelFileBytes(boardWith(QStringLiteral("17,17=253")), title);
    // The record line is stored as tenths, seconds, minutes and holder, the reverse of how it is
    // reported: 4,12,1 is expected back as 1:12:4. It is written by hand, so this case does not
    // lean on the writer's own record code.
    if (kind == QLatin1String("record")) {
        return levelFileBytes(boardWith({}), QStringLiteral("С рекордом"))
               + toCp1251(QStringLiteral("4,12,1,\"Вася\"\r\n"));
    }
    // The lines end in CR LF and the split is at LF, so each piece keeps its CR. Joining with LF
    // gives back the same bytes, and a replaced piece has to bring its own CR.
    const QList<QByteArray> lines = levelFileBytes(boardWith({}), title).split('\n');
    // Only the grid values are kept, so the level stays playable and just the title fails to read.
    if (kind == QLatin1String("no title"))
        return QList<QByteArray>(lines.mid(0, BoardCellCount)).join('\n') + '\n';
    // 200 of the 361 values are kept, which ends the file in the middle of the grid.
    if (kind == QLatin1String("damaged"))
        return QList<QByteArray>(lines.mid(0, 200)).join('\n') + '\n';
    if (kind == QLatin1String("not a number")) {
        // A value's place in the file is x * 19 + y, column after column. Index 49 is 2 * 19 + 11,
        // hence cell (2, 11), and the report counts from 1 and calls it value 50.
        QList<QByteArray> changed = lines;
        changed[49] = "2x5\r"; // value 50: cell (2, 11)
        return changed.join('\n');
    }
    // A misspelt kind in a table row ends the test program at once instead of quietly testing some
    // other file.
    qFatal("unknown level kind %s", qPrintable(kind));
}

// "Level1=sound", "Level4/" (a folder), ".brumlo-lock.Level1=" (an empty file).
void makeFolder(const QString &path, const QStringList &entries)
{
    // QVERIFY leaves only the function it stands in. A failure here is recorded against the
    // running test, but the caller goes on with whatever part of the folder was made.
    QDir dir(path);
    for (const QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(dir.mkdir(entry.chopped(1)));
            continue;
        }
        QFile file(dir.filePath(entry.section(QLatin1Char('='), 0, 0)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Everything after the first "=" is the kind. "Level1000=" has none and becomes an empty
        // file, which is enough where only the name matters.
        const QString kind = entry.section(QLatin1Char('='), 1);
        if (!kind.isEmpty())
            file.write(levelBytes(kind));
    }
}

// Names and severities only: the wording is checked separately, by searching the report lines. The
// order is the checker's own, so callers that compare with a sorted list must sort the result.
QStringList findingNames(const QList<Finding> &findings)
{
    QStringList names;
    for (const Finding &finding : findings)
        names.append(finding.file + (finding.severity == Severity::Error ? ": error" : ": warning"));
    return names;
}

// Every file below the folder with its size and time of change.
QStringList snapshot(const QString &folder)
{
    // Comparing two snapshots shows that a check created, removed and rewrote nothing. Hidden
    // entries are included so that a lock or temporary file left behind would show, and a folder
    // that does not exist gives an empty list.
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files.append(info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ')
                     + QString::number(info.lastModified().toMSecsSinceEpoch()));
    }
    // A directory iterator promises no order, so two walks over the same folder compare equal only
    // after sorting.
    files.sort();
    return files;
}

// The result of one program run. The status stays -1 when the program did not start, crashed or
// ran out of time, and as no row expects -1, such a run fails the status check.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Runs the program to its end and decodes both streams as UTF-8. The locale defaults to C so that
// the expected English texts do not depend on the machine, and an empty workingDir leaves the
// child in the tests' own folder.
Run runProgram(const QStringList &arguments, const QString &workingDir = {},
               const QString &locale = QStringLiteral("C"))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE can outrank LC_ALL when a translation is chosen, so a value inherited from the
    // developer's session could change the language of the expected texts.
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_ALL"), locale); // titles come out UTF-8 in any locale
    process.setProcessEnvironment(environment);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(BRUMLO_LEVELS_PROGRAM), arguments);
    // waitForFinished is also false when the program never started. After a crash the exit code
    // means nothing, so these cases share the default Run with status -1.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Standard error first goes through withoutToolkitLocaleNotice, so the checks for an empty
    // stream concern what is left after it.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            withoutToolkitLocaleNotice(QString::fromUtf8(process.readAllStandardError()))};
}

// Paints the grid with the game's own painter, tile set and back colour. This is the reference
// that the checker's pictures must match pixel for pixel.
QImage painted(const Grid &cells)
{
    Board board;
    board.Cells = cells;
    QImage surface = makeBoardSurface();
    // Within this unnamed namespace plain Program finds the string constant above, so the
    // qualified name is needed to reach the one in brumlo.
    paintBoard(surface, GameBackColour, board, TileSet::forProgram(brumlo::Program::Game));
    return surface;
}

// Each pixel made scale x scale, one by one.
QImage enlarged(const QImage &picture, int scale)
{
    // The enlargement is written out here instead of using Qt's scaling, so it serves as an
    // independent reference. Integer division repeats the pixels: at scale 3, columns 0 to 2 come
    // from source column 0 and columns 3 to 5 from column 1.
    QImage big(picture.size() * scale, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, picture.pixel(x / scale, y / scale));
    }
    return big;
}

} // namespace

// QtTest runs the private slots in the order declared, and a slot named like another with _data
// added fills that one's table instead of being a test. The class has no members and no set-up or
// clean-up slots, so each test arranges all it needs itself and can be run alone.
class TestLevelCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folders_data();
    void folders();
    void walks_data();
    void walks();
    void renderIsThePainters();

    void programExitsAndPrints_data();
    void programExitsAndPrints();
    void programChecksTheWorkingFolderAndWritesNothing();
    void programRendersAPicture();
    void programRendersTheRoute_data();
    void programRendersTheRoute();
    void programInAnUnreadableWorkingFolder_data();
    void programInAnUnreadableWorkingFolder();

    void keptRuns_data();
    void keptRuns();
    void programGivesTheRunVerdicts_data();
    void programGivesTheRunVerdicts();
    void runsPlayedOnTheCoreAreConfirmed_data();
    void runsPlayedOnTheCoreAreConfirmed();
    void runOfAnotherUser();
    void namesWithControlCharacters_data();
    void namesWithControlCharacters();
    void everyPrintedTextEscaped_data();
    void everyPrintedTextEscaped();
    void folderEnteredButNotListed_data();
    void folderEnteredButNotListed();
};

// Each row's entries go to makeFolder, apart from two special cases that folders() picks out: the
// row for the shipped pack and the list holding only "-". Expected findings must be written in
// sorted order.
void TestLevelCheck::folders_data()
{
    QTest::addColumn<QStringList>("entries"); // empty: the shipped pack
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("findings"); // file and severity of each, sorted
    QTest::addColumn<QStringList>("mentions"); // texts the report lines must hold

    QTest::newRow("the shipped pack") << QStringList{} << 0 << QStringList{} << QStringList{"0 errors, 0 warnings"};
    // Numbering stops at the first gap, so Level3 is the only finding. Level4 and Level6 are named
    // in its text, and the second gap at Level5 gets no finding of its own.
    QTest::newRow("a gap hides two levels")
        << QStringList{"Level1=sound", "Level2=sound", "Level4=sound", "Level6=sound"} << 1
        << QStringList{"Level3: error"}
        << QStringList{"Level3: error: missing; the game counts Level1 to Level2 and never reaches Level4 and Level6",
                       "2 levels counted"};
    // Only plain files are levels the game could reach; a lone counted level is named alone.
    QTest::newRow("a gap after the first level, a folder past it")
        << QStringList{"Level1=sound", "Level3/", "Level4=sound"} << 1 << QStringList{"Level2: error"}
        << QStringList{"Level2: error: missing; the game counts only Level1 and never reaches Level4\n"};
    // The file can be opened but its grid is not whole, which makes it an error instead of a
    // warning.
    QTest::newRow("a damaged file") << QStringList{"Level1=sound", "Level2=damaged"} << 1
                                    << QStringList{"Level2: error"}
                                    << QStringList{"the file ends after 200 of the 361 grid values (error 62)"};
    QTest::newRow("a value that is no number") << QStringList{"Level1=not a number"} << 1
                                               << QStringList{"Level1: error"}
                                               << QStringList{"grid value 50, for cell (2, 11): not a whole number (error 13)"};
    // An extra start is only a warning, as the game still picks one. The walk is measured from the
    // start it uses: from (9, 9) to (17, 17) is 8 + 8 = 16 steps, not the 32 from (1, 1).
    QTest::newRow("two starts") << QStringList{"Level1=two starts"} << 0 << QStringList{"Level1: warning"}
                                << QStringList{"2 starts, at (1, 1) and (9, 9); the game uses (9, 9)",
                                               "Level1: \"Уровень\": shortest walk 16 steps, no record"};
    // The file reads perfectly and has both a start and a finish. The error comes from the walk
    // alone.
    QTest::newRow("a walled-in finish") << QStringList{"Level1=sound", "Level2=walled-in finish"} << 1
                                        << QStringList{"Level2: error"}
                                        << QStringList{"Level2: error: no finish can be reached from the start (1, 1)"};
    // A start on the ring is an error, while a finish there is a warning as long as another finish
    // can be reached.
    QTest::newRow("a start on the ring") << QStringList{"Level1=start on the ring"} << 1
                                         << QStringList{"Level1: error"}
                                         << QStringList{"the start (0, 5) is on the outer wall"};
    // The top row of the ring is a row like the others.
    QTest::newRow("a start on the top row") << QStringList{"Level1=start on the top row"} << 1
                                            << QStringList{"Level1: error"}
                                            << QStringList{"the start (5, 0) is on the outer wall"};
    QTest::newRow("a finish on the top row") << QStringList{"Level1=finish on the top row"} << 0
                                             << QStringList{"Level1: warning"}
                                             << QStringList{"a finish at (5, 0) is on the outer wall"};
    // One cause, two findings: the warning names the misplaced finish, and the error says that
    // nothing else on the board can be reached. The error decides the status.
    QTest::newRow("a finish on the ring only") << QStringList{"Level1=finish on the ring"} << 1
                                               << QStringList{"Level1: error", "Level1: warning"}
                                               << QStringList{"a finish at (18, 9) is on the outer wall",
                                                              "no finish can be reached"};
    QTest::newRow("no start") << QStringList{"Level1=no start"} << 1 << QStringList{"Level1: error"}
                              << QStringList{"Level1: error: no start"};
    QTest::newRow("no finish") << QStringList{"Level1=no finish"} << 1 << QStringList{"Level1: error"}
                               << QStringList{"Level1: error: no finish; the level can never be completed"};
    // The findings are sorted with ": warning" already attached, so "Level02" comes before
    // "Level0": the digit 2 sorts below the colon. LevelEditor.txt, the folder levels and the
    // names that begin with a dot are expected to raise nothing.
    QTest::newRow("stray names, hidden files passed over")
        << QStringList{"Level1=sound", "level2=sound", "Level02=sound", "Level1.txt=sound", "Level0=sound",
                       "Level1000=", "Level 7/", "LevelEditor.txt=", "levels/", ".brumlo-tmp.Level2.AbC123=sound",
                       ".brumlo-lock.Level2=", ".Level3=sound"}
        << 0
        << QStringList{"Level 7: warning", "Level02: warning", "Level0: warning", "Level1.txt: warning",
                       "Level1000: warning", "level2: warning"}
        << QStringList{"level2: warning: looks like a level file, but the game reads only the names Level1 to "
                       "Level999, spelled exactly (this one would be Level2)",
                       "1 level counted, 0 errors, 6 warnings"};
    // The numbering ends at Level999: a Level1000 beside all of them is a stray name, not a level past a gap.
    QStringList all;
    // The files are real and sound, so the checker reads all 999 of them and the count in the last
    // line is the true upper end of the numbering.
    for (int number = 1; number <= 999; ++number)
        all.append(QStringLiteral("Level%1=sound").arg(number));
    // The << appends to the list itself and hands it back, so the row gets 1000 entries.
    QTest::newRow("all 999 levels, and a Level1000") << (all << QStringLiteral("Level1000=sound")) << 0
                                                     << QStringList{"Level1000: warning"}
                                                     << QStringList{"999 levels counted, 0 errors, 1 warning"};
    // This row's list is as empty as the shipped pack's. The folder is made and left empty, and
    // having no level at all counts as an error with status 1, not as a folder that cannot be
    // read.
    QTest::newRow("an empty folder") << QStringList{} << 1 << QStringList{"Level1: error"}
                                     << QStringList{"Level1: error: missing; the game finds no level in this folder"};
    // A folder in Level1's place ends the numbering just as a gap does, so the sound Level2 is
    // reported as never reached.
    QTest::newRow("Level1 is a folder") << QStringList{"Level1/", "Level2=sound"} << 1
                                        << QStringList{"Level1: error"}
                                        << QStringList{"cannot be opened: not a plain file (error 75)",
                                                       "never reaches Level2"};
    // Level2 has a whole grid, so a title that does not read costs it only a warning and the
    // status stays 0.
    QTest::newRow("a record, and no title")
        << QStringList{"Level1=record", "Level2=no title"} << 0 << QStringList{"Level2: warning"}
        << QStringList{"Level1: \"С рекордом\": shortest walk 32 steps, record 1:12:4 by Вася",
                       "Level2: warning: the title does not read: the file ends early (error 62)"};
    // "-" stands for a path where nothing exists. Such a folder has status 2 and no findings, as
    // nothing in it could be judged.
    QTest::newRow("a missing folder") << QStringList{"-"} << 2 << QStringList{} << QStringList{};
}

void TestLevelCheck::folders()
{
    QFETCH(QStringList, entries);
    QFETCH(int, status);
    QFETCH(QStringList, findings);
    QFETCH(QStringList, mentions);

    QTemporaryDir temp;
    QString folder = temp.path();
    // The pack is recognised by the row's name, because an empty list alone also describes the row
    // for an empty folder.
    if (QByteArray(QTest::currentDataTag()) == "the shipped pack")
        folder = PackDir;
    else if (entries == QStringList{"-"})
        folder = temp.filePath(QStringLiteral("nowhere"));
    else
        makeFolder(folder, entries);
    // Taken after the folder is filled and before the check, so the comparison at the end covers
    // only what the checker does.
    const QStringList before = snapshot(folder);

    const FolderReport report = checkFolder(folder);
    QCOMPARE(report.exitStatus(), status);
    QStringList names = findingNames(report.findings());
    // The table lists findings in sorted order, so the order in which the checker found them is
    // not tested here.
    names.sort();
    QCOMPARE(names, findings);
    // Joining with line feeds lets a mention that ends in "\n" prove that its line stops there:
    // "never reaches Level4\n" would not match if more levels were named after it.
    const QString lines = reportLines(report).join(QLatin1Char('\n'));
    for (const QString &mention : mentions)
        QVERIFY2(lines.contains(mention), qPrintable(lines));
    // One line per finding and per sound level, and the count.
    int sound = 0;
    // The flag is added as 0 or 1, which counts the levels that get a line of their own.
    for (const LevelReport &level : report.levels)
        sound += level.sound;
    // A folder that could not be read is exempt, as it has no count line. For the others this
    // catches lines printed twice or left out, which the search for mentions would let pass.
    if (status != 2)
        QCOMPARE(reportLines(report).size(), report.findings().size() + sound + 1);
    QCOMPARE(snapshot(folder), before);
}

void TestLevelCheck::walks_data()
{
    QTest::addColumn<QString>("changes"); // against the initial board
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<int>("steps");       // -1: no finish can be reached

    // In column 2 the gap is at the bottom (2 % 4 is 2, so y = 17), in column 4 at the top, and so
    // on in turn. The walk goes the length of all nine odd columns, 9 * 16 = 144 steps, and
    // crosses sideways 16 times, which makes the expected 160.
    QString serpentine; // walls down every even column, their gaps at alternate ends
    for (int x = 2; x <= 16; x += 2) {
        for (int y = 1; y <= 17; ++y) {
            if (y != (x % 4 == 2 ? 17 : 1))
                serpentine += QStringLiteral("%1,%2=255 ").arg(x).arg(y);
        }
    }

    // With no walls in the way the shortest walk is the distance along the two axes: 16 across and
    // 16 down.
    QTest::newRow("open board, corner to corner") << "" << QPoint(1, 1) << 32;
    QTest::newRow("a finish beside the start") << "2,1=222" << QPoint(1, 1) << 1;
    // The start is given as (2, 1), away from the 111 still at (1, 1): the walk begins at the
    // point passed in, not at a start found on the board.
    QTest::newRow("a finish beside the start, walled in otherwise") << "1,2=255 2,2=222 2,1=0" << QPoint(2, 1) << 1;
    // The walls leave one way along row 9, from (9, 9) through code 7 at (10, 9), another start at
    // (11, 9) and floor at (12, 9) to the finish at (13, 9). If either code blocked the way, the
    // result would be -1 instead of 4.
    QTest::newRow("other starts and codes without a picture are floor")
        << "1,1=0 9,9=111 10,9=7 11,9=111 12,8=255 12,10=255 9,8=255 9,10=255 10,8=255 10,10=255 11,8=255 "
           "11,10=255 8,9=255 13,9=222 17,17=0"
        << QPoint(9, 9) << 4;
    QTest::newRow("walled in") << "16,17=255 17,16=253" << QPoint(1, 1) << -1;
    // The finish at (18, 5) is right beside the open cell (17, 5), so only the rule that the walk
    // never enters the ring makes it unreachable.
    QTest::newRow("a finish on the ring only") << "17,17=0 18,5=222 17,5=0" << QPoint(1, 1) << -1;
    QTest::newRow("the longest serpentine") << serpentine << QPoint(1, 1) << 160;
}

void TestLevelCheck::walks()
{
    QFETCH(QString, changes);
    QFETCH(QPoint, start);
    QFETCH(int, steps);

    // shortestWalk gives no value when no finish can be reached. The table writes that as -1,
    // which no real walk can have.
    const std::optional<int> walk = shortestWalk(boardWith(changes), start);
    QCOMPARE(walk.value_or(-1), steps);
}

// Compares renderLevel with the painter's picture at two scales, then checks that a damaged and an
// absent file come back as a problem text.
void TestLevelCheck::renderIsThePainters()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("Level1"));
    // A code without a picture shows the game's back colour.
    const Grid cells = boardWith(QStringLiteral("5,5=7 6,6=253 7,7=254 3,3=111 4,4=222"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(levelFileBytes(cells, QStringLiteral("Картинка")));
    // Closing writes out what QFile still holds in its buffer. A render before this could find the
    // file short.
    file.close();

    // Scale 1 checks the plain picture, and 3 an enlargement in which mixing or shifting pixels
    // would show.
    for (int scale : {1, 3}) {
        const Rendering rendering = renderLevel(path, scale);
        QVERIFY(rendering.problem.isEmpty());
        QCOMPARE(rendering.picture.size(), QSize(BoardPixels, BoardPixels) * scale);
        // QCOMPARE on images also compares their formats, so the rendering is brought to the
        // format the reference is built in.
        QCOMPARE(rendering.picture.convertToFormat(QImage::Format_RGB32), enlarged(painted(cells), scale));
    }
    // The pixel lies 3 in from the left and top edges of cell (5, 5), with 16 pixels to a tile.
    // That cell holds code 7, which has no picture.
    QCOMPARE(renderLevel(path, 1).picture.pixel(5 * 16 + 3, 5 * 16 + 3), GameBackColour);

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(levelBytes(QStringLiteral("damaged")));
    file.close();
    // A part of a board is not drawn: the reader's finding comes back as the problem, with the
    // same count and error number as in the checker's report.
    QCOMPARE(renderLevel(path, 1).problem,
             QStringLiteral("does not read whole: the file ends after 200 of the 361 grid values (error 62)"));
    QCOMPARE(renderLevel(temp.filePath(QStringLiteral("Level9")), 1).problem,
             QStringLiteral("cannot be opened: no such file (error 53)"));
}

// Covers the command line itself. Each usage error is expected to give status 2, a message on
// standard error that begins with the program's name, and an empty standard output.
void TestLevelCheck::programExitsAndPrints_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // the beginning of standard output
    QTest::addColumn<QString>("err"); // the beginning of standard error

    QTest::newRow("version") << QStringList{"--version"} << 0 << "brumlo-levels " BRUMLO_VERSION "\n" << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: brumlo-levels [options] command [arguments]\n"
                          << "";
    // Qt's own --help-all is not offered, as it would only repeat --help.
    QTest::newRow("help-all") << QStringList{"--help-all"} << 2 << "" << "brumlo-levels: Unknown option 'help-all'.\n";
    QTest::newRow("no command") << QStringList{} << 2 << ""
                                << "brumlo-levels: no command given; the commands are check, render and records\n";
    QTest::newRow("unknown command") << QStringList{"fix"} << 2 << "" << "brumlo-levels: unknown command 'fix'";
    QTest::newRow("unknown option") << QStringList{"check", "--fast"} << 2 << "" << "brumlo-levels: Unknown option";
    QTest::newRow("two folders") << QStringList{"check", "a", "b"} << 2 << ""
                                 << "brumlo-levels: check takes at most one folder\n";
    // The library reports an absent folder through its status. Here the program turns that into a
    // message on standard error, so a script reading standard output gets nothing.
    QTest::newRow("missing folder") << QStringList{"check", "/nonexistent/levels"} << 2 << ""
                                    << "brumlo-levels: cannot read folder /nonexistent/levels: no such folder\n";
    // Only the beginning is compared, so the row does not depend on the titles or records in the
    // pack.
    QTest::newRow("the shipped pack") << QStringList{"check", PackDir} << 0 << "Level1: \"" << "";
    QTest::newRow("render without output") << QStringList{"render", "Level1"} << 2 << ""
                                           << "brumlo-levels: render takes a level file and a PNG file to write\n";
    // The level named exists, so the scale is the only thing in the command that can be refused. 0
    // is the value just below the range of 1 to 16.
    QTest::newRow("render at scale 0")
        << QStringList{"render", PackDir + "/Level1", "/tmp/x.png", "--scale", "0"} << 2 << ""
        << "brumlo-levels: --scale takes a whole number from 1 to 16\n";
    QTest::newRow("render a missing level") << QStringList{"render", "/nonexistent/Level1", "/tmp/x.png"} << 2 << ""
                                            << "brumlo-levels: /nonexistent/Level1: cannot be opened: no such file";
    // An option of another command is refused, not ignored, so a mistyped command does not seem to
    // have worked.
    QTest::newRow("scale for check") << QStringList{"check", "--scale", "2"} << 2 << ""
                                     << "brumlo-levels: --scale belongs to render\n";
    QTest::newRow("route for check") << QStringList{"check", "--route"} << 2 << ""
                                     << "brumlo-levels: --route belongs to render\n";
}

void TestLevelCheck::programExitsAndPrints()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Run run = runProgram(arguments);
    QCOMPARE(run.status, status);
    // Nothing at all where nothing is expected.
    QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.startsWith(err), qPrintable(run.err));
}

// Runs check with no folder named, which means the working folder, and compares the whole output,
// so the order of the lines is tested as well.
void TestLevelCheck::programChecksTheWorkingFolderAndWritesNothing()
{
    QTemporaryDir temp;
    // level4 differs from Level4 only in its first letter, so on a file system that tells case
    // apart it does not fill the gap. It is warned about, and Level5 stays out of reach.
    makeFolder(temp.path(), {"Level1=record", "Level2=two starts", "Level3=walled-in finish", "Level5=sound",
                             "level4=sound"});
    const QStringList before = snapshot(temp.path());

    const Run run = runProgram({QStringLiteral("check")}, temp.path());
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.isEmpty());
    // The output ends with a line feed, so the split yields an empty last piece, which the
    // expected list includes. Level3 has no line with a walk because it is not sound.
    QCOMPARE(run.out.split(QLatin1Char('\n')),
             (QStringList{
                 "Level1: \"С рекордом\": shortest walk 32 steps, record 1:12:4 by Вася",
                 "Level2: warning: 2 starts, at (1, 1) and (9, 9); the game uses (9, 9), the one furthest right and, of those, the lowest",
                 "Level2: \"Уровень\": shortest walk 16 steps, no record",
                 "Level3: error: no finish can be reached from the start (1, 1): walls send the avatar back, and it "
                 "moves one cell up, down, left or right",
                 "Level4: error: missing; the game counts Level1 to Level3 and never reaches Level5",
                 "level4: warning: looks like a level file, but the game reads only the names Level1 to Level999, "
                 "spelled exactly (this one would be Level4)",
                 "3 levels counted, 2 errors, 2 warnings",
                 "",
             }));
    QCOMPARE(snapshot(temp.path()), before);
}

void TestLevelCheck::programRendersAPicture()
{
    QTemporaryDir temp;
    const QString output = temp.filePath(QStringLiteral("level8.png"));
    // The result depends on the shipped Level8. The expected picture is made from the same file,
    // so editing that level does not break the test as long as it reads whole.
    const Run run = runProgram({QStringLiteral("render"), PackDir + QStringLiteral("/Level8"), output,
                                QStringLiteral("--scale"), QStringLiteral("2")});
    QCOMPARE(run.status, 0);
    // A successful render says nothing on either stream.
    QVERIFY(run.out.isEmpty() && run.err.isEmpty());

    QFile level(PackDir + QStringLiteral("/Level8"));
    QVERIFY(level.open(QIODevice::ReadOnly));
    LevelContent content;
    // An incomplete grid would make the comparison below meaningless, so the pack's file is
    // checked first.
    QVERIFY(readLevel(level, content, LevelParts::All).gridComplete());
    // Naming the format makes the load fail unless the file really is a PNG, whatever its name
    // says. The picture is then null and the comparison fails.
    QImage picture(output, "PNG");
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), enlarged(painted(content.cells), 2));
    // Nothing else was written beside it.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"level8.png"});
}

void TestLevelCheck::programRendersTheRoute_data()
{
    QTest::addColumn<QString>("changes"); // on the initial board
    QTest::addColumn<int>("steps"); // what check counts; 0: no route

    QTest::newRow("the initial board") << "" << 32;
    // The wall fills column 9 except at (9, 17). Going down first and then across still takes 16 +
    // 16 = 32 steps, so the length stays the same while the route is forced through the gap.
    QTest::newRow("a wall across, one gap") << "9,1=255 9,2=255 9,3=255 9,4=255 9,5=255 9,6=255 9,7=255 9,8=255 "
                                               "9,9=255 9,10=255 9,11=255 9,12=255 9,13=255 9,14=255 9,15=255 9,16=255"
                                            << 32;
    // No route exists here. The picture is expected all the same, without marks and with status 1.
    QTest::newRow("the finish walled in") << "16,17=255 17,16=254" << 0;
}

// render --route marks the very walk check counts: a dot on each of its cells and nowhere else, over the
// picture render draws without it. With no walk, the plain picture, a word why and status 1.
void TestLevelCheck::programRendersTheRoute()
{
    QFETCH(QString, changes);
    QFETCH(int, steps);

    QTemporaryDir temp;
    const QString level = temp.filePath(QStringLiteral("Level1"));
    const Grid cells = boardWith(changes);
    QFile file(level);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(levelFileBytes(cells, QStringLiteral("Путь")));
    file.close();
    const QString output = temp.filePath(QStringLiteral("route.png"));
    const Run run = runProgram({QStringLiteral("render"), level, output, QStringLiteral("--route")});
    // Being without a route is status 1, not 2: the picture was written, and only the route is
    // lacking.
    QCOMPARE(run.status, steps > 0 ? 0 : 1);
    QCOMPARE(run.err.isEmpty(), steps > 0);

    // A separate run of check ties the picture to the number that authors see, so that the two
    // commands cannot count differently unnoticed.
    const Run checked = runProgram({QStringLiteral("check"), temp.path()});
    if (steps > 0)
        QVERIFY2(checked.out.contains(QStringLiteral("%1 steps").arg(steps)), qPrintable(checked.out));
    const QImage picture = QImage(output, "PNG").convertToFormat(QImage::Format_RGB32);
    const QImage plain = painted(cells).convertToFormat(QImage::Format_RGB32);
    // The start can be fixed at (1, 1) because no row of the table moves it.
    const std::optional<QList<QPoint>> route = shortestRoute(cells, QPoint(1, 1));
    // The route has as many cells as the walk has steps. A walk of 32 steps touches 33 cells, so
    // one end of it is not in the list and must carry no mark.
    QCOMPARE(route ? int(route->size()) : 0, steps);
    int marked = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            // With 16 pixels to a tile the sample for cell (1, 1) is pixel (24, 24). A dot has to
            // cover the middle of its tile to be seen here.
            const QPoint middle(x * TilePixels + TilePixels / 2, y * TilePixels + TilePixels / 2);
            const bool differs = picture.pixel(middle) != plain.pixel(middle);
            QCOMPARE(differs, route && route->contains(QPoint(x, y)));
            // Counting the marked cells also shows that the route has no cell twice, since a
            // repeated cell would leave the count below the number of steps.
            marked += differs;
        }
    }
    QCOMPARE(marked, steps);
    // Away from the dots every pixel is the plain picture's.
    QCOMPARE(picture.pixel(1, 1), plain.pixel(1, 1));
}

// "check ." in a working folder the user may not read says so, as it does with the folder's full path: the
// folder is there. One the user may enter but not list is how a plain user meets it; one that cannot even be
// entered only root can put a program into (it enters, then becomes a plain user).
void TestLevelCheck::programInAnUnreadableWorkingFolder_data()
{
    // The modes are octal: 0111 lets everyone enter and nobody list, and 0 shuts out both.
    QTest::addColumn<int>("mode");
    QTest::newRow("entered, not listed") << 0111;
    QTest::newRow("not even entered") << 0;
}

void TestLevelCheck::programInAnUnreadableWorkingFolder()
{
    QFETCH(int, mode);
    // Permission bits do not stop root, so the test needs a different identity for the program
    // when root runs it.
    const bool root = ::geteuid() == 0;
    if (mode == 0 && !root)
        QSKIP("only root can start a program in a folder that cannot be entered");
    // Root reads every folder: the program runs as a plain user then.
    if (const QByteArray why = root ? AsPlayer::unavailable() : QByteArray(); !why.isEmpty())
        QSKIP(why.constData());
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkdir(folder));
    // QTemporaryDir makes its folder for the owner alone. Without opening it, the plain user would
    // be stopped one level too high and the test would pass for the wrong reason.
    QVERIFY(::chmod(QFile::encodeName(temp.path()).constData(), 0755) == 0);
    // This comes last of the preparations, and the mode is put back after the run, before the
    // results are compared.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    if (root) {
        // The modifier runs in the child after it has changed to the working folder and before the
        // program starts. That order is what makes mode 0 possible. It may call only functions
        // allowed between fork and exec, hence _exit and not exit.
        process.setChildProcessModifier([] {
            // The group has to change first: once the user id is given up, the process no longer
            // has the right to change its group.
            if (::setgid(AsPlayer::Nobody) != 0 || ::setuid(AsPlayer::Nobody) != 0)
                ::_exit(126);
        });
    }
    // "." has to be resolved by the program itself, which is where a closed folder could be
    // mistaken for an absent one.
    process.start(QStringLiteral(BRUMLO_LEVELS_PROGRAM), {QStringLiteral("check"), QStringLiteral(".")});
    QVERIFY(process.waitForFinished(60000));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 2);
    // Both checks are needed: the message must give the right reason and must not also claim that
    // the folder does not exist.
    QVERIFY2(err.contains(QStringLiteral("permission denied")), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("no such folder")), qPrintable(err));
}

namespace {

// The order matches the letters of "UDRL", whose position is passed as the direction when runs are
// played on the core further down. Changing one without the other would turn the steps.
constexpr quint8 Up = 0, Down = 1, Right = 2, Left = 3;

// The corridor of the kept-run table: start (1, 1), finish (5, 1), a wall at (2, 2).
Grid corridor()
{
    // Clearing (17, 17) makes (5, 1) the only finish, four steps to the right of the start. The
    // wall lies below the second cell, so a step down from (2, 1) hits it.
    return boardWith(QStringLiteral("17,17=0 5,1=222 2,2=255"));
}

// Spreads the steps evenly from 0 ms to lastMs: four steps and 812 give 0, 270, 541 and 812. The
// first is at 0 because the clock starts with it, and the last is exact, as that is the one
// compared with the record's time.
QList<RunStep> stepsOf(const QList<quint8> &facings, qint32 lastMs)
{
    QList<RunStep> steps;
    // A single step would divide by zero, so it takes lastMs directly. An empty list gives a run
    // with no steps.
    for (qsizetype i = 0; i < facings.size(); ++i)
        steps.append(RunStep{facings[i], facings.size() > 1 ? qint32(lastMs * i / (facings.size() - 1)) : lastMs});
    return steps;
}

} // namespace

// The level's record and the record inside the run file are set separately, as a stale run is one
// where the two, or the boards, do not agree. The status shows how much a verdict weighs: only a
// false run makes it 1.
void TestLevelCheck::keptRuns_data()
{
    QTest::addColumn<LevelRecord>("record");   // in the level file
    QTest::addColumn<QByteArray>("runFile");   // beside it; empty: none
    QTest::addColumn<int>("verdict");          // -1: no run
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");         // a line of the report

    const LevelRecord record{RunTime{0, 0, 8}, QStringLiteral("Ваня")};
    // The digest ties a run to the grid it was played on, so a run for another board can be told
    // apart without replaying it.
    const QByteArray digest = gridDigest(corridor());
    const QList<RunStep> straight = stepsOf({Right, Right, Right, Right}, 812);
    // By default the run claims the record 0:0:8 by Ваня on the corridor. Rows override the record
    // or the digest to make the file disagree with the level.
    const auto runFile = [&](const QList<RunStep> &steps, const LevelRecord &of = {RunTime{0, 0, 8}, QStringLiteral("Ваня")},
                             const QByteArray &grid = {}) {
        return recordRunBytes({of, grid.isEmpty() ? digest : grid, steps});
    };
    const QString sound = QStringLiteral("Level1: \"Коридор\": shortest walk 4 steps, record 0:0:8 by Ваня");
    const QString falseRun = QStringLiteral("Level1: error: false run .brumlo-run.Level1: it does not make the record "
                                            "0:0:8 by Ваня: ");

    QTest::newRow("no run") << record << QByteArray() << -1 << 0 << sound;
    QTest::newRow("confirmed") << record << runFile(straight) << int(RunVerdict::Confirmed) << 0
                               << sound + QStringLiteral(", its run confirmed (4 steps)");
    // The clock counts whole tenths, so 899 ms still reads as 8 tenths. This is the last value
    // that passes, and the row with 900 ms is the first that does not.
    QTest::newRow("confirmed, the last step 99 ms past the tick")
        << record << runFile(stepsOf({Right, Right, Right, Right}, 899)) << int(RunVerdict::Confirmed) << 0
        << sound + QStringLiteral(", its run confirmed (4 steps)");
    // The steps are good, but for a record that the level no longer has. That happens in ordinary
    // use, so it is a warning and the status stays 0.
    QTest::newRow("stale: another record") << LevelRecord{RunTime{0, 0, 7}, QStringLiteral("Ваня")} << runFile(straight)
                                           << int(RunVerdict::Stale) << 0
                                           << "Level1: warning: stale run .brumlo-run.Level1: it is the run of the "
                                              "record 0:0:8 by Ваня, not of the level's; the game ignores it";
    QTest::newRow("stale: another holder") << LevelRecord{RunTime{0, 0, 8}, QStringLiteral("Петя")} << runFile(straight)
                                           << int(RunVerdict::Stale) << 0
                                           << "Level1: warning: stale run .brumlo-run.Level1: it is the run of the "
                                              "record 0:0:8 by Ваня, not of the level's; the game ignores it";
    // An empty record means that the level file is written without a record line, which has its
    // own wording in the report.
    QTest::newRow("stale: saved again from the editor")
        << LevelRecord{} << runFile(straight) << int(RunVerdict::Stale) << 0
        << "Level1: warning: stale run .brumlo-run.Level1: it is the run of the record 0:0:8 by Ваня, and the "
           "level has no record now; the game ignores it";
    // The run's digest is that of the unchanged initial board, while the level holds the corridor.
    // The record agrees, so only the grid makes this run stale.
    QTest::newRow("stale: another board") << record << runFile(straight, record, gridDigest(boardWith({})))
                                          << int(RunVerdict::Stale) << 0
                                          << "Level1: warning: stale run .brumlo-run.Level1: it was run on another "
                                             "board; the game ignores it";
    // Cutting three bytes off the end leaves a file that cannot be read whole, so its steps are
    // not judged at all.
    QTest::newRow("damaged") << record << runFile(straight).chopped(3) << int(RunVerdict::Damaged) << 0
                             << "Level1: warning: damaged run .brumlo-run.Level1: it does not read whole; the game "
                                "ignores it";
    // Steps are counted from 1. The first leads to (2, 1), and the second goes down into the wall
    // at (2, 2).
    QTest::newRow("false: into a wall") << record << runFile(stepsOf({Right, Down, Right, Right}, 812))
                                        << int(RunVerdict::False) << 1
                                        << falseRun + "step 2 of 4 runs into the wall at (2, 2)";
    QTest::newRow("false: off the board") << record << runFile(stepsOf({Up, Right, Right, Right, Right}, 812))
                                          << int(RunVerdict::False) << 1
                                          << falseRun + "step 1 of 5 leads off the board from (1, 1)";
    // The finish must be reached with the very last step. Here step 4 already stands on (5, 1) and
    // a fifth follows.
    QTest::newRow("false: on past the finish")
        << record << runFile(stepsOf({Right, Right, Right, Right, Left}, 812)) << int(RunVerdict::False) << 1
        << falseRun + "step 4 of 5 reaches the finish, before its end";
    QTest::newRow("false: short of the finish") << record << runFile(stepsOf({Right, Right, Right}, 812))
                                                << int(RunVerdict::False) << 1
                                                << falseRun + "it ends at (4, 1), short of the finish";
    // 900 ms is 9 tenths, one more than the record's 8.
    QTest::newRow("false: the last step a tenth late")
        << record << runFile(stepsOf({Right, Right, Right, Right}, 900)) << int(RunVerdict::False) << 1
        << falseRun + "its last step comes at 900 ms, 0:0:9 on the clock";
    // 61234 ms is 612 whole tenths: 1 minute, 1 second and 2 tenths, shown as 1:1:2.
    QTest::newRow("false: the last step a minute late")
        << record << runFile(stepsOf({Right, Right, Right, Right}, 61234)) << int(RunVerdict::False) << 1
        << falseRun + "its last step comes at 61234 ms, 1:1:2 on the clock";
    // 659999 ms is 6599 tenths, or 10 minutes, 59 seconds and 9 tenths. The part below a tenth is
    // dropped, so it does not become 11:0:0.
    QTest::newRow("false: the last step ten minutes late")
        << record << runFile(stepsOf({Right, Right, Right, Right}, 659999)) << int(RunVerdict::False) << 1
        << falseRun + "its last step comes at 659999 ms, 10:59:9 on the clock";
    // A run without steps can be read, so it is not damaged. It is judged false because it ends
    // where it began.
    QTest::newRow("false: no steps") << record << runFile({}) << int(RunVerdict::False) << 1
                                     << falseRun + "it ends at (1, 1), short of the finish";
    // Records no clock shows, whose total of tenths a run may still match.
    const QString outOfRange = QStringLiteral(": the game never writes that record: seconds run from 0 to 59, tenths "
                                              "from 0 to 9");
    // 1000 ms is 10 tenths in all and so equals the record's total. Only the range check refuses
    // it, because a clock would show 0:1:0.
    const LevelRecord tenTenths{RunTime{0, 0, 10}, QStringLiteral("Ваня")};
    QTest::newRow("false: ten tenths") << tenTenths << runFile(stepsOf({Right, Right, Right, Right}, 1000), tenTenths)
                                       << int(RunVerdict::False) << 1
                                       << "Level1: error: false run .brumlo-run.Level1: it does not make the record "
                                          "0:0:10 by Ваня"
                                              + outOfRange;
    // In the same way 60000 ms is 600 tenths, the total of 60 seconds, which a clock shows as
    // 1:0:0.
    const LevelRecord sixtySeconds{RunTime{0, 60, 0}, QStringLiteral("Ваня")};
    QTest::newRow("false: sixty seconds")
        << sixtySeconds << runFile(stepsOf({Right, Right, Right, Right}, 60000), sixtySeconds) << int(RunVerdict::False)
        << 1 << "Level1: error: false run .brumlo-run.Level1: it does not make the record 0:60:0 by Ваня" + outOfRange;
}

// Each verdict on a one-level folder: a false run is an error of the record (the level is still sound, and
// its line is printed), a stale or damaged one a warning, a confirmed one told on the level's line.
void TestLevelCheck::keptRuns()
{
    QFETCH(LevelRecord, record);
    QFETCH(QByteArray, runFile);
    QFETCH(int, verdict);
    QFETCH(int, status);
    QFETCH(QString, line);

    QTemporaryDir temp;
    // A null record pointer gives a file without a record line, as the row for the level saved
    // from the editor needs.
    QVERIFY(writeAll(temp.filePath(QStringLiteral("Level1")),
                       levelFileBytes(corridor(), QStringLiteral("Коридор"), record.isEmpty() ? nullptr : &record)));
    if (!runFile.isEmpty())
        QVERIFY(writeAll(temp.filePath(QStringLiteral(".brumlo-run.Level1")), runFile));
    // The run of a level the game does not count is not looked at.
    QVERIFY(writeAll(temp.filePath(QStringLiteral(".brumlo-run.Level2")), QByteArray("not a run")));
    const QStringList before = snapshot(temp.path());

    const FolderReport report = checkFolder(temp.path());
    QCOMPARE(report.levels.size(), 1);
    const LevelReport &level = report.levels.first();
    QCOMPARE(level.run ? int(level.run->verdict) : -1, verdict);
    // A verdict on the run concerns the record only, so the level stays sound in each row, even
    // with a false run.
    QVERIFY(level.sound);
    QCOMPARE(report.exitStatus(), status);
    const QStringList lines = reportLines(report);
    QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
    // Besides the findings there are exactly two lines: the one for the sound level and the final
    // count.
    QCOMPARE(lines.size(), report.findings().size() + 2);
    QCOMPARE(snapshot(temp.path()), before);
}

void TestLevelCheck::programGivesTheRunVerdicts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("lines");

    // The one error is the false run. Level2 still gets its own line with walk and record, after
    // the error.
    QTest::newRow("C") << "C"
                       << QStringList{
                              "Level1: \"Прямо\": shortest walk 4 steps, record 0:0:8 by Ваня, its run confirmed "
                              "(4 steps)",
                              "Level2: error: false run .brumlo-run.Level2: it does not make the record 0:0:5 by "
                              "Петя: step 2 of 4 runs into the wall at (2, 2)",
                              "Level2: \"Стена\": shortest walk 4 steps, record 0:0:5 by Петя",
                              "Level3: warning: stale run .brumlo-run.Level3: it is the run of the record 0:0:8 by "
                              "Ваня, not of the level's; the game ignores it",
                              "Level3: \"Старый забег\": shortest walk 4 steps, record 0:0:7 by Ваня",
                              "3 levels counted, 1 error, 1 warning",
                          };
    // The Russian words change with their numbers (4 шага, 3 уровня, 1 ошибка), so this row tests
    // the choice of plural forms as well. File names, titles and holders must come through
    // untranslated.
    QTest::newRow("ru_RU") << "ru_RU.UTF-8"
                           << QStringList{
                                  "Level1: \"Прямо\": кратчайший путь 4 шага, рекорд 0:0:8, рекордсмен: Ваня, забег подтверждён "
                                  "(4 шага)",
                                  "Level2: ошибка: ложный забег .brumlo-run.Level2: он не даёт рекорда 0:0:5, рекордсмен: Петя: "
                                  "шаг 2 из 4 врезается в стену в (2, 2)",
                                  "Level2: \"Стена\": кратчайший путь 4 шага, рекорд 0:0:5, рекордсмен: Петя",
                                  "Level3: предупреждение: устаревший забег .brumlo-run.Level3: это забег рекорда "
                                  "0:0:8, рекордсмен: Ваня, а не рекорда уровня; игра его не берёт",
                                  "Level3: \"Старый забег\": кратчайший путь 4 шага, рекорд 0:0:7, рекордсмен: Ваня",
                                  "учтено: 3 уровня, 1 ошибка, 1 предупреждение",
                              };
}

// The fixture folder of the three verdicts, as an author sees it in either language.
void TestLevelCheck::programGivesTheRunVerdicts()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, lines);

    // QFINDTESTDATA looks the fixture folder up, so the test does not depend on the folder it is
    // started from.
    const Run run = runProgram({QStringLiteral("check"), QFINDTESTDATA("fixtures/runs")}, {}, locale);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QString());
    // The whole output is compared in order. Skipping empty parts drops only the piece after the
    // last line feed here, though it would also hide a blank line in between.
    QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
}

// A row's keys are played one by one. The step count and the time expected are those of the last
// attempt, the one that reaches the finish.
void TestLevelCheck::runsPlayedOnTheCoreAreConfirmed_data()
{
    QTest::addColumn<QString>("board");  // changes against the initial board
    QTest::addColumn<QString>("keys");   // U D R L; T a tick of the clock; M the clock put at its last time
    QTest::addColumn<int>("steps");      // kept in the run; 0: no run kept
    QTest::addColumn<QString>("record"); // the record line's time afterwards

    const QString corridor = QStringLiteral("17,17=0 5,1=222 2,2=255");
    // Three ticks pass between the first step and the last, so the time is 0:0:3. The two steps at
    // the end have no tick between them and share one time.
    QTest::newRow("straight") << corridor << "RTRTTRR" << 4 << "0:0:3";
    // The step down from (2, 1) hits the wall and sends the player back to the start. The step and
    // the tick before it are dropped: four steps and two ticks follow, which gives 0:0:2.
    QTest::newRow("a wall hit, then again from the start") << corridor << "RTDRRTRTR" << 4 << "0:0:2";
    // The clock starts with the first step: a run of one step takes 0:0:0, which is no record.
    QTest::newRow("one step") << "1,1=0 17,17=0 4,2=111 4,3=222" << "D" << 0 << "0:0:0";
    // The latest step is 19660799 tenths in, plus the 99 ms: 1966079999 ms, which still fits a
    // signed 32-bit number.
    QTest::newRow("the record line's longest time") << corridor << "RRRMR" << 4 << "32767:59:9";
}

// Runs played on the play core, kept by the rewrite at the finish as the game keeps them, and confirmed by
// the checker. The time source stands 99 ms past each tick, the most a step's time can be past it.
void TestLevelCheck::runsPlayedOnTheCoreAreConfirmed()
{
    QFETCH(QString, board);
    QFETCH(QString, keys);
    QFETCH(int, steps);
    QFETCH(QString, record);

    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("Level1"));
    const QString title = QStringLiteral("Коридор");
    const Grid cells = boardWith(board);
    QVERIFY(writeAll(path, levelFileBytes(cells, title)));

    // The core reads the time through the lambda, which holds a reference. Assigning to this
    // variable moves the core's time, and no real time passes.
    qint64 now = 0;
    PlayCore core([&] { return now; });
    core.load(LevelContent{cells, title, {}});
    // Only key presses that step replace it, so after the loop it holds the result of the final
    // step whatever ticks came before.
    PlayCore::StepResult last;
    for (const QChar key : keys) {
        if (key == QLatin1Char('T')) {
            // The time moves on by a full tenth, the tick is delivered, and then 99 ms more pass,
            // so that each step after it falls as late as it can before the next tick.
            now += 100;
            core.tick();
            now += 99;
        } else if (key == QLatin1Char('M')) {
            core.ClockMinutes = 32767;
            core.ClockSeconds = 59;
            core.ClockTenths = 9;
            now += 99;
        } else {
            // The position in "UDRL" is the direction's number: U is 0, D is 1, R is 2 and L is 3.
            last = core.step(int(QStringLiteral("UDRL").indexOf(key)));
        }
    }
    // If the keys did not lead to the finish, the time below would mean nothing, so the test stops
    // here.
    QCOMPARE(last.outcome, PlayCore::Outcome::Finished);

    const QString player = QStringLiteral("Ваня");
    const RecordRun run{LevelRecord{last.time, player}, {},
                        core.recordedSteps()};
    // chooseRecord receives the record stored in the file and decides between that and the new
    // time. The run goes along as the last argument, so that record and run are written by the
    // same call.
    const RewriteResult result = rewriteLevel(
        path, LoadedLevel{cells, true, title}, cells, title,
        [&](const LevelRecord &stored) { return chooseRecord(last.time, player, stored); }, 200, {}, &run);
    QCOMPARE(result.outcome, RewriteOutcome::Written);
    // For the one-step row the level is written but no run is kept, since 0:0:0 is not a record
    // that a run could prove.
    QCOMPARE(result.runKept, steps > 0);
    QCOMPARE(timeText(last.time), record);

    const FolderReport report = checkFolder(temp.path());
    QCOMPARE(report.levels.size(), 1);
    const QString line = reportLines(report).first();
    if (steps == 0) {
        QVERIFY(!report.levels.first().run);
        QVERIFY2(line.endsWith(QStringLiteral(", no record")), qPrintable(line));
        // The remaining checks read the run's verdict, which does not exist in this case.
        return;
    }
    QVERIFY(report.levels.first().run);
    QCOMPARE(int(report.levels.first().run->verdict), int(RunVerdict::Confirmed));
    QCOMPARE(core.recordedSteps().size(), steps);
    // A step's time follows the clock's ticks and not the raw time source. In the first row the
    // source stands at 597 ms at the finish, but the step must fall in tenth 3 to agree with the
    // time shown.
    QCOMPARE(core.recordedSteps().constLast().ms / 100,
             last.time.minutes * 600 + last.time.seconds * 10 + last.time.tenths);
    QVERIFY2(line.endsWith(QStringLiteral("record %1 by Ваня, its run confirmed (%2 steps)").arg(record).arg(steps)),
             qPrintable(line));
}

// In a folder open to all (1777), another user's file in the run's place is no run of the player's: said so,
// and the player's own run beside it is the one judged.
void TestLevelCheck::runOfAnotherUser()
{
    // Only root may give a file away to another user, so the test cannot be arranged without it.
    if (::geteuid() != 0)
        QSKIP("another user's file needs the tests to run as root");
    if (const QByteArray why = AsPlayer::unavailable(); !why.isEmpty())
        QSKIP(why.constData());
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // 1777 is open to all with the sticky bit set, as /tmp is: anyone may add files, but only the
    // owner of a file or of the folder may remove or rename them.
    QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 01777), 0);
    const LevelRecord record{RunTime{0, 0, 8}, QStringLiteral("Ваня")};
    const QString level = temp.filePath(QStringLiteral("Level1"));
    QVERIFY(writeAll(level, levelFileBytes(corridor(), QStringLiteral("Коридор"), &record)));
    // A forged run that the replay would confirm, planted by another user.
    const QByteArray forged = recordRunBytes({record, gridDigest(corridor()), stepsOf({Right, Right, Right, Right}, 812)});
    QVERIFY(writeAll(runPathFor(level), forged));
    // The file is written first and given away afterwards, so its content is certain to be whole.
    QCOMPARE(::chown(QFile::encodeName(runPathFor(level)).constData(), AsPlayer::Nobody, AsPlayer::Nobody), 0);

    FolderReport report = checkFolder(temp.path());
    QCOMPARE(report.levels.size(), 1);
    QVERIFY(report.levels.first().run);
    // Ownership is judged before the content. The result is a warning, so the status stays 0.
    QCOMPARE(report.levels.first().run->verdict, RunVerdict::Foreign);
    QCOMPARE(report.exitStatus(), 0);
    const QString foreign = QStringLiteral("Level1: warning: foreign run .brumlo-run.Level1: it is a file of nobody, who "
                                           "is neither you nor the folder's owner; the game ignores it");
    QVERIFY2(reportLines(report).contains(foreign), qPrintable(reportLines(report).join(QLatin1Char('\n'))));
    // The reading function must refuse the file as well, not only the report, since it is the one
    // that hands out a run as confirmed.
    QVERIFY(!readConfirmedRun(level, corridor(), record));

    // The player's own run goes beside it under a name of its own, and is the one confirmed.
    const QString own = runPathToWrite(level);
    QVERIFY2(own.startsWith(runPathFor(level) + QStringLiteral(".0.")), qPrintable(own));
    // The same bytes under the player's ownership are confirmed, which shows that the verdict
    // turned on the owner.
    QVERIFY(writeAll(own, forged));
    report = checkFolder(temp.path());
    QCOMPARE(report.levels.first().run->verdict, RunVerdict::Confirmed);
    // The foreign file is still reported beside the confirmed run, so that its presence is not
    // hidden by the good one.
    QVERIFY(reportLines(report).contains(foreign));
    QVERIFY(readConfirmedRun(level, corridor(), record));
    // The other user's file must be left exactly as it was, neither overwritten nor removed.
    QCOMPARE(readAll(runPathFor(level)), forged);
}

void TestLevelCheck::namesWithControlCharacters_data()
{
    QTest::addColumn<QString>("locale");
    // The list mixes UTF-8 locales with others because a C1 control is two bytes in UTF-8 and may
    // be a single byte elsewhere. No row is skipped when its locale is not installed, as the
    // checks do not depend on the character set in use.
    for (const char *locale : {"C", "C.UTF-8", "en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.KOI8-R", "ru_RU"})
        QTest::newRow(locale) << locale;
}

// Another user's names with ESC, BEL, a CSI and a C1 control in them reach the terminal quoted as ls quotes
// them, in every character set: no byte of a control sequence is printed, whichever command prints it.
void TestLevelCheck::namesWithControlCharacters()
{
    QFETCH(QString, locale);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // The folder's name holds a control character too, since messages about a folder print its
    // path.
    const QString folder = temp.filePath(QStringLiteral("lv\x1b[2Jx"));
    QVERIFY(QDir().mkdir(folder));
    const QString strayTitle = QStringLiteral("Level2\x1b]0;owned\x07");
    // U+009B is the one-character form of ESC followed by a bracket. In the file name it becomes
    // the two bytes C2 9B.
    const QString strayCsi = QStringLiteral("level3\u009b2J");
    QVERIFY(writeAll(QDir(folder).filePath(strayTitle), levelBytes(QStringLiteral("sound"))));
    QVERIFY(writeAll(QDir(folder).filePath(strayCsi), levelBytes(QStringLiteral("sound"))));
    QVERIFY(writeAll(QDir(folder).filePath(QStringLiteral("Level1")),
                     levelFileBytes(corridor(), QStringLiteral("Ти\x1bтул"))));

    // Works on the raw bytes, before any decoding could hide one. A lone 9B is also the second
    // byte of the Cyrillic capital Л in UTF-8 (D0 9B), so neither the names here nor the Russian
    // texts these commands print may hold that letter, or the check would fail without a control
    // character.
    const auto clean = [](const QByteArray &bytes) {
        for (const char c : bytes) {
            // Plain char may be signed. Without the cast the bytes from 0x80 up would be negative
            // and count as control characters.
            const uchar byte = uchar(c);
            if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f)
                return false;
        }
        // A C1 control as UTF-8, or as the one byte of an 8-bit set that has them.
        return !bytes.contains("\xc2\x9b") && !bytes.contains('\x9b') && !bytes.contains('\x1b');
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    // The last command names a folder that does not exist, to reach the error message on standard
    // error. The others print the names and titles on standard output.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("check"), folder}, QStringList{QStringLiteral("records"), folder},
          QStringList{QStringLiteral("records"), QStringLiteral("--tsv"), folder},
          QStringList{QStringLiteral("check"), folder + QStringLiteral("\x07gone")}}) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(BRUMLO_LEVELS_PROGRAM), arguments);
        QVERIFY(process.waitForFinished(60000));
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        // On failure the bytes are shown percent-encoded, so that the test's own message does not
        // send the control characters to the terminal.
        QVERIFY2(clean(out), out.toPercentEncoding(" \n'$\\:\"").constData());
        QVERIFY2(clean(err), err.toPercentEncoding(" \n'$\\:\"").constData());
        QVERIFY(!out.isEmpty() || !err.isEmpty());
        // Only check on the folder that exists lists stray names. The records commands print
        // levels, and the absent folder ends with status 2.
        if (arguments.first() == QLatin1String("check") && process.exitCode() != 2) {
            // Plain stretches stand in '...' and control characters in $'...', as an escape name
            // or in octal: ESC is \033 and BEL is \a. U+009B appears as its two UTF-8 bytes,
            // \302\233.
            QVERIFY2(out.contains("'Level2'$'\\033'']0;owned'$'\\a': "), out.constData());
            QVERIFY2(out.contains("'level3'$'\\302\\233''2J': "), out.constData());
        }
        // The typed path is quoted in the same way, with its BEL before "gone" shown as \a.
        if (process.exitCode() == 2)
            QVERIFY2(err.contains("'$'\\033''[2Jx'$'\\a''gone'"), err.constData());
    }
}

namespace {

// The character set a locale writes in, as the command finds it; empty when the locale is not there.
QByteArray codesetOf(const QString &locale)
{
    // newlocale builds a separate locale object, so asking about a locale does not change the one
    // the test program runs in. It returns null for a locale that is not installed.
    const locale_t found = ::newlocale(LC_CTYPE_MASK, locale.toLatin1().constData(), locale_t(0));
    if (!found)
        return {};
    // The QByteArray copies the name, which matters because the string belongs to the locale
    // object freed next.
    const QByteArray codeset = ::nl_langinfo_l(CODESET, found);
    ::freelocale(found);
    return codeset;
}

// The bytes as a terminal of that character set shows them. The command writes UTF-8 where the locale's
// set is ASCII (C, POSIX), as it does there.
QString asTerminalShows(const QByteArray &bytes, const QByteArray &codeset)
{
    // ANSI_X3.4-1968 is the name glibc gives to ASCII, the character set of the C and POSIX
    // locales.
    if (codeset.compare("UTF-8", Qt::CaseInsensitive) == 0 || codeset == "ANSI_X3.4-1968")
        return QString::fromUtf8(bytes);
    const iconv_t converter = ::iconv_open("UTF-8", codeset.constData());
    // This text takes the place of the output, so a lacking converter shows up as an expected form
    // not found, with the reason in the message.
    if (converter == iconv_t(-1))
        return QStringLiteral("(no converter from %1)").arg(QLatin1String(codeset));
    // A character takes at most four bytes in UTF-8, so four per input byte is room enough. That
    // matters because the loop below treats each failure as a bad byte and would drop good ones if
    // the buffer were full.
    QByteArray out(bytes.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *to = out.data();
    size_t toLeft = size_t(out.size());
    // On a byte it cannot convert, iconv stops with the pointers standing at that byte and
    // everything before it converted. Stepping over the one byte and calling again goes on from
    // there.
    while (inLeft > 0 && ::iconv(converter, &in, &inLeft, &to, &toLeft) == size_t(-1)) {
        ++in; // a byte the set does not have: skipped, it shows nothing
        --inLeft;
    }
    ::iconv_close(converter);
    // The buffer was made too large on purpose, and the write pointer tells how much of it was
    // used.
    out.truncate(qsizetype(to - out.data()));
    return QString::fromUtf8(out);
}

// The first control character a terminal would be given, besides the line ends (and tabs) allowed.
std::optional<char32_t> controlIn(const QString &text, bool tabs)
{
    // Looking at single UTF-16 units is enough, as the controls searched for all lie below U+00A0
    // and no surrogate has such a value.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n' || (tabs && u == '\t'))
            continue;
        // Covers the C0 controls, DEL and the C1 range from 0x80 to 0x9f. The C1 range is why the
        // text is decoded first: in UTF-8 bytes the same values occur inside ordinary letters.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            return u;
    }
    return std::nullopt;
}

} // namespace

void TestLevelCheck::everyPrintedTextEscaped_data()
{
    // Each command is crossed with each locale. The placeholders are needed because the temporary
    // folder's path is not known until the test runs.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arguments"); // {F} the folder of stray names, {P} a folder to pack, {T} the scratch folder
    QTest::addColumn<QStringList>("shown");     // what the output must show, escaped as ls escapes

    // The stray names, the titles and the holder of the folders, quoted.
    const QString folder = QStringLiteral("'lv'$'\\033''[2Jx'$'\\302\\233'");
    const QString strayOsc = QStringLiteral("'Level3'$'\\033'']0;x'$'\\a'");
    const QString strayCsi = QStringLiteral("'level4'$'\\302\\233''2J'");
    // The title's tab and line feed are expected escaped as well. Printed as they are, they would
    // split a line of output or add a field in --tsv.
    const QString title = QStringLiteral("'Ти'$'\\033''тул'$'\\302\\230'$'\\t'$'\\n'");
    // The holder ends in DEL, 0x7f, which is \177 in octal.
    const QString holder = QStringLiteral("'Ва'$'\\a''ня'$'\\177'");
    const QString packedTitle = QStringLiteral("'Па'$'\\033''к'");

    struct Command
    {
        const char *name;
        QStringList arguments;
        QStringList shown;
    };
    // A quoted path is one string from its beginning, so the expected forms start at the last
    // slash, inside the quotes. This is also why folder.mid(1) drops the opening quote. In the
    // final entry the literal is split after \x1b, because the letters that follow are hex digits
    // and would be read as part of the escape.
    const Command commands[] = {
        {"check", {"check", "{F}"}, {strayOsc + ": ", strayCsi + ": ", "'Level5'$'\\233': ", "\"" + title + "\"", holder}},
        {"check, a missing folder", {"check", "{F}\agone"}, {"/lv'$'\\033''[2Jx'$'\\302\\233'$'\\a''gone': "}},
        {"records", {"records", "{F}"}, {title, holder}},
        {"records --tsv", {"records", "--tsv", "{F}"}, {"1\t" + title + "\t0:0:8\t" + holder + "\t"}},
        {"records --player", {"records", "--player", "Ва\x1bня", "{F}"}, {title, holder}},
        {"render, a damaged level", {"render", "{F}/bad\x1b[2J\a", "{T}/out.png"}, {"/lv'$'\\033''[2Jx'$'\\302\\233''/bad'$'\\033''[2J'$'\\a': "}},
        {"render, a picture it cannot write", {"render", "{F}/Level1", "{T}/gone\x1b/out.png"},
         {"gone'$'\\033''/out.png': "}},
        {"pack", {"pack", "{P}", "{T}/made\x1b.zip", "--title", "Набор", "--author", "Автор", "--licence", "CC0-1.0"},
         {"/made'$'\\033''.zip': "}},
        {"check PACK", {"check", "{T}/hostile.zip"}, {"\"" + packedTitle + "\""}},
        {"import", {"import", "{T}/hostile.zip", "{T}/empty"}, {"Level1 -> Level1: ", packedTitle}},
        {"unpack into a folder of stray names", {"unpack", "{T}/hostile.zip", "{F}"}, {"/" + folder.mid(1)}},
        {"an unknown command", {"ch\x1b" "eck"}, {"'ch'$'\\033''eck'"}},
    };
    // Where the CP1251 locale is not installed another UTF-8 one takes its place, so the table
    // keeps its size and no row is there only to be skipped.
    const QByteArray cp1251 = codesetOf(QStringLiteral("ru_RU.CP1251"));
    for (const QString &locale : {QStringLiteral("C"), QStringLiteral("C.UTF-8"), QStringLiteral("POSIX"),
                                  QStringLiteral("ru_RU.UTF-8"),
                                  cp1251.isEmpty() ? QStringLiteral("en_US.UTF-8") : QStringLiteral("ru_RU.CP1251"),
                                  QStringLiteral("de_DE.UTF-8")}) {
        // Twelve commands in six locales make 72 rows, each named after both, so that a failure
        // tells which pair it was.
        for (const Command &command : commands)
            QTest::addRow("%s, %s", command.name, qPrintable(locale)) << locale << command.arguments << command.shown;
    }
}

// Whatever a command prints of a name, a title or a holder that another user chose (file names, level titles,
// record holders, a pack's manifest, the folders and commands typed), no control character of it reaches the
// terminal, in any locale and in --tsv: each is shown escaped as ls shows it, and only the line ends (and
// the tabs between --tsv fields) are the command's own.
void TestLevelCheck::everyPrintedTextEscaped()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, shown);
    const QByteArray codeset = codesetOf(locale);
    // A program started in a locale that is not installed would not write in the character set
    // this test decodes with, so the row is skipped.
    if (codeset.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the locale %1 is not installed here").arg(locale)));

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // The names, title and holder made here are the ones whose quoted forms the table expects.
    const QString strays = temp.filePath(QStringLiteral("lv\x1b[2Jx\u009b"));
    QVERIFY(QDir().mkdir(strays));
    const LevelRecord record{RunTime{0, 0, 8}, QStringLiteral("Ва\aня\x7f")};
    QVERIFY(writeAll(QDir(strays).filePath(QStringLiteral("Level1")),
                     levelFileBytes(corridor(), QStringLiteral("Ти\x1bтул\u0098\t\n"), &record)));
    for (const QString &name : {QStringLiteral("Level3\x1b]0;x\a"), QStringLiteral("level4\u009b2J")})
        QVERIFY(writeAll(QDir(strays).filePath(name), levelBytes(QStringLiteral("sound"))));
    // A level that cannot be read, under a name with controls, for the row in which render prints
    // both the path and the reason.
    QVERIFY(writeAll(QDir(strays).filePath(QStringLiteral("bad\x1b[2J\a")), QByteArray("not a level\r\n")));
    // A name whose bytes are no UTF-8 at all: a C1 control's byte alone.
    const QByteArray broken = QFile::encodeName(strays) + "/Level5\x9b";
    // The plain system call takes the raw bytes as the name. The guard that removes the file is
    // declared after the temporary folder, so it runs before that folder's own clean-up, which
    // needs the file gone.
    const int fd = ::open(broken.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // Qt's own clean-up cannot name it.
    const auto unlinkBroken = qScopeGuard([&] { ::unlink(broken.constData()); });

    const QString packed = temp.filePath(QStringLiteral("pk\a"));
    QVERIFY(QDir().mkdir(packed));
    QVERIFY(writeAll(QDir(packed).filePath(QStringLiteral("Level1")), levelFileBytes(corridor(), QStringLiteral("Па\x1bк"))));
    QVERIFY(QDir().mkdir(temp.filePath(QStringLiteral("empty"))));

    // Unlike runProgram it hands back the raw bytes, which have to be decoded by the locale's
    // character set and not as UTF-8. It returns a bool because QVERIFY would leave only the
    // lambda.
    const auto run = [](const QString &locale, const QStringList &arguments, QByteArray &out, QByteArray &err) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.insert(QStringLiteral("LC_ALL"), locale);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(BRUMLO_LEVELS_PROGRAM), arguments);
        if (!process.waitForFinished(60000))
            return false;
        out = process.readAllStandardOutput();
        err = process.readAllStandardError();
        return true;
    };
    QByteArray out;
    QByteArray err;
    // The pack is made for every row, in a fixed locale, since three of the commands read it. Its
    // level title holds an ESC, which has to survive packing to be printed later.
    QVERIFY(run(QStringLiteral("C.UTF-8"),
                {QStringLiteral("pack"), packed, temp.filePath(QStringLiteral("hostile.zip")), QStringLiteral("--title"),
                 QStringLiteral("Набор"), QStringLiteral("--author"), QStringLiteral("Автор"),
                 QStringLiteral("--licence"), QStringLiteral("CC0-1.0")},
                out, err));
    // The lambda only tells that the program finished, not that it succeeded, so the pack's
    // existence is checked separately.
    QVERIFY2(QFileInfo::exists(temp.filePath(QStringLiteral("hostile.zip"))), err.constData());

    for (QString &argument : arguments) {
        // The fetched list is this row's own copy, so the placeholders can be replaced in place.
        argument.replace(QLatin1String("{F}"), strays);
        argument.replace(QLatin1String("{P}"), packed);
        argument.replace(QLatin1String("{T}"), temp.path());
    }
    QVERIFY(run(locale, arguments, out, err));
    // Silence would pass the checks for control characters without testing anything.
    QVERIFY(!out.isEmpty() || !err.isEmpty());
    const bool tabs = arguments.contains(QLatin1String("--tsv"));
    // Two passes for each stream: the raw bytes are checked for C0 controls and DEL, then the
    // decoded text for C1 controls too, which the byte check cannot tell from parts of letters.
    for (const QByteArray &bytes : {out, err}) {
        for (const char c : bytes) {
            const uchar byte = uchar(c);
            QVERIFY2(byte >= 0x20 || byte == '\n' || (tabs && byte == '\t'), bytes.toPercentEncoding(" \n'$\\:\"/").constData());
            QVERIFY2(byte != 0x7f, bytes.toPercentEncoding(" \n'$\\:\"/").constData());
        }
        const QString text = asTerminalShows(bytes, codeset);
        const std::optional<char32_t> control = controlIn(text, tabs);
        // The code point is shown as four hex digits, so U+009b for 0x9b, and the output itself
        // percent-encoded to keep it off the terminal.
        QVERIFY2(!control, qPrintable(QStringLiteral("U+%1 in: ").arg(uint(control.value_or(0)), 4, 16, QLatin1Char('0'))
                                      + QString::fromLatin1(bytes.toPercentEncoding(" \n'$\\:\"/"))));
    }
    // Both streams are searched together, so the table need not say whether a command prints a
    // form as a result or as an error.
    const QString all = asTerminalShows(out + err, codeset);
    for (const QString &form : std::as_const(shown))
        QVERIFY2(all.contains(form), qPrintable(QStringLiteral("%1 not in:\n%2").arg(form, all)));
}

void TestLevelCheck::folderEnteredButNotListed_data()
{
    // Both commands look through a whole folder, so both must manage without a listing of it.
    QTest::addColumn<QString>("command");
    QTest::newRow("check") << "check";
    QTest::newRow("records") << "records";
}

// A folder that others may enter but not list (0311): the game plays its levels by name, and so both
// commands read them, as the player who is not its owner.
void TestLevelCheck::folderEnteredButNotListed()
{
    QFETCH(QString, command);
    // Mode 0311 takes the right to list from the owner too, so an ordinary user meets the same
    // closed folder without a change of identity. Root would read it regardless and has to become
    // a plain user for the test to mean anything.
    const bool root = ::geteuid() == 0;
    if (const QByteArray why = root ? AsPlayer::unavailable() : QByteArray(); !why.isEmpty())
        QSKIP(why.constData());
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const LevelRecord record{RunTime{0, 0, 8}, QStringLiteral("Ваня")};
    QVERIFY(writeAll(QDir(folder).filePath(QStringLiteral("Level1")),
                     levelFileBytes(corridor(), QStringLiteral("Коридор"), &record)));
    // The folder above is private to the owner by default and has to let the plain user through.
    QVERIFY(::chmod(QFile::encodeName(temp.path()).constData(), 0755) == 0);
    // Set explicitly because the mode of a new file depends on the umask, and a strict one would
    // leave the level unreadable to the plain user.
    QVERIFY(::chmod(QFile::encodeName(QDir(folder).filePath(QStringLiteral("Level1"))).constData(), 0644) == 0);
    if (!root)
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0311) == 0);
    else
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0311) == 0);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    if (root) {
        process.setChildProcessModifier([] {
            // Group before user, as in the earlier test: after setuid the right to change the
            // group is gone. Status 126 then tells a failed change apart from the statuses
            // expected of the program.
            if (::setgid(AsPlayer::Nobody) != 0 || ::setuid(AsPlayer::Nobody) != 0)
                ::_exit(126);
        });
    }
    process.start(QStringLiteral(BRUMLO_LEVELS_PROGRAM), {command, folder});
    // The mode is put back right after the run, before the results are compared, because the
    // clean-up of the temporary folder has to list this one to remove the level in it.
    QVERIFY(process.waitForFinished(60000));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // A folder that cannot be listed must not even draw a complaint, as the levels in it were read
    // by their names.
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QCOMPARE(process.exitCode(), 0);
    if (command == QLatin1String("check"))
        QVERIFY2(out.contains(QStringLiteral("Level1: \"Коридор\": shortest walk 4 steps, record 0:0:8 by Ваня")), qPrintable(out));
    else
        QVERIFY2(out.contains(QStringLiteral("1  Коридор  0:0:8  Ваня")), qPrintable(out));
}

// The guiless form creates only a core application, so the tests run without a display. QImage
// does not need one. The include below is required because the class with Q_OBJECT is defined in a
// source file, not in a header.
QTEST_GUILESS_MAIN(TestLevelCheck)
#include "test_levelcheck.moc"
