// SPDX-License-Identifier: MIT
// What the editor keeps so that no work is lost, without its window: the undo steps hold only what they
// changed and bring it back exactly; the kept board reads back whole or not at all; each editor keeps its
// own under its lock, and a board whose editor is gone can be claimed.
#include "helperprocess.h"
#include "asplayer.h"
#include "keptboard.h"
#include "levelfolder.h"
#include "testfiles.h"
#include "undosteps.h"

#include <QDateTime>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace brumlo;

namespace {

// Checks run at two levels: steps are made from a before and an after state and pushed on a real
// undo stack that works on the plain struct below, while kept boards go through bytes, files and
// locks in temporary folders. A step reaches its target through the StepTarget calls, so the
// struct can stand where a window would and count the repaints asked for. The kept-board tests
// build a board with someBoard, turn it into bytes, then read, damage, find or claim the result. A
// KeptBoardFile writes under a lock, and claiming a path succeeds only when no running process
// holds that lock.
struct FakeTarget : StepTarget
{
    EditorState state;
    int repaints = 0;

    Board &stepBoard() override { return state.board; }
    void showStepBoard() override { ++repaints; }
    void setStepTitle(const QString &title) override { state.texts.title = title; }
    void setStepTexts(const LevelTexts &texts) override { state.texts = texts; }
};

EditorState initialState()
{
    EditorState state;
    initialiseBoard(state.board);
    state.texts = {QStringLiteral("Безымянный левел"), QStringLiteral("Путь к файлу"),
                   QStringLiteral("Brumlo - Редактор уровней")};
    return state;
}

// Starts from the initial board and changes a few values, so that a reader returning a fresh board
// would fail the comparison. -32768 is the lowest qint16, which tests the sign and the full width
// of a number. The title goes into two of the three texts.
KeptBoard someBoard(const QString &title)
{
    KeptBoard board;
    Board initial;
    initialiseBoard(initial);
    board.cells = initial.Cells;
    board.wave = initial.Wave;
    board.cells.set(5, 7, CellConcrete);
    board.cells.set(9, 9, -32768);
    board.wave.set(4, 4, WaveFinishMark);
    board.texts = {title, QStringLiteral("/tmp/уровни/Level3"), QStringLiteral("Brumlo - Редактор уровней: ") + title};
    return board;
}

} // namespace

class TestEditorKeeping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepHoldsOnlyWhatChanged_data();
    void stepHoldsOnlyWhatChanged();
    void keptBoardReadsBackWhole_data();
    void keptBoardReadsBackWhole();
    void damagedKeptBoardReadsAsNothing_data();
    void damagedKeptBoardReadsAsNothing();
    void keptBoardsAreFoundNewestFirst();
    void twoEditorsKeepTheirOwn();
    void boardOfAKilledEditorIsClaimed();
    void readOnlyFolderTakesNoKeptBoard();
    void strayBytesAfterAWholeBoard_data();
    void strayBytesAfterAWholeBoard();
    void keptFileNeverWrittenThroughALink_data();
    void keptFileNeverWrittenThroughALink();
    void anotherUsersLinkInAStickyFolder();
    void boardsSetAside();
    void keptFileAtTheSizeLimit_data();
    void keptFileAtTheSizeLimit();
};

void TestEditorKeeping::stepHoldsOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("changedValues"); // -1: no step at all

    QTest::newRow("a wall on one cell") << "wall" << 1;
    QTest::newRow("a finish: its cell and its wave mark") << "finish" << 2;
    QTest::newRow("the code the cell already holds") << "same" << -1;
    QTest::newRow("the whole inside of the board") << "whole" << 17 * 17;
    QTest::newRow("the title alone") << "title" << 0;
    QTest::newRow("a load: board and texts") << "load" << 3;
    QTest::newRow("a cell of the ring's first column") << "ring:0,9" << 1;
    QTest::newRow("a cell of the ring's last column") << "ring:18,9" << 1;
    QTest::newRow("a cell of the ring's first row") << "ring:9,0" << 1;
    QTest::newRow("a corner of the ring") << "ring:0,0" << 1;
    QTest::newRow("a value of Wave alone") << "wave" << 1;
    QTest::newRow("a value of Trail alone") << "trail" << 1;
    QTest::newRow("the title and a cell") << "title+cell" << 1;
    QTest::newRow("the title and a value of Wave") << "title+wave" << 1;
    QTest::newRow("the title and a value of Trail") << "title+trail" << 1;
    QTest::newRow("the path line alone") << "path" << 0;
    QTest::newRow("the caption alone") << "caption" << 0;
}

