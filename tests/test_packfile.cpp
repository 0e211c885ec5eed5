// SPDX-License-Identifier: MIT
// Packs of levels: a folder packed and unpacked again byte for byte, a pack imported after a folder's own
// levels and records, a table of damaged and hostile packs each refused with its reason and nothing
// written, the licence rule, and the program run as an author runs it.
#include "cp1251.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "packfile.h"
#include "packinstall.h"
#include "packtool.h"
#include "recordrun.h"
#include "testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <archive.h>
#include <sys/time.h>

#include <ctime>
#include <archive_entry.h>

using namespace brumlo;
using namespace brumlo::levelcheck;

namespace {

// The macro has to expand to a quoted string, because QStringLiteral takes only a literal;
// runProgram starts whatever lies at this path.
const QString Program = QStringLiteral(BRUMLO_LEVELS_PROGRAM);

// The tests lean on three facts about this board: the start is (1, 1), the finish is (17, 17) and
// the shortest walk between them takes 32 steps.
Grid initialCells()
{
    Board board;
    initialiseBoard(board);
    return board.Cells;
}

// The start (1, 1) to the finish (17, 17): 16 steps right, then 16 down, one every 100 ms, so that the
// run makes the record 0:3:2.
QList<RunStep> walkToFinish()
{
    QList<RunStep> steps;
    // Code 2 is a step right and 1 a step down. i = 15 gives the last step right at 1600 ms, i =
    // 16 the first one down at 1700 ms, and i = 31 ends the walk at 3200 ms.
    for (int i = 0; i < 32; ++i)
        steps.append({quint8(i < 16 ? 2 : 1), qint32((i + 1) * 100)});
    return steps;
}

// Has to agree with the end of walkToFinish: 3200 ms is 0 minutes, 3 seconds and 2 tenths. Change
// the pace there and this time must change too.
const LevelRecord RunRecord{RunTime{0, 3, 2}, QStringLiteral("Вася")};

QByteArray levelWithRecord(const QString &title, const LevelRecord &record)
{
    return levelFileBytes(initialCells(), title, &record);
}

// Level1 with a record and its run, Level2 as the editor writes it, Level3 with a record of its own.
void makeAuthorFolder(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    QVERIFY(writeAll(dir.filePath("Level1"), levelWithRecord(QStringLiteral("Первый"), RunRecord)));
    // The run carries the same record as the level file and the digest of the same board; both tie
    // a run to its level, and readKeptRun is later asked with the same pair.
    QVERIFY(writeAll(runPathFor(dir.filePath("Level1")),
                     recordRunBytes({RunRecord, gridDigest(initialCells()), walkToFinish()})));
    // The comma in the title is there on purpose: the title has to come through the level file and
    // the pack unbroken.
    QVERIFY(writeAll(dir.filePath("Level2"), levelFileBytes(initialCells(), QStringLiteral("Второй, с запятой"))));
    // This record has no run beside it, so the folder holds two records but only one run, and the
    // pack's summary must say "1 record run".
    QVERIFY(writeAll(dir.filePath("Level3"), levelWithRecord(QStringLiteral("Третий"), {RunTime{2, 1, 5}, QStringLiteral("Петя")})));
}

// No id is set here, so makePack has to derive one from author and title; the expected summary
// line works it out with defaultPackId.
PackDetails details()
{
    PackDetails d;
    d.title = QStringLiteral("Три лабиринта");
    d.author = QStringLiteral("Автор");
    d.licence = QStringLiteral("CC-BY-SA-4.0");
    d.version = QStringLiteral("1.2");
    return d;
}

// Every name in the folder with its bytes: what a write would change.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // The map sorts by name, so two snapshots compare equal whatever order the folder was listed
    // in, and one comparison catches added, missing and changed files alike.
    QMap<QString, QByteArray> files;
    for (const QString &name : entries(folder))
        files.insert(name, readAll(QDir(folder).filePath(name)));
    return files;
}

// One zip entry in memory: entriesOf produces these from an archive and zipOf turns them back into
// one, so a test can take a sound pack apart, spoil one entry and put it together again.
struct Entry
{
    // The defaults make an entry with just a name and bytes a regular file; the last two arguments
    // are needed only for folders and links.
    Entry(const QByteArray &n, const QByteArray &b = {}, int t = AE_IFREG, const QByteArray &l = {})
        : name(n), bytes(b), type(t), link(l)
    {
    }
    QByteArray name;
    QByteArray bytes;
    // One of libarchive's AE_IF* values. zipOf writes bytes only for AE_IFREG.
    int type;
    // The link's target, read by zipOf only when type is AE_IFLNK.
    QByteArray link;
};

// Keeps the archive's order, which the tests index by: the manifest is at 0 and, in a pack without
// runs, LevelN is at N. The entry type is not carried over, so each entry comes back as a regular
// file.
QList<Entry> entriesOf(const QByteArray &zip)
{
    QList<Entry> list;
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    // libarchive reads straight from this buffer without copying it, so zip has to stay alive and
    // unchanged until the archive is freed.
    archive_read_open_memory(a, zip.constData(), size_t(zip.size()));
    archive_entry *entry = nullptr;
    // Any result but ARCHIVE_OK ends the loop, an error as well as the end of the archive; a
    // damaged zip therefore gives a short or empty list.
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        // The path belongs to libarchive's entry, which the next header overwrites; the conversion
        // to QByteArray copies it in time.
        Entry e(archive_entry_pathname(entry));
        char buffer[8192];
        la_ssize_t got;
        // archive_read_data gives 0 at the end of the entry and a negative number on error, and
        // both stop the loop before got is used as a length.
        while ((got = archive_read_data(a, buffer, sizeof buffer)) > 0)
            e.bytes.append(buffer, got);
        list.append(e);
    }
    archive_read_free(a);
    return list;
}