void TestEditorKeeping::stepHoldsOnlyWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(int, changedValues);

    FakeTarget target;
    target.state = initialState();
    const EditorState before = target.state;
    EditorState &now = target.state;
    if (change == QLatin1String("wall")) {
        now.board.Cells.set(3, 4, CellWall);
    } else if (change == QLatin1String("finish")) {
        now.board.Cells.set(3, 4, CellFinish);
        now.board.Wave.set(3, 4, WaveFinishMark);
    } else if (change == QLatin1String("same")) {
        now.board.Cells.set(1, 1, CellStart);
    } else if (change == QLatin1String("whole")) {
        for (int x = 1; x < BoardSize - 1; ++x)
            for (int y = 1; y < BoardSize - 1; ++y)
                now.board.Cells.set(x, y, qint16(x == y ? CellConcrete : CellWall));
    } else if (change == QLatin1String("title")) {
        now.texts.title = QStringLiteral("Новое");
    } else if (change.startsWith(QLatin1String("ring:"))) {
        const QStringList at = change.mid(5).split(QLatin1Char(','));
        now.board.Cells.set(at[0].toInt(), at[1].toInt(), CellPath);
    } else if (change.startsWith(QLatin1String("title+")) || change == QLatin1String("wave")
               || change == QLatin1String("trail")) {
        if (change.startsWith(QLatin1String("title+")))
            now.texts.title = QStringLiteral("Новое");
        if (change.endsWith(QLatin1String("cell")))
            now.board.Cells.set(6, 6, CellWhiteWall);
        else if (change.endsWith(QLatin1String("wave")))
            now.board.Wave.set(6, 6, 17);
        else
            now.board.Trail.set(6, 6, TrailMark);
    } else if (change == QLatin1String("path")) {
        now.texts.path = QStringLiteral("/tmp/Level4");
    } else if (change == QLatin1String("caption")) {
        now.texts.caption = QStringLiteral("Brumlo - Редактор уровней: Другой");
    } else {
        now.board.Cells.set(2, 2, CellWall);
        now.board.Cells.set(2, 3, CellWall);
        now.board.Wave.set(1, 1, 0);
        now.texts = {QStringLiteral("Взятый"), QStringLiteral("/tmp/Level1"),
                     QStringLiteral("Brumlo - Редактор уровней: Взятый")};
    }
    const EditorState after = target.state;

    std::unique_ptr<QUndoCommand> step = makeStep(target, before, after);
    if (changedValues < 0) {
        QVERIFY(!step);
        return;
    }
    QVERIFY(step);
    if (auto *board = dynamic_cast<BoardStep *>(step.get()))
        QCOMPARE(board->changeCount(), changedValues);
    else
        QCOMPARE(changedValues, 0);

    QUndoStack stack;
    stack.push(step.release());
    QCOMPARE(target.repaints, 0); // made after the change: pushing it changes nothing again
    for (int round = 0; round < 2; ++round) {
        stack.undo();
        QCOMPARE(target.state.board.Cells, before.board.Cells);
        QCOMPARE(target.state.board.Wave, before.board.Wave);
        QCOMPARE(target.state.board.Trail, before.board.Trail);
        QCOMPARE(target.state.texts, before.texts);
        stack.redo();
        QCOMPARE(target.state.board.Cells, after.board.Cells);
        QCOMPARE(target.state.board.Wave, after.board.Wave);
        QCOMPARE(target.state.board.Trail, after.board.Trail);
        QCOMPARE(target.state.texts, after.texts);
    }
}

void TestEditorKeeping::keptBoardReadsBackWhole_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("Russian title") << QStringLiteral("Лабиринт, первый");
    // The kept format itself uses quotes and CRLF line ends, so such a title must not be able to
    // end its own line or pass for another one.
    QTest::newRow("quotes, commas and a line break") << QStringLiteral("\"Он\", сказал\r\nона");
    QTest::newRow("beyond Windows-1251") << QStringLiteral("Ωμέγα ☺ 😀");
    QTest::newRow("empty") << QString();
    // If percent escapes were decoded without the title's own percent signs having been encoded,
    // %41 would come back as the letter A.
    QTest::newRow("percent signs") << QStringLiteral("100% %41%");
    QTest::newRow("very long") << QString(32767, QChar(0x0416));
}