// libarchive's write callback. data is the pointer handed to archive_write_open, here zipOf's out,
// and the return value must be the number of bytes taken: anything less counts as a partial write,
// a negative one as failure.
la_ssize_t appendTo(archive *, void *data, const void *buffer, size_t length)
{
    static_cast<QByteArray *>(data)->append(static_cast<const char *>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// A zip made with whatever entries a hostile author might put in.
QByteArray zipOf(const QList<Entry> &list)
{
    QByteArray out;
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    // Block size 0 turns off blocking; otherwise libarchive would gather output into blocks and
    // could pad the last one, adding bytes after the end of the zip.
    archive_write_set_bytes_per_block(a, 0);
    // out is handed over by address, so it has to stay in place until the archive is closed; the
    // two nullptr callbacks mean nothing needs opening or closing.
    archive_write_open(a, &out, nullptr, appendTo, nullptr);
    for (const Entry &e : list) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.constData());
        archive_entry_set_filetype(entry, mode_t(e.type));
        archive_entry_set_perm(entry, 0644);
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(entry, e.link.constData());
        // The size goes into the header, so it must be set before the header is written, and
        // libarchive takes no more data than it declares. Folders and links have no data and
        // declare 0.
        archive_entry_set_size(entry, e.type == AE_IFREG ? e.bytes.size() : 0);
        archive_write_header(a, entry);
        if (e.type == AE_IFREG && !e.bytes.isEmpty())
            archive_write_data(a, e.bytes.constData(), size_t(e.bytes.size()));
        archive_entry_free(entry);
    }
    // The zip's central directory is written only on closing, through appendTo into out; returning
    // out before this would give an archive without its index.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// Levels that share one board and differ by title, "Уровень 1", "Уровень 2" and so on. No upper
// limit is applied here, so packOf(1000) can build a pack that is refused for its count alone.
Pack packOf(int levels)
{
    Pack pack;
    // The order is id, title, author, licence, version; all are strings, so the compiler would not
    // notice two of them swapped.
    pack.manifest = {QStringLiteral("test-pack"), QStringLiteral("Пробный"), QStringLiteral("Автор"),
                     QStringLiteral("CC0-1.0"), QStringLiteral("1")};
    for (int number = 1; number <= levels; ++number) {
        const QString title = QStringLiteral("Уровень %1").arg(number);
        // The same title goes into the pack and into the level file, since a pack whose listed
        // title differs from its level's is refused.
        pack.levels.append({title, levelFileBytes(initialCells(), title), {}});
    }
    return pack;
}

// An honest pack's entries with the manifest changed by edit.
QList<Entry> withManifest(const QList<Entry> &list, const std::function<void(QJsonObject &)> &edit)
{
    // Works on a copy, so one list can serve many rows. The level entries and their digests stay
    // as they were unless edit itself changes them; a list without a manifest comes back
    // unchanged.
    QList<Entry> changed = list;
    for (Entry &e : changed) {
        if (e.name == ManifestName) {
            QJsonObject root = QJsonDocument::fromJson(e.bytes).object();
            edit(root);
            e.bytes = QJsonDocument(root).toJson();
        }
    }
    return changed;
}

// Random bytes hardly compress, so an oversized level made of them is refused for its size and not
// as a compression bomb.
QByteArray randomBytes(int size)
{
    // The buffer may start uninitialised because the loop overwrites every byte before it is
    // returned.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// The exit status sorts the outcomes: the tests expect 0 when the work is done, 1 when a pack or
// folder is refused and 2 when the arguments are wrong.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run runProgram(const QStringList &arguments)
{
    QProcess process;
    process.setProgram(Program);
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tests compare messages word for word, so the language is pinned to English whatever the
    // machine's own setting; the UTF-8 locale matters because the output holds Russian titles and
    // is decoded as UTF-8 below.
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start();
    // A program that hangs would otherwise block the whole test run. After a minute it is killed,
    // and the second wait lets it end before its exit code and output are read.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Whether libarchive is in this process's memory: the programs load it at their first pack, never at
// their start.
bool libarchiveMapped()
{
    // Linux lists here each file mapped into the process. The text is searched without the end of
    // the name, so a versioned file such as libarchive.so.13 matches too; if the list cannot be
    // opened the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libarchive.so");
}

} // namespace

// Qt Test runs the private slots in the order they are declared; one ending in _data is not a test
// but fills the table for the slot of the same name, which then runs once for each row.
class TestPackFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Must stay the first slot: it checks that libarchive is not loaded yet, and any test that
    // reads or writes a pack before it would load the library and break that check.
    void folderPackedAndUnpackedByteForByte();
    void sameFolderGivesSameBytes();
    void importAppendsAfterTheFoldersLevels();
    void importWritesNothingWhereANameIsTaken_data();
    void importWritesNothingWhereANameIsTaken();
    void hostilePackRefusedAndNothingWritten_data();
    void hostilePackRefusedAndNothingWritten();
    void packRefusesALevelThatCannotBeFinished();
    void licenceExpressions_data();
    void licenceExpressions();
    void programPacksChecksAndImports();
    void openedPackInstalledOnceAndUpdatedKeepingRecords();
    void unplayablePackNotInstalled_data();
    void unplayablePackNotInstalled();
};

void TestPackFile::folderPackedAndUnpackedByteForByte()
{
    // The first test, before any archive was read or written here.
    QVERIFY(!libarchiveMapped());
    QTemporaryDir temp;
    const QString author = temp.filePath("author");
    makeAuthorFolder(author);
    const QString file = temp.filePath("three.brumlopack");

    const CommandResult made = makePack(author, file, details());
    QVERIFY2(made.status == 0, qPrintable(made.err.join('\n')));
    QCOMPARE(made.out, QStringList(file + ": \"Три лабиринта\" by Автор, version 1.2, licence CC-BY-SA-4.0, id "
                                   + defaultPackId(QStringLiteral("Автор"), QStringLiteral("Три лабиринта"))
                                   + ": 3 levels, 1 record run"));

    // The archive any zip tool opens: the manifest, the levels and the one run, under plain names.
    QStringList names;
    // Here the library is used directly and not through readPack, so the names are checked as
    // another zip tool would see them.
    for (const Entry &e : entriesOf(readAll(file)))
        names.append(QString::fromUtf8(e.name));
    // Order counts as well as names: the manifest comes first and a run follows its own level.
    QCOMPARE(names, QStringList({"manifest.json", "Level1", "Level1.run", "Level2", "Level3"}));
    // The counterpart of the check at the top. If the search text ever stopped matching the
    // library's file, the first check would pass for nothing and this one would fail.
    QVERIFY(libarchiveMapped());

    const PackRead read = readPack(file);
    QVERIFY(read.pack);
    QCOMPARE(read.pack->manifest.title, QStringLiteral("Три лабиринта"));
    QCOMPARE(read.pack->manifest.licence, QStringLiteral("CC-BY-SA-4.0"));
    QCOMPARE(read.pack->manifest.version, QStringLiteral("1.2"));
    // The list counts from 0, so at(1) is Level2, the one with the comma in its title.
    QCOMPARE(read.pack->levels.at(1).title, QStringLiteral("Второй, с запятой"));

    const QString unpacked = temp.filePath("unpacked");
    const CommandResult done = unpackPack(file, unpacked);
    QVERIFY2(done.status == 0, qPrintable(done.err.join('\n')));
    // Names are compared along with bytes: the archive's Level1.run must be back under the run
    // name the game uses, and manifest.json must not be left among the levels.
    QCOMPARE(snapshot(unpacked), snapshot(author));

    // Into a folder that holds anything, nothing is unpacked.
    QVERIFY(QDir().mkpath(temp.filePath("busy")));
    QVERIFY(writeAll(temp.filePath("busy/notes.txt"), "x"));
    const CommandResult refused = unpackPack(file, temp.filePath("busy"));
    QCOMPARE(refused.status, 1);
    QCOMPARE(entries(temp.filePath("busy")), QStringList{"notes.txt"});
}

// Packing one folder twice, and not two equal folders, keeps the files' own times the same, so
// that only the moment of packing differs.
void TestPackFile::sameFolderGivesSameBytes()
{
    QTemporaryDir temp;
    makeAuthorFolder(temp.filePath("a"));
    QCOMPARE(makePack(temp.filePath("a"), temp.filePath("1.brumlopack"), details()).status, 0);
    QThread::msleep(1100); // another second on the clock: no time of day goes into the pack
    QCOMPARE(makePack(temp.filePath("a"), temp.filePath("2.brumlopack"), details()).status, 0);
    QCOMPARE(readAll(temp.filePath("1.brumlopack")), readAll(temp.filePath("2.brumlopack")));
}

void TestPackFile::importAppendsAfterTheFoldersLevels()
{
    QTemporaryDir temp;
    makeAuthorFolder(temp.filePath("author"));
    const QString file = temp.filePath("three.brumlopack");
    QCOMPARE(makePack(temp.filePath("author"), file, details()).status, 0);

    // The player's folder: two levels with records, one with its run, and a file of theirs.
    const QDir player(temp.filePath("player"));
    QDir().mkpath(player.path());
    QVERIFY(writeAll(player.filePath("Level1"), levelWithRecord(QStringLiteral("Мой"), RunRecord)));
    QVERIFY(writeAll(runPathFor(player.filePath("Level1")),
                     recordRunBytes({RunRecord, gridDigest(initialCells()), walkToFinish()})));
    QVERIFY(writeAll(player.filePath("Level2"), levelWithRecord(QStringLiteral("Мой второй"), {RunTime{1, 1, 1}, QStringLiteral("Я")})));
    QVERIFY(writeAll(player.filePath("LastPlayerName.txt"), "\"Я\"\r\n"));
    const QMap<QString, QByteArray> before = snapshot(player.path());

    const CommandResult imported = importPack(file, player.path());
    QVERIFY2(imported.status == 0, qPrintable(imported.err.join('\n')));
    // The player's folder ends at Level2, so level n of the pack lands at n + 2: 1 becomes 3, 2
    // becomes 4 and 3 becomes 5.
    QCOMPARE(imported.out, QStringList({"Level1 -> Level3: \"Первый\"", "Level2 -> Level4: \"Второй, с запятой\"",
                                        "Level3 -> Level5: \"Третий\""}));
    const QMap<QString, QByteArray> after = snapshot(player.path());
    // The folder has grown, so the two maps cannot be equal; going through the old names shows
    // that each still has its old bytes, the records among them.
    for (auto it = before.begin(); it != before.end(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    const QDir author(temp.filePath("author"));
    QCOMPARE(after.value("Level3"), readAll(author.filePath("Level1")));
    QCOMPARE(after.value(".brumlo-run.Level3"), readAll(runPathFor(author.filePath("Level1"))));
    QCOMPARE(after.value("Level5"), readAll(author.filePath("Level3")));
    // Three levels and one run make four new files. Together with the loop above this rules out
    // any stray file left by the import.
    QCOMPARE(after.size(), before.size() + 4);
    // The run still names its record and board under the new number: the game races it there.
    QVERIFY(readKeptRun(player.filePath("Level3"), initialCells(), RunRecord));
}

void TestPackFile::importWritesNothingWhereANameIsTaken_data()
{
    QTest::addColumn<QString>("taken"); // a name past the folder's last level, already there
    QTest::addColumn<QString>("message");

    // The folder holds only Level1, so a pack of three needs Level2 to Level4 and meets the taken
    // name at its last level. Every target has to be checked before the first write, or Level2 and
    // Level3 would already be there.
    QTest::newRow("a level past a gap") << "Level4" << "Level4 in %1 is there already";
    // Level3 itself is free; the run name that goes with it is taken, and that alone must stop the
    // import.
    QTest::newRow("a run without its level") << ".brumlo-run.Level3" << ".brumlo-run.Level3 in %1 is there already";
    // The slash at the end tells the test to make a folder of that name instead of a file.
    QTest::newRow("a folder") << "Level2/" << "Level2 in %1 is there already";
}

void TestPackFile::importWritesNothingWhereANameIsTaken()
{
    QFETCH(QString, taken);
    QFETCH(QString, message);
    QTemporaryDir temp;
    const QString file = temp.filePath("p.brumlopack");
    QVERIFY(writeAll(file, packFileBytes(packOf(3))));
    const QDir player(temp.filePath("player"));
    QDir().mkpath(player.path());
    QVERIFY(writeAll(player.filePath("Level1"), levelWithRecord(QStringLiteral("Мой"), RunRecord)));
    if (taken.endsWith('/'))
        QVERIFY(player.mkdir(taken.chopped(1)));
    else
        QVERIFY(writeAll(player.filePath(taken), "mine"));
    const QMap<QString, QByteArray> before = snapshot(player.path());

    const CommandResult imported = importPack(file, player.path());
    QCOMPARE(imported.status, 1);
    QVERIFY(imported.out.isEmpty());
    // value(0) gives an empty string for an empty list, so a missing message fails the check and
    // does not stop the program as at(0) would.
    QVERIFY2(imported.err.value(0).startsWith("brumlo-levels: " + message.arg(player.path())),
             qPrintable(imported.err.join('\n')));
    QCOMPARE(snapshot(player.path()), before);
}

void TestPackFile::hostilePackRefusedAndNothingWritten_data()
{
    QTest::addColumn<QByteArray>("pack");
    QTest::addColumn<QString>("message");

    const QByteArray honest = packFileBytes(packOf(3));
    // The manifest is parts[0] and LevelN is parts[N]. Rows that add, drop or change one entry
    // start from this sound list, which leaves a single reason for the refusal.
    const QList<Entry> parts = entriesOf(honest);
    const QByteArray level = parts.at(1).bytes;

    // The << operator changes the list on its left, so each such row appends to a fresh copy and
    // parts stays whole for the rows after it.
    QTest::newRow("a '..' name") << zipOf(QList<Entry>(parts) << Entry{"../Level4", level})
                                 << "the entry \"../Level4\" climbs out of its folder";
    QTest::newRow("a name in a folder") << zipOf(QList<Entry>(parts) << Entry{"more/Level4", level})
                                        << "the entry \"more/Level4\" is a folder or lies in one";
    // The entry is named "Level4" here but "Level4/" in the message, because libarchive's zip
    // writer ends folder names with a slash.
    QTest::newRow("a folder") << zipOf(QList<Entry>(parts) << Entry{"Level4", {}, AE_IFDIR})
                              << "the entry \"Level4/\" is a folder or lies in one";
    QList<Entry> linked = parts;
    // The link stands in the place of a listed level under the right name, so only its type gives
    // it away.
    linked[2] = Entry{"Level2", {}, AE_IFLNK, "/etc/passwd"};
    QTest::newRow("a link") << zipOf(linked) << "the entry Level2 is a link";
    // The second Level1 has the same bytes as the first and would pass its digest; the repeated
    // name is refused all the same.
    QTest::newRow("a name twice") << zipOf(QList<Entry>(parts) << parts.at(1))
                                  << "the entry Level1 is there twice";
    QTest::newRow("a stray name") << zipOf(QList<Entry>(parts) << Entry{"readme.txt", "hi"})
                                  << "the entry readme.txt is none that a pack holds";

    // 1,000 levels, every one of them sound and listed.
    QTest::newRow("1,000 levels") << zipOf(entriesOf(packFileBytes(packOf(1000))))
                                  << "the manifest gives 1000 levels; a pack holds at most 999";
    QList<Entry> large = parts;
    // One byte past the limit, 131073 in all. The bytes do not match the manifest's digest either,
    // so the expected message also shows that size is judged before the digest.
    large[1].bytes = randomBytes(MaxPackedLevelBytes + 1);
    QTest::newRow("a level over the size limit") << zipOf(large) << "the entry Level1 is larger than 131072 bytes";
    // A level file followed by spaces, within the size of a level: it deflates hundreds of times.
    QList<Entry> bomb = entriesOf(packFileBytes(packOf(1)));
    // Padded to exactly 131072 bytes, the most a level may have, so the size limit stays silent.
    // 131072 / 100 is about 1310, so a pack of fewer bytes than that crosses the ratio; one level
    // and not three keeps the pack that small.
    bomb[1].bytes += QByteArray(MaxPackedLevelBytes - bomb[1].bytes.size(), ' ');
    QTest::newRow("a compression bomb") << zipOf(bomb)
                                        << "unpacking Level1 passes 100 times the size of the pack: a compression bomb";
    // A zip keeps its index at the end, so the first half alone has none.
    QTest::newRow("a truncated archive") << honest.left(honest.size() / 2) << "not a zip archive";
    QTest::newRow("no archive at all") << levelFileBytes(initialCells(), QStringLiteral("x")) << "not a zip archive";

    QTest::newRow("a wrong digest")
        << zipOf(withManifest(parts, [](QJsonObject &root) {
               // Qt's JSON values are returned as copies, so the changed level has to be put back
               // into the array and the array back into the root; without both steps the edit
               // would be lost.
               QJsonArray levels = root.value("levels").toArray();
               QJsonObject second = levels.at(1).toObject();
               // A real digest, but of other bytes, so the row fails on the comparison and not on
               // the form of the value.
               second.insert("sha256", QString::fromLatin1(packDigest("another level")));
               levels.replace(1, second);
               root.insert("levels", levels);
           }))
        << "Level2 does not match its SHA-256 digest in the manifest";
    QList<Entry> changed = parts;
    // The reverse of the row before: the manifest stays and the level changes. The new title
    // differs from the listed one too, yet the digest is what must be reported.
    changed[3].bytes = levelFileBytes(initialCells(), QStringLiteral("Подменён"));
    QTest::newRow("a level changed after packing") << zipOf(changed)
                                                   << "Level3 does not match its SHA-256 digest in the manifest";
    QTest::newRow("no licence") << zipOf(withManifest(parts, [](QJsonObject &root) { root.remove("licence"); }))
                                << "the manifest names no licence";
    QTest::newRow("a licence that is no SPDX expression")
        << zipOf(withManifest(parts, [](QJsonObject &root) { root.insert("licence", "free for all"); }))
        << "the licence \"free for all\" is not an SPDX licence expression";
    QTest::newRow("no manifest") << zipOf(parts.mid(1)) << "no manifest.json";
    QList<Entry> notJson = parts;
    // The object is cut off in the middle. The expected message stops at the colon because the
    // parser's own words follow, and the test compares only the beginning.
    notJson[0].bytes = "{\"format\": 1,";
    QTest::newRow("a manifest that is no JSON") << zipOf(notJson) << "manifest.json does not read: ";
    QTest::newRow("a newer format")
        << zipOf(withManifest(parts, [](QJsonObject &root) { root.insert("format", 2); }))
        << "manifest.json is of format 2, newer than this program reads (1)";
    // An installed pack lives in a folder named by its id, so an id with path parts could lead out
    // of the packs folder.
    QTest::newRow("an id that is no folder name")
        << zipOf(withManifest(parts, [](QJsonObject &root) { root.insert("id", "../../.config"); }))
        << "the manifest's id is missing or not valid";
    // mid(0, 3) keeps the manifest, Level1 and Level2; the manifest still lists three levels.
    QTest::newRow("a level missing") << zipOf(QList<Entry>(parts.mid(0, 3)))
                                     << "Level3 is in the manifest but not in the archive";
    // Both the name and the level itself are sound; what is wrong is only that the manifest does
    // not list it.
    QTest::newRow("a level the manifest does not list")
        << zipOf(QList<Entry>(parts) << Entry{"Level4", level}) << "the entry Level4 is none that a pack holds";
    QTest::newRow("a run the manifest does not list")
        << zipOf(QList<Entry>(parts) << Entry{"Level2.run", "x"})
        << "the run Level2.run is in the manifest or in the archive, not in both";
}

void TestPackFile::hostilePackRefusedAndNothingWritten()
{
    QFETCH(QByteArray, pack);
    QFETCH(QString, message);
    QTemporaryDir temp;
    const QString file = temp.filePath("hostile.brumlopack");
    QVERIFY(writeAll(file, pack));
    const QString empty = temp.filePath("empty");
    QVERIFY(QDir().mkpath(empty));
    const QDir player(temp.filePath("player"));
    QVERIFY(QDir().mkpath(player.path()));
    QVERIFY(writeAll(player.filePath("Level1"), levelWithRecord(QStringLiteral("Мой"), RunRecord)));
    const QMap<QString, QByteArray> before = snapshot(player.path());

    const QString expected = "brumlo-levels: " + file + ": error: " + message;
    // The braced list runs all three commands before the loop checks the first result, so each
    // must give the same single error line without relying on the others.
    for (const CommandResult &result : {checkPack(file), unpackPack(file, empty), importPack(file, player.path())}) {
        QCOMPARE(result.status, 1);
        QVERIFY(result.out.isEmpty());
        QVERIFY2(result.err.size() == 1 && result.err.first().startsWith(expected), qPrintable(result.err.join('\n')));
    }
    QVERIFY(entries(empty).isEmpty());
    QCOMPARE(snapshot(player.path()), before);
    // The folder around them is checked too: neither a temporary file nor a half-unpacked folder
    // may be left beside the pack.
    QCOMPARE(entries(temp.path()), QStringList({"empty", "hostile.brumlopack", "player"}));
}

void TestPackFile::packRefusesALevelThatCannotBeFinished()
{
    QTemporaryDir temp;
    const QString author = temp.filePath("author");
    makeAuthorFolder(author);
    Grid walled = initialCells();
    // The finish (17, 17) can be entered only from (16, 17) and (17, 16), as the other two sides
    // are the outer ring. Closing both seals it, and using two kinds of wall shows that either
    // kind blocks.
    walled.set(16, 17, CellWall);
    walled.set(17, 16, CellWhiteWall);
    QVERIFY(writeAll(QDir(author).filePath("Level2"), levelFileBytes(walled, QStringLiteral("Замурован"))));
    const QString file = temp.filePath("p.brumlopack");

    const CommandResult made = makePack(author, file, details());
    QCOMPARE(made.status, 1);
    QVERIFY2(made.err.value(0).startsWith("Level2: error: no finish can be reached from the start (1, 1)"),
             qPrintable(made.err.join('\n')));
    // The errors come first and the summary last, so this looks at the end of the list, whatever
    // number of lines lies between.
    QVERIFY(made.err.last().endsWith("nothing was written"));
    QVERIFY(!QFileInfo::exists(file));
}

void TestPackFile::licenceExpressions_data()
{
    QTest::addColumn<QString>("licence");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("an identifier") << "CC-BY-4.0" << true;
    // Letter case is ignored for identifiers but not for operators: "MIT or CC0-1.0" further down
    // is refused.
    QTest::newRow("in other letter case") << "cc-by-sa-4.0" << true;
    QTest::newRow("or later") << "MPL-2.0+" << true;
    QTest::newRow("a choice") << "MIT OR CC0-1.0" << true;
    // WITH ties an exception to the one licence before it, then AND and OR join the parts; this
    // row needs brackets and all three operators to be read.
    QTest::newRow("nested") << "(MIT AND CC-BY-4.0) OR GPL-3.0-or-later WITH Classpath-exception-2.0" << true;
    QTest::newRow("the author's own") << "LicenseRef-Brumlo-Free" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("words") << "free for all" << false;
    QTest::newRow("unknown identifier") << "CC-BY-9.0" << false;
    QTest::newRow("operator in small letters") << "MIT or CC0-1.0" << false;
    QTest::newRow("dangling operator") << "MIT AND" << false;
    QTest::newRow("unbalanced") << "(MIT OR CC0-1.0" << false;
    QTest::newRow("exception without licence") << "WITH Classpath-exception-2.0" << false;
    // MIT is a known licence but no exception, so the two lists of names have to be kept apart.
    QTest::newRow("unknown exception") << "GPL-2.0-only WITH MIT" << false;
}

void TestPackFile::licenceExpressions()
{
    QFETCH(QString, licence);
    QFETCH(bool, accepted);
    QCOMPARE(isLicenceExpression(licence), accepted);
}

void TestPackFile::programPacksChecksAndImports()
{
    QTemporaryDir temp;
    const QString author = temp.filePath("author");
    makeAuthorFolder(author);
    const QString file = temp.filePath("three.brumlopack");

    Run run = runProgram({"pack", author, file, "--title", "Три", "--author", "Автор", "--licence", "free"});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.startsWith("brumlo-levels: --licence \"free\" is not an SPDX licence expression"), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(file));
    // Author and licence are both missing; the line break in the expected text shows that the
    // first message names the author alone.
    run = runProgram({"pack", author, file, "--title", "Три"});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.startsWith("brumlo-levels: pack needs --author\n"), qPrintable(run.err));
    // An option that belongs to pack is an error in the arguments of check, not something to pass
    // over.
    run = runProgram({"check", author, "--licence", "MIT"});
    QCOMPARE(run.status, 2);

    // The id given here takes the place of the one otherwise derived from author and title, as the
    // summary line shows.
    run = runProgram({"pack", author, file, "--title", "Три", "--author", "Автор", "--licence", "CC0-1.0", "--id",
                      "three", "--pack-version", "2"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, file + ": \"Три\" by Автор, version 2, licence CC0-1.0, id three: 3 levels, 1 record run\n");

    run = runProgram({"check", file});
    QCOMPARE(run.status, 0);
    // The empty string at the end stands for the final line break. Only Level1 has a run to
    // confirm; the record on Level3 is reported without one.
    QCOMPARE(run.out.split('\n'), QStringList({file + ": \"Три\" by Автор, version 2, licence CC0-1.0, id three",
                                               "Level1: \"Первый\": shortest walk 32 steps, record 0:3:2 by Вася, its "
                                               "run confirmed (32 steps)",
                                               "Level2: \"Второй, с запятой\": shortest walk 32 steps, no record",
                                               "Level3: \"Третий\": shortest walk 32 steps, record 2:1:5 by Петя",
                                               "3 levels counted, 0 errors, 0 warnings", ""}));

    const QString player = temp.filePath("player");
    QVERIFY(QDir().mkpath(player));
    QVERIFY(writeAll(QDir(player).filePath("Level1"), levelWithRecord(QStringLiteral("Мой"), RunRecord)));
    run = runProgram({"import", file, player});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Level1 -> Level2: \"Первый\"\nLevel2 -> Level3: \"Второй, с запятой\"\n"
                                     "Level3 -> Level4: \"Третий\"\n"));
    // The player's folder now holds levels, and unpack refuses it where import went on: unpacking
    // needs an empty folder.
    run = runProgram({"unpack", file, player});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith("brumlo-levels: " + player + " is not empty"), qPrintable(run.err));
}