void TestEditorKeeping::keptBoardReadsBackWhole()
{
    QFETCH(QString, title);
    const KeptBoard board = someBoard(title);
    const QByteArray bytes = keptBoardBytes(board);
    const std::optional<KeptBoard> read = keptBoardFromBytes(bytes);
    // Stops the test on a failed read, before the lines below dereference the empty optional.
    QVERIFY(read);
    QCOMPARE(read->cells, board.cells);
    QCOMPARE(read->wave, board.wave);
    QCOMPARE(read->texts, board.texts);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".brumlo-kept.0123456789abcdef"));
    QVERIFY(writeAll(path, bytes));
    const KeptRead fromFile = readKeptBoard(path);
    QCOMPARE(fromFile.state, KeptReadState::Whole);
    QVERIFY(fromFile.board == board);
}

void TestEditorKeeping::damagedKeptBoardReadsAsNothing_data()
{
    QTest::addColumn<QString>("damage");

    QTest::newRow("empty") << "empty";
    QTest::newRow("cut in the grid") << "cut:2000";
    QTest::newRow("cut before the check line") << "cut-check";
    QTest::newRow("last line break missing") << "cut:-2";
    QTest::newRow("a digit changed") << "flip";
    QTest::newRow("a level file") << "level";
    QTest::newRow("a line added before the check") << "extra";
    QTest::newRow("a directory of that name") << "directory";
    // Checked as whole, but a number with a space beside it is none the editor wrote.
    QTest::newRow("a space before a number") << "space-before";
    QTest::newRow("a space after a number") << "space-after";
}

void TestEditorKeeping::damagedKeptBoardReadsAsNothing()
{
    QFETCH(QString, damage);
    QByteArray bytes = keptBoardBytes(someBoard(QStringLiteral("Уровень")));
    if (damage == QLatin1String("empty"))
        bytes.clear();
    else if (damage == QLatin1String("cut:2000"))
        bytes.truncate(2000);
    else if (damage == QLatin1String("cut-check"))
        bytes.truncate(bytes.lastIndexOf("\r\n\"") + 2);
    else if (damage == QLatin1String("cut:-2"))
        bytes.chop(2);
    else if (damage == QLatin1String("flip"))
        bytes[bytes.indexOf("253")] = '4';
    else if (damage == QLatin1String("level"))
        bytes = QByteArray("255\r\n").repeated(361) + "\"Уровень\"\r\n";
    else if (damage == QLatin1String("extra")) {
        // A line that the check covers, so that only the count of lines is wrong.
        QByteArray body = bytes.left(bytes.lastIndexOf("\r\n\"") + 2) + "0\r\n";
        bytes = body + '"' + QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex() + "\"\r\n";
    } else if (damage.startsWith(QLatin1String("space-"))) {
        bytes.replace("\r\n253\r\n", damage == QLatin1String("space-before") ? "\r\n 253\r\n" : "\r\n253 \r\n");
        const QByteArray body = bytes.left(bytes.lastIndexOf("\r\n\"") + 2);
        bytes = body + '"' + QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex() + "\"\r\n";
    }
    if (damage != QLatin1String("directory"))
        QVERIFY(!keptBoardFromBytes(bytes));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".brumlo-kept.0000000000000001"));
    if (damage == QLatin1String("directory"))
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(path).fileName()));
    else
        QVERIFY(writeAll(path, bytes));
    // A folder of that name is no board of any editor's: not damaged, not there.
    QCOMPARE(readKeptBoard(path).state, damage == QLatin1String("directory") ? KeptReadState::Gone : KeptReadState::Damaged);
    QCOMPARE(readKeptBoard(dir.filePath(QStringLiteral(".brumlo-kept.gone"))).state, KeptReadState::Gone);
}