namespace {

// A board of its own for each mark: a wall at (mark, 5).
Grid markedCells(int mark)
{
    // The tests use marks from 3 to 11. walkToFinish goes along row 1 and down column 17, so a
    // wall in row 5 at such a mark never stands in its way and the same run fits each board.
    Grid cells = initialCells();
    cells.set(mark, 5, CellWall);
    return cells;
}

// A pack of levels each given by its mark and title.
Pack versionOf(const QString &version, const QList<std::pair<int, QString>> &levels)
{
    Pack pack;
    // The id is the same for each version, which is what makes a later pack an update of the
    // installed one and not a second pack.
    pack.manifest = {QStringLiteral("mazes"), QStringLiteral("Лабиринты"), QStringLiteral("Автор"),
                     QStringLiteral("CC-BY-4.0"), version};
    for (const auto &[mark, title] : levels)
        pack.levels.append({title, levelFileBytes(markedCells(mark), title), {}});
    return pack;
}

QString packFile(const QTemporaryDir &temp, const Pack &pack)
{
    // The version is part of the file name, so packs of several versions can lie side by side in
    // one test.
    const QString path = temp.filePath("mazes-" + pack.manifest.version + ".brumlopack");
    writeAll(path, packFileBytes(pack));
    return path;
}

LevelRecord recordIn(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // A level that cannot be read gives a record no test sets, so the comparison fails with a
    // visible name instead of reading an empty optional.
    const std::optional<LevelContent> content = readLevelWhole(file, LevelParts::All);
    return content ? content->record : LevelRecord(RunTime{}, QStringLiteral("<unreadable>"));
}

} // namespace