void TestEditorKeeping::keptBoardsAreFoundNewestFirst()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList names = {QStringLiteral(".brumlo-kept.00000000000000aa"), QStringLiteral(".brumlo-kept.0123456789abcdef"),
                               QStringLiteral(".brumlo-kept.ffffffffffffffff")};
    const int ages[] = {300, 10, 100};
    for (int i = 0; i < 3; ++i) {
        QFile file(dir.filePath(names[i]));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(keptBoardBytes(someBoard(names[i])));
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(now.addSecs(-ages[i]), QFileDevice::FileModificationTime));
    }
    // Nothing else is a kept board: levels, temporary and lock files, a link, a folder.
    for (const char *other : {"Level1", ".brumlo-tmp..brumlo-kept.0123456789abcdef.Ab12Cd",
                              ".brumlo-lock..brumlo-kept.00000000000000aa", "brumlo-kept.visible", ".brumlo-kept.notes",
                              ".brumlo-kept.0123456789ABCDEF", ".brumlo-kept.0123456789abcde", ".brumlo-kept.0123456789abcdef0",
                              ".brumlo-damaged-kept.0123456789abcdee"})
        QVERIFY(writeAll(dir.filePath(QLatin1String(other)), keptBoardBytes(someBoard(QLatin1String(other)))));
    QVERIFY(QFile::link(dir.filePath(names[0]), dir.filePath(QStringLiteral(".brumlo-kept.00000000000000ab"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".brumlo-kept.00000000000000ac")));
    // Another user's file, where there is another user to give it to.
    if (::geteuid() == 0 && AsPlayer::unavailable().isEmpty()) {
        const QString others = dir.filePath(QStringLiteral(".brumlo-kept.00000000000000ad"));
        QVERIFY(writeAll(others, keptBoardBytes(someBoard(QStringLiteral("another user's")))));
        QCOMPARE(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
    }

    QStringList found;
    for (const QString &path : findKeptBoards(QDir(dir.path())))
        found.append(QFileInfo(path).fileName());
    QCOMPARE(found, (QStringList{names[1], names[2], names[0]}));
}

void TestEditorKeeping::twoEditorsKeepTheirOwn()
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    KeptBoardFile first(folder);
    KeptBoardFile second(folder);
    QVERIFY(!first.write(someBoard(QStringLiteral("Первый"))).isError());
    QVERIFY(!second.write(someBoard(QStringLiteral("Второй"))).isError());
    QVERIFY(first.path() != second.path());
    for (const QString &path : {first.path(), second.path()}) {
        QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1String(KeptPrefix)));
        // A kept board must not have a name like that of a level, such as Level1, in upper or
        // lower case.
        QVERIFY(!QFileInfo(path).fileName().startsWith(QLatin1String("Level"), Qt::CaseInsensitive));
    }
    QCOMPARE(readKeptBoard(first.path()).board.texts.title, QStringLiteral("Первый"));
    QCOMPARE(readKeptBoard(second.path()).board.texts.title, QStringLiteral("Второй"));

    // A running editor's board cannot be claimed, not even once its lock is old.
    for (const QString &lockName : folder.entryList({QStringLiteral(".brumlo-lock.*")}, QDir::Files | QDir::Hidden)) {
        QFile lock(folder.filePath(lockName));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QVERIFY(!claimKeptBoard(first.path()));
    QVERIFY(!claimKeptBoard(second.path()));

    // The first is saved: its file and lock go; the second's stay.
    const QString firstPath = first.path();
    // Discarding one editor's board must not disturb the other's, though both lie in the same
    // folder.
    first.discard();
    QVERIFY(!QFileInfo::exists(firstPath));
    QVERIFY(!QFileInfo::exists(lockPathFor(firstPath)));
    QCOMPARE(findKeptBoards(folder), QStringList{second.path()});
    QVERIFY(QFileInfo::exists(lockPathFor(second.path())));
}