void TestPackFile::openedPackInstalledOnceAndUpdatedKeepingRecords()
{
    QTemporaryDir temp;
    const QString packs = temp.filePath("data/brumlo/packs");
    const Pack first = versionOf("1", {{3, "Первый"}, {4, "Второй"}, {5, "Третий"}});
    const QString firstFile = packFile(temp, first);

    // What an install killed long ago left of itself goes; one that may still be writing stays.
    QVERIFY(QDir().mkpath(packs + "/.install.mazes.Ab3xYz/more"));
    QVERIFY(writeAll(packs + "/.install.mazes.Ab3xYz/Level1", "half"));
    // One hour back, given twice because utimes takes the access time first and the modification
    // time second.
    const struct timeval old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    // The time is set only after Level1 is written, because adding a file gives its folder a new
    // modification time and would make it look fresh again.
    QCOMPARE(::utimes(QFile::encodeName(packs + "/.install.mazes.Ab3xYz").constData(), old), 0);
    QVERIFY(QDir().mkpath(packs + "/.install.mazes.Cd4eFg"));
    QVERIFY(QDir().mkpath(packs + "/.install.other.Ab3xYz"));
    QCOMPARE(::utimes(QFile::encodeName(packs + "/.install.other.Ab3xYz").constData(), old), 0);

    PackInstall opened = installPack(firstFile, packs);
    QCOMPARE(opened.outcome, PackInstall::Installed);
    // Two leftovers stay: Cd4eFg because it is fresh, and the old one of "other" because
    // installing a pack clears up only under its own id.
    QCOMPARE(entries(packs), QStringList({".install.mazes.Cd4eFg", ".install.other.Ab3xYz", "mazes"}));
    // Both are removed so that the later check of the packs folder sees only what this install may
    // have left.
    QVERIFY(QDir(packs + "/.install.mazes.Cd4eFg").removeRecursively());
    QVERIFY(QDir(packs + "/.install.other.Ab3xYz").removeRecursively());
    const QDir folder(QDir(packs).filePath("mazes"));
    QCOMPARE(opened.folder, folder.path());
    QCOMPARE(opened.manifest.title, QStringLiteral("Лабиринты"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(readAll(folder.filePath(levelFileName(i + 1))), first.levels.at(i).bytes);
    QCOMPARE(entries(packs), QStringList{"mazes"}); // nothing of the install left beside it

    // The player sets records on all three, with a run on the first.
    const LevelRecord mine(RunTime{0, 4, 7}, QStringLiteral("Игрок"));
    Grid walkable = markedCells(3);
    QVERIFY(writeAll(folder.filePath("Level1"), levelFileBytes(markedCells(3), "Первый", &mine)));
    QVERIFY(writeAll(runPathFor(folder.filePath("Level1")), recordRunBytes({mine, gridDigest(walkable), walkToFinish()})));
    QVERIFY(writeAll(folder.filePath("Level2"), levelFileBytes(markedCells(4), "Второй", &mine)));
    QVERIFY(writeAll(folder.filePath("Level3"), levelFileBytes(markedCells(5), "Третий", &mine)));
    // Kept now, because the update replaces this file and its old bytes are compared with the copy
    // set aside.
    const QByteArray oldSecond = readAll(folder.filePath("Level2"));

    // Opened again, the same version plays as it is.
    opened = installPack(firstFile, packs);
    QCOMPARE(opened.outcome, PackInstall::AlreadyThere);
    QCOMPARE(recordIn(folder.filePath("Level1")), mine);

    // Version 2: the second level redrawn, the third renamed and moved first, a new one at the end.
    const Pack second = versionOf("2", {{5, "Третий, теперь первый"}, {3, "Первый"}, {9, "Второй, иной"}, {11, "Новый"}});
    opened = installPack(packFile(temp, second), packs);
    // Levels are matched by board, not by number or title. Board 5 moves from Level3 to Level1
    // under a new title and board 3 from Level1 to Level2, so two records are kept; board 4 is
    // gone, and its level is set aside.
    QCOMPARE(opened.outcome, PackInstall::Updated);
    QCOMPARE(opened.keptRecords, 2);
    QCOMPARE(opened.setAside, QStringList{"set-aside/1/Level2"});
    // The title comes from the new version and the record from the player, so the level file is
    // written anew and not merely renamed.
    QCOMPARE(readAll(folder.filePath("Level1")), levelFileBytes(markedCells(5), "Третий, теперь первый", &mine));
    QCOMPARE(readAll(folder.filePath("Level2")), levelFileBytes(markedCells(3), "Первый", &mine));
    QVERIFY(readKeptRun(folder.filePath("Level2"), markedCells(3), mine)); // the run went with its record
    // The old Level1 had a run. Left in place, it would now stand beside another board.
    QVERIFY(!QFileInfo::exists(runPathFor(folder.filePath("Level1"))));
    QCOMPARE(readAll(folder.filePath("Level3")), second.levels.at(2).bytes);
    QCOMPARE(readAll(folder.filePath("Level4")), second.levels.at(3).bytes);
    // The redrawn level's record is kept aside, never lost.
    QCOMPARE(readAll(folder.filePath("set-aside/1/Level2")), oldSecond);
    // Four levels and no more: the copy under set-aside must not count as a level of the pack.
    QCOMPARE(probeLevels(folder, ProbeRule::StopAtUnopenable, 0).count, 4);

    // The older version opened afterwards changes nothing.
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    opened = installPack(firstFile, packs);
    QCOMPARE(opened.outcome, PackInstall::AlreadyThere);
    // What comes back describes the pack that is installed, version 2, not the older file that was
    // opened.
    QCOMPARE(opened.manifest.version, QStringLiteral("2"));
    QCOMPARE(snapshot(folder.path()), before);

    // Version 3 drops all but the first: the dropped levels, with the one record among them, go aside.
    opened = installPack(packFile(temp, versionOf("3", {{5, "Третий, теперь первый"}})), packs);
    QCOMPARE(opened.outcome, PackInstall::Updated);
    QCOMPARE(opened.keptRecords, 1);
    // A second update opens a new numbered folder, so what the first one set aside is not
    // overwritten. Level3 and Level4 go there too, although they have no record.
    QCOMPARE(opened.setAside, QStringList({"set-aside/2/Level2", "set-aside/2/Level3", "set-aside/2/Level4"}));
    QCOMPARE(recordIn(folder.filePath("set-aside/2/Level2")), mine);
    QVERIFY(readKeptRun(folder.filePath("set-aside/2/Level2"), markedCells(3), mine));
    QCOMPARE(probeLevels(folder, ProbeRule::StopAtUnopenable, 0).count, 1);
    QVERIFY(!QFileInfo::exists(folder.filePath("Level2")));
}

void TestPackFile::unplayablePackNotInstalled_data()
{
    // The kind of problem travels through the table as an int, so the enum need not be registered
    // with Qt's type system.
    QTest::addColumn<QByteArray>("pack");
    QTest::addColumn<int>("problem");

    Pack walled = versionOf("1", {{3, "Первый"}, {4, "Замурован"}});
    Grid cells = markedCells(4);
    cells.set(16, 17, CellWall);
    cells.set(17, 16, CellWall);
    walled.levels[1].bytes = levelFileBytes(cells, "Замурован");
    // The pack is built after the level was changed, so its digest fits and only the missing walk
    // is left to refuse.
    QTest::newRow("a level that cannot be finished") << packFileBytes(walled) << int(PackProblem::LevelNotPlayable);
    Pack cut = versionOf("1", {{3, "Первый"}});
    // The grid takes 361 lines of at least 3 bytes, a digit and CR LF, 1083 in all. 300 bytes hold
    // at most 100 of them, so the cut falls inside the grid.
    cut.levels[0].bytes = cut.levels[0].bytes.left(300);
    QTest::newRow("a level cut short") << packFileBytes(cut) << int(PackProblem::LevelNotWhole);
    Pack renamed = versionOf("1", {{3, "Первый"}});
    // Only the title in the pack's list changes; the level's bytes still say "Первый".
    renamed.levels[0].title = QStringLiteral("Другой");
    QTest::newRow("a title the level does not have") << packFileBytes(renamed) << int(PackProblem::TitleMismatch);
    QTest::newRow("a wrong digest") << zipOf(withManifest(entriesOf(packFileBytes(versionOf("1", {{3, "Первый"}}))),
                                                          [](QJsonObject &root) {
                                                              QJsonArray levels = root.value("levels").toArray();
                                                              QJsonObject level = levels.at(0).toObject();
                                                              // 64 characters is the length of a SHA-256 digest in
                                                              // hexadecimal, so the value has the right form and
                                                              // fails only when compared.
                                                              level.insert("sha256", QString(64, '0'));
                                                              levels.replace(0, level);
                                                              root.insert("levels", levels);
                                                          }))
                                    << int(PackProblem::DigestMismatch);
}

void TestPackFile::unplayablePackNotInstalled()
{
    QFETCH(QByteArray, pack);
    QFETCH(int, problem);
    QTemporaryDir temp;
    const QString file = temp.filePath("bad.brumlopack");
    QVERIFY(writeAll(file, pack));
    const PackInstall opened = installPack(file, temp.filePath("packs"));
    QCOMPARE(opened.outcome, PackInstall::Refused);
    QCOMPARE(int(opened.problem.kind), problem);
    // The packs folder did not exist before the call, and a refused pack must not even create it.
    QVERIFY(!QFileInfo::exists(temp.filePath("packs")));
}

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestPackFile)
#include "test_packfile.moc"