void TestEditorKeeping::boardOfAKilledEditorIsClaimed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".brumlo-kept.00000000000000aa"));
    QVERIFY(writeAll(path, keptBoardBytes(someBoard(QStringLiteral("Убитый")))));
    QProcess holder;
    endWithThisTest(holder);
    holder.start(QStringLiteral(BRUMLO_CRASH_DRIVER), {QStringLiteral("hold"), path});
    QVERIFY(holder.waitForReadyRead(10000));
    QVERIFY(!claimKeptBoard(path));
    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished(10000));

    std::unique_ptr<TargetLock> claim = claimKeptBoard(path);
    QVERIFY(claim);
    QCOMPARE(claim->state(), TargetLock::State::Held);
    // Taken over, it is this editor's own: rewritten in place of the old, and gone with its lock.
    KeptBoardFile own{QDir(dir.path())};
    own.adopt(path, std::move(claim));
    QVERIFY(!own.write(someBoard(QStringLiteral("Дальше"))).isError());
    QCOMPARE(findKeptBoards(QDir(dir.path())), QStringList{path});
    QCOMPARE(readKeptBoard(path).board.texts.title, QStringLiteral("Дальше"));
    own.discard();
    QCOMPARE(entries(dir.path()), QStringList());
}

// Relies on the permission bits being enforced, so it needs an ordinary user: root may write to a
// folder of mode 0555.
void TestEditorKeeping::readOnlyFolderTakesNoKeptBoard()
{
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path());
    QCOMPARE(::chmod(name.constData(), 0555), 0);
    // Restores write permission even when a check returns early. Declared after dir, the guard
    // runs before the temporary folder is removed, which needs that permission.
    auto writable = qScopeGuard([&] { ::chmod(name.constData(), 0755); });
    KeptBoardFile own{QDir(dir.path())};
    const FileError error = own.write(someBoard(QStringLiteral("Никуда")));
    QCOMPARE(error.number, FileErrorNumber::PermissionDenied);
    QVERIFY(!error.description.isEmpty());
    // A refused write must leave neither a lock nor a temporary file behind.
    QCOMPARE(entries(dir.path()), QStringList());

    // Once the folder takes files again, the board is kept, under its lock like any other.
    writable.dismiss();
    QCOMPARE(::chmod(name.constData(), 0755), 0);
    // The same object is used again, so an earlier failure must not keep it from taking its lock
    // and writing later.
    QVERIFY(!own.write(someBoard(QStringLiteral("Наконец"))).isError());
    QCOMPARE(findKeptBoards(QDir(dir.path())), QStringList{own.path()});
    QVERIFY(!claimKeptBoard(own.path()));
    own.discard();
    QCOMPARE(entries(dir.path()), QStringList());
}

void TestEditorKeeping::strayBytesAfterAWholeBoard_data()
{
    QTest::addColumn<QByteArray>("after");

    // An in-place write cut between its last byte and the cut to the new length leaves the old file's tail.
    QTest::newRow("eight old bytes") << QByteArray("55\r\n0\r\n\"");
    QTest::newRow("an old check line") << QByteArray("\"0123456789abcdef0123456789abcdef01234567\"\r\n");
    QTest::newRow("one byte") << QByteArray("5");
}

// A board whose lines and check line are whole is restored whatever follows them.
void TestEditorKeeping::strayBytesAfterAWholeBoard()
{
    QFETCH(QByteArray, after);
    const KeptBoard board = someBoard(QStringLiteral("Почти целый"));
    const std::optional<KeptBoard> read = keptBoardFromBytes(keptBoardBytes(board) + after);
    QVERIFY(read);
    QVERIFY(*read == board);
}

void TestEditorKeeping::keptFileNeverWrittenThroughALink_data()
{
    QTest::addColumn<QString>("targetKind"); // file, fifo, device
    QTest::addColumn<QString>("linkOwner");  // me, folder, other

    for (const char *kind : {"file", "fifo", "device"}) {
        QTest::addRow("a link to a %s, made by the author", kind) << kind << "me";
        QTest::addRow("a link to a %s, made by the folder's owner", kind) << kind << "folder";
        QTest::addRow("a link to a %s, made by another user", kind) << kind << "other";
    }
}

// In a folder open to all (1777), a link put in the place of the kept file once its name is known: the
// next write never goes through it, whoever made the link, the folder's owner too. The target keeps every byte, and the board is kept whole all the same,
// under that name or a new one.
void TestEditorKeeping::keptFileNeverWrittenThroughALink()
{
    QFETCH(QString, targetKind);
    QFETCH(QString, linkOwner);
    const bool othersLink = linkOwner != QLatin1String("me");
    if (othersLink && ::geteuid() != 0)
        QSKIP("another user's link needs the tests to run as root");
    if (const QByteArray why = othersLink ? AsPlayer::unavailable() : QByteArray(); !why.isEmpty())
        QSKIP(why.constData());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("shared")) && QDir(dir.path()).mkdir(QStringLiteral("private")));
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    if (linkOwner == QLatin1String("folder"))
        QCOMPARE(::chown(QFile::encodeName(shared).constData(), 65534, 65534), 0);
    QString target = QStringLiteral("/dev/null");
    const QByteArray old = "the author's own file\n";
    if (targetKind == QLatin1String("file")) {
        target = dir.filePath(QStringLiteral("private/own"));
        QVERIFY(writeAll(target, old));
    } else if (targetKind == QLatin1String("fifo")) {
        target = dir.filePath(QStringLiteral("private/pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0666), 0);
    }

    KeptBoardFile own{QDir(shared)};
    QVERIFY(!own.write(someBoard(QStringLiteral("Первый"))).isError());
    const QString path = own.path();
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(target, path));
    if (othersLink)
        QCOMPARE(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);

    QVERIFY(!own.write(someBoard(QStringLiteral("Второй"))).isError());
    if (targetKind == QLatin1String("file"))
        QCOMPARE(readAll(target), old);
    else if (targetKind == QLatin1String("fifo"))
        QVERIFY(!QFileInfo(target).isFile());
    const KeptRead read = readKeptBoard(own.path());
    QCOMPARE(read.state, KeptReadState::Whole);
    QCOMPARE(read.board.texts.title, QStringLiteral("Второй"));
    QCOMPARE(findKeptBoards(QDir(shared)), QStringList{own.path()});
    QCOMPARE(entries(dir.filePath(QStringLiteral("private"))).size(), targetKind == QLatin1String("device") ? 0 : 1);
    own.discard();
}

// An author who is not root, in a sticky folder open to all: another user's link put in the place of the
// kept file cannot even be replaced there. The board moves to a new name of its own; the file the link
// points at, one the author may write, keeps every byte.
void TestEditorKeeping::anotherUsersLinkInAStickyFolder()
{
    if (::geteuid() != 0)
        QSKIP("an author and another user need the tests to run as root");
    if (const QByteArray why = AsPlayer::unavailable(); !why.isEmpty())
        QSKIP(why.constData());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("shared")) && QDir(dir.path()).mkdir(QStringLiteral("private")));
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString target = dir.filePath(QStringLiteral("private/own"));
    const QByteArray old = "the author's own file\n";
    QVERIFY(writeAll(target, old));
    QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);

    QProcess author;
    endWithThisTest(author, [] {
        // Without the switch the row would test root, who may replace anything: the driver is not run.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(77);
    });
    author.start(QStringLiteral(BRUMLO_EDITOR_CRASH_DRIVER), {QStringLiteral("keep"), shared});
    QVERIFY(author.waitForStarted(10000));
    if (!author.waitForReadyRead(10000) && author.state() == QProcess::NotRunning && author.exitCode() == 77)
        QSKIP("the switch to user 65534 was refused here");
    const QByteArray first = author.readLine().trimmed();
    QVERIFY2(first.startsWith("kept "), first.constData());
    const QString path = QFile::decodeName(first.mid(5));
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(target, path));
    QCOMPARE(::lchown(QFile::encodeName(path).constData(), 1, 1), 0); // a third user's
    author.write("go\n");
    author.closeWriteChannel();
    QVERIFY(author.waitForFinished(10000));
    QCOMPARE(author.exitCode(), 0);
    const QByteArray second = author.readAll().trimmed();
    QVERIFY2(second.startsWith("kept "), second.constData());
    const QString moved = QFile::decodeName(second.mid(5));

    QCOMPARE(readAll(target), old);
    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(moved != path);
    QFile keptFile(moved);
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    const std::optional<KeptBoard> kept = keptBoardFromBytes(keptFile.readAll());
    QVERIFY(kept);
    QCOMPARE(kept->texts.title, QStringLiteral("Второй"));
}

// A board set aside by «Сброс» or «Загрузить» stays in its own file; drawn again (undone back to), it is
// kept in that file once more, and the one it replaced goes aside instead; a save removes the boards it
// holds. Only the last few set aside stay, the oldest going first.
void TestEditorKeeping::boardsSetAside()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    KeptBoardFile own(folder);
    const KeptBoard first = someBoard(QStringLiteral("Первый"));
    const KeptBoard second = someBoard(QStringLiteral("Второй"));
    QVERIFY(!own.setAside()); // nothing kept yet
    QVERIFY(!own.write(first).isError());
    const QString firstPath = own.path();
    QVERIFY(own.setAside());
    QVERIFY(own.path().isEmpty());
    QVERIFY(!own.write(second).isError());
    const QString secondPath = own.path();
    QVERIFY(secondPath != firstPath);
    QCOMPARE(findKeptBoards(folder).size(), 2);

    // Undone back to the first: its own file again, nothing written anew; the second waits aside.
    QVERIFY(!own.write(first).isError());
    QCOMPARE(own.path(), firstPath);
    QCOMPARE(own.asidePaths(), QStringList{secondPath});
    QCOMPARE(findKeptBoards(folder).size(), 2);
    QCOMPARE(readKeptBoard(secondPath).board.texts.title, QStringLiteral("Второй"));

    // The second is saved: its file goes.
    own.discardAside(second.cells, second.texts);
    QVERIFY(own.asidePaths().isEmpty());
    QCOMPARE(findKeptBoards(folder), QStringList{firstPath});

    // Many resets: the last few boards set aside stay, with the one kept now.
    for (int i = 0; i < int(KeptBoardFile::MostAside) + 3; ++i) {
        QVERIFY(own.setAside());
        QVERIFY(!own.write(someBoard(QStringLiteral("Сброс %1").arg(i))).isError());
    }
    QCOMPARE(own.asidePaths().size(), int(KeptBoardFile::MostAside));
    QCOMPARE(findKeptBoards(folder).size(), int(KeptBoardFile::MostAside) + 1);
    QVERIFY(!QFileInfo::exists(firstPath));
    QCOMPARE(readKeptBoard(own.asidePaths().constLast()).board.texts.title,
             QStringLiteral("Сброс %1").arg(KeptBoardFile::MostAside + 1));

    // Boards whose states the history still reaches stay, however many; once out of its reach, only the
    // last few set aside.
    QSet<quint64> reached;
    own.reaches = [&](quint64 state) { return reached.contains(state); };
    const int reachable = int(KeptBoardFile::MostAside) + 3;
    for (int i = 1; i <= reachable; ++i) {
        reached.insert(quint64(i));
        QVERIFY(own.setAside());
        QVERIFY(!own.write(someBoard(QStringLiteral("Шаг %1").arg(i)), quint64(i)).isError());
    }
    QVERIFY(own.setAside());
    QCOMPARE(own.asidePaths().size(), int(KeptBoardFile::MostAside) + reachable);
    QCOMPARE(findKeptBoards(folder).size(), int(KeptBoardFile::MostAside) + reachable);
    reached.clear();
    own.dropUnreachable();
    QStringList titles;
    for (const QString &path : own.asidePaths())
        titles.append(readKeptBoard(path).board.texts.title);
    QStringList last;
    for (int i = reachable - int(KeptBoardFile::MostAside) + 1; i <= reachable; ++i)
        last.append(QStringLiteral("Шаг %1").arg(i));
    QCOMPARE(titles, last);
    QCOMPARE(findKeptBoards(folder).size(), int(KeptBoardFile::MostAside));
}

void TestEditorKeeping::keptFileAtTheSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("whole");

    // No board the editor keeps comes near 4 MiB; a larger file is no kept board, whatever it begins with.
    QTest::newRow("4 MiB") << qint64(4 * 1024 * 1024) << true;
    QTest::newRow("one byte over 4 MiB") << qint64(4 * 1024 * 1024 + 1) << false;
}

void TestEditorKeeping::keptFileAtTheSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, whole);

    const KeptBoard board = someBoard(QStringLiteral("Большой"));
    QByteArray bytes = keptBoardBytes(board);
    bytes.append(QByteArray(size - bytes.size(), '\n'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".brumlo-kept.0000000000000002"));
    QVERIFY(writeAll(path, bytes));
    QCOMPARE(QFileInfo(path).size(), size);
    const KeptRead read = readKeptBoard(path);
    QCOMPARE(read.state, whole ? KeptReadState::Whole : KeptReadState::Damaged);
    if (whole)
        QVERIFY(read.board == board);
}

// Starts a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestEditorKeeping)
#include "test_editor_keeping.moc"
