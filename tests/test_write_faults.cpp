// SPDX-License-Identifier: MIT
// Faults on writing: the game's level rewrite, its name file at close and the editor's save, each into a
// read-only file, a read-only folder, a full disk and past the file-size limit. The file that was there
// keeps every byte, nothing is left behind, the person is told, and the program goes on.
#include "asplayer.h"
#include "cp1251.h"
#include "editorwindow.h"
#include "gamewindow.h"
#include "levelfile.h"
#include "scriptedprompts.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <optional>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brumlo;

namespace {

enum class Writer { LevelRewrite, NameFile, EditorSave };
// A read-only folder: with the file in it read-only too, since a writable file there is written in place.
enum class Fault { ReadOnlyFile, ReadOnlyFolder, FullDisk, FileSizeLimit };

// An open floor with the start and the finish where asked.
Grid corridor(QPoint start, QPoint finish)
{
    Board board;
    initialiseBoard(board);
    board.Cells.set(start.x(), start.y(), CellStart);
    board.Cells.set(finish.x(), finish.y(), CellFinish);
    return board.Cells;
}

// One fault on one folder (the place) and the file in it (the target). prepare() runs before the files
// are put there (a full disk needs its file system first), apply() after, lift() when the write is over.
class FaultOn
{
public:
    FaultOn(Fault fault, QString place, QString target)
        : m_fault(fault)
        , m_place(std::move(place))
        , m_target(std::move(target))
    {
    }
    ~FaultOn()
    {
        lift();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_place).constData(), MNT_DETACH);
    }

    // Empty when the fault can be made here, otherwise why not.
    QString prepare()
    {
        if (!QDir().mkpath(m_place))
            return QStringLiteral("cannot make ") + m_place;
        if (m_fault != Fault::FullDisk)
            return {};
        // A 64 kB file system, filled up after the files are in place.
        if (::mount("tmpfs", QFile::encodeName(m_place).constData(), "tmpfs", 0, "size=64k") != 0)
            return QStringLiteral("mounting a 64 kB tmpfs was refused (%1); the file-size limit row makes a "
                                  "write run out of room instead")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        m_mounted = true;
        return {};
    }

    bool apply()
    {
        m_applied = true;
        switch (m_fault) {
        case Fault::ReadOnlyFile: return ::chmod(QFile::encodeName(m_target).constData(), 0444) == 0;
        case Fault::ReadOnlyFolder:
            return ::chmod(QFile::encodeName(m_target).constData(), 0444) == 0
                   && ::chmod(QFile::encodeName(m_place).constData(), 0555) == 0;
        case Fault::FullDisk: return fillUp();
        case Fault::FileSizeLimit: {
            // Every write past 0 bytes fails with EFBIG; the signal that would end the process is ignored.
            m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
            rlimit limit = m_oldLimit;
            limit.rlim_cur = 0;
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        }
        return false;
    }

    void lift()
    {
        if (!m_applied)
            return;
        m_applied = false;
        switch (m_fault) {
        case Fault::ReadOnlyFile: ::chmod(QFile::encodeName(m_target).constData(), 0644); break;
        case Fault::ReadOnlyFolder:
            ::chmod(QFile::encodeName(m_place).constData(), 0755);
            ::chmod(QFile::encodeName(m_target).constData(), 0644);
            break;
        case Fault::FullDisk: QFile::remove(fillerPath()); break;
        case Fault::FileSizeLimit:
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            std::signal(SIGXFSZ, m_oldSignal);
            break;
        }
    }

    // Only the file-size limit reaches beyond the place: it holds for every file the process writes.
    bool onlyThePlace() const { return m_fault != Fault::FileSizeLimit; }
    QStringList placeEntries() const
    {
        QStringList names = entries(m_place);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    QString fillerPath() const { return m_place + QStringLiteral("/filler"); }

    bool fillUp()
    {
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        qint64 total = 0;
        ssize_t written = 0;
        while ((written = ::write(fd, block.constData(), block.size())) > 0 && total < (1 << 20))
            total += written;
        const bool full = written < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

    Fault m_fault;
    QString m_place;
    QString m_target;
    bool m_mounted = false;
    bool m_applied = false;
    rlimit m_oldLimit{};
    void (*m_oldSignal)(int) = SIG_DFL;
};

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Fault)

class TestWriteFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedWriteKeepsTheFile_data();
    void failedWriteKeepsTheFile();
    void readOnlyFolderTakesTheWrite_data();
    void readOnlyFolderTakesTheWrite();
};

void TestWriteFaults::failedWriteKeepsTheFile_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("error"); // the failure number the editor's box names

    const std::pair<const char *, Writer> writers[] = {
        {"level rewrite", Writer::LevelRewrite},
        {"name file at close", Writer::NameFile},
        {"editor save", Writer::EditorSave},
    };
    const std::tuple<const char *, Fault, int> faults[] = {
        {"read-only file", Fault::ReadOnlyFile, FileErrorNumber::PermissionDenied},
        {"read-only file in a read-only folder", Fault::ReadOnlyFolder, FileErrorNumber::PermissionDenied},
        {"full disk", Fault::FullDisk, FileErrorNumber::DiskFull},
        {"file-size limit", Fault::FileSizeLimit, FileErrorNumber::DeviceIo},
    };
    for (const auto &[writerName, writer] : writers) {
        for (const auto &[faultName, fault, error] : faults)
            QTest::addRow("%s, %s", writerName, faultName) << writer << fault << error;
    }
}

void TestWriteFaults::failedWriteKeepsTheFile()
{
    QFETCH(Writer, writer);
    QFETCH(Fault, fault);
    QFETCH(int, error);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The game works in the place itself; the editor works in a folder of its own and saves into the place.
    const QString place = root.filePath(QStringLiteral("place"));
    const QString targetName = writer == Writer::LevelRewrite ? QStringLiteral("Level1")
                               : writer == Writer::NameFile   ? QStringLiteral("LastPlayerName.txt")
                                                              : QStringLiteral("Level7");
    const QString target = place + QLatin1Char('/') + targetName;
    FaultOn faultOn(fault, place, target);
    if (const QString why = faultOn.prepare(); !why.isEmpty())
        QSKIP(qPrintable(why));

    QByteArray old;
    if (writer == Writer::EditorSave) {
        old = levelFileBytes(corridor({4, 4}, {12, 12}), QStringLiteral("Прежний уровень"));
        QVERIFY(writeAll(target, old));
    } else {
        // Level 1 ends one step right of the start and holds a record the run will beat.
        const QByteArray level1 = levelFileBytes(corridor({1, 1}, {3, 1}), QStringLiteral("Первый"))
                                  + toCp1251(QStringLiteral("9,59,9,\"Старый\"\r\n"));
        QVERIFY(writeAll(place + QStringLiteral("/Level1"), level1));
        QVERIFY(writeAll(place + QStringLiteral("/Level2"),
                         levelFileBytes(corridor({5, 5}, {9, 9}), QStringLiteral("Второй"))));
        QVERIFY(writeAll(place + QStringLiteral("/LastPlayerName.txt"), toCp1251(QStringLiteral("\"Старый\"\r\n"))));
        old = readAll(target);
    }
    // Root may write a read-only file, as a plain write would: the player may not.
    std::optional<AsPlayer> player;
    if (fault == Fault::ReadOnlyFile || fault == Fault::ReadOnlyFolder) {
        player.emplace(root.path());
        if (!player->ok())
            QSKIP(player->whyNot());
    }
    const QStringList before = entries(place);

    ScriptedPrompts prompts;
    if (writer == Writer::EditorSave) {
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("work")));
        EditorWindow editor(prompts, QDir(root.filePath(QStringLiteral("work"))));
        editor.Form_Load();
        auto *path = editor.findChild<QLabel *>(QStringLiteral("Label2"));
        const QString pathBefore = path->text();
        QVERIFY(faultOn.apply());

        prompts.fileAnswers = {FileChoice{false, target}};
        editor.findChild<QPushButton *>(QStringLiteral("Save"))->click();
        if (!faultOn.onlyThePlace())
            faultOn.lift();
        const QList<PromptCall> boxes = prompts.ofKind(PromptCall::Message);
        QCOMPARE(boxes.size(), 1);
        const QString prefix = QStringLiteral("Ашипко номер %1 :(((( Ругаецо так: ").arg(error);
        QVERIFY2(boxes[0].text.startsWith(prefix), qPrintable(boxes[0].text));
        QVERIFY(boxes[0].text.size() > prefix.size());
        QCOMPARE(boxes[0].title, QStringLiteral("Чорт падери"));
        QCOMPARE(boxes[0].style, int(MessageStyle::Plain));
        QCOMPARE(path->text(), pathBefore);

        // The next save, elsewhere, works.
        const QString elsewhere = root.filePath(QStringLiteral("Level8"));
        prompts.fileAnswers = {FileChoice{false, elsewhere}};
        editor.findChild<QPushButton *>(QStringLiteral("Save"))->click();
        QCOMPARE(prompts.ofKind(PromptCall::Message).size(), 1);
        QCOMPARE(readAll(elsewhere), levelFileBytes(editor.board().Cells,
                                                    editor.findChild<QLineEdit *>(QStringLiteral("txtVal"))->text()));
        QCOMPARE(path->text(), elsewhere);
    } else {
        prompts.inputAnswers = {QStringLiteral("Новый")};
        GameWindow game(prompts, QDir(place));
        game.Form_Load();
        prompts.calls.clear();
        QVERIFY(faultOn.apply());

        if (writer == Writer::LevelRewrite) {
            QWidget *keys = game.findChild<QWidget *>(QStringLiteral("Picture1"));
            QTest::keyClick(keys, Qt::Key_Right);
            for (int tick = 0; tick < 7; ++tick)
                game.Timer2_Timer();
            QTest::keyClick(keys, Qt::Key_Right); // onto the finish after 0:0:7
            faultOn.lift();

            const QList<PromptCall> boxes = prompts.ofKind(PromptCall::Message);
            QCOMPARE(boxes.size(), 3);
            QCOMPARE(boxes[0].text, QStringLiteral("РЕКОРД!"));
            QVERIFY2(boxes[1].text.contains(QStringLiteral("Level1")), qPrintable(boxes[1].text));
            QCOMPARE(boxes[1].style, int(MessageStyle::Exclamation));
            QCOMPARE(boxes[2].text, QStringLiteral("Уровень пройден! Твоё время: 0:0:7"));
            // The game went on to level 2.
            QCOMPARE(game.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Уровень 2"));
            QCOMPARE(game.windowTitle(), QStringLiteral("Brumlo - Второй"));
            QCOMPARE(game.findChild<QScrollBar *>(QStringLiteral("HScroll1"))->value(), 5);
            QCOMPARE(game.findChild<QScrollBar *>(QStringLiteral("VScroll1"))->value(), 5);
        } else {
            game.show();
            QVERIFY(game.close());
            faultOn.lift();

            QVERIFY(!game.isVisible());
            const QList<PromptCall> boxes = prompts.ofKind(PromptCall::Message);
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].text.contains(QStringLiteral("LastPlayerName.txt")), qPrintable(boxes[0].text));
            QCOMPARE(boxes[0].style, int(MessageStyle::Exclamation));
        }
    }
    faultOn.lift();

    QCOMPARE(readAll(target), old);
    QCOMPARE(faultOn.placeEntries(), before);
}

void TestWriteFaults::readOnlyFolderTakesTheWrite_data()
{
    QTest::addColumn<Writer>("writer");

    QTest::newRow("level rewrite") << Writer::LevelRewrite;
    QTest::newRow("name file at close") << Writer::NameFile;
    QTest::newRow("editor save") << Writer::EditorSave;
}

// The folder takes no new file (for root too: its write bits are off), but the file in it may be written:
// the write goes into the file itself, and nothing else appears in the folder.
void TestWriteFaults::readOnlyFolderTakesTheWrite()
{
    QFETCH(Writer, writer);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString place = root.filePath(QStringLiteral("place"));
    QVERIFY(QDir().mkpath(place));
    const Grid first = corridor({1, 1}, {3, 1});
    QVERIFY(writeAll(place + QStringLiteral("/Level1"), levelFileBytes(first, QStringLiteral("Первый"))
                                                            + toCp1251(QStringLiteral("9,59,9,\"Старый\"\r\n"))));
    QVERIFY(writeAll(place + QStringLiteral("/Level2"), levelFileBytes(corridor({5, 5}, {9, 9}), QStringLiteral("Второй"))));
    QVERIFY(writeAll(place + QStringLiteral("/LastPlayerName.txt"), toCp1251(QStringLiteral("\"Старый\"\r\n"))));
    const QString target = place + (writer == Writer::LevelRewrite ? QStringLiteral("/Level1")
                                    : writer == Writer::NameFile   ? QStringLiteral("/LastPlayerName.txt")
                                                                   : QStringLiteral("/Level2"));
    const QStringList before = entries(place);
    const QByteArray placeName = QFile::encodeName(place);
    QVERIFY(::chmod(placeName.constData(), 0555) == 0);
    auto writable = qScopeGuard([&] { ::chmod(placeName.constData(), 0755); });

    ScriptedPrompts prompts;
    QByteArray expected;
    if (writer == Writer::EditorSave) {
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("work")));
        EditorWindow editor(prompts, QDir(root.filePath(QStringLiteral("work"))));
        editor.Form_Load();
        prompts.fileAnswers = {FileChoice{false, target}};
        editor.findChild<QPushButton *>(QStringLiteral("Save"))->click();
        expected = levelFileBytes(editor.board().Cells, editor.findChild<QLineEdit *>(QStringLiteral("txtVal"))->text());
        QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("Label2"))->text(), target);
        QCOMPARE(prompts.messageTexts(), QStringList());
    } else {
        prompts.inputAnswers = {QStringLiteral("Новый")};
        GameWindow game(prompts, QDir(place));
        game.Form_Load();
        prompts.calls.clear();
        if (writer == Writer::LevelRewrite) {
            QWidget *keys = game.findChild<QWidget *>(QStringLiteral("Picture1"));
            QTest::keyClick(keys, Qt::Key_Right);
            for (int tick = 0; tick < 7; ++tick)
                game.Timer2_Timer();
            QTest::keyClick(keys, Qt::Key_Right);
            const LevelRecord record{RunTime{0, 0, 7}, QStringLiteral("Новый")};
            expected = levelFileBytes(first, QStringLiteral("Первый"), &record);
            QCOMPARE(prompts.messageTexts(),
                     QStringList({QStringLiteral("РЕКОРД!"), QStringLiteral("Уровень пройден! Твоё время: 0:0:7")}));
        } else {
            game.show();
            QVERIFY(game.close());
            expected = toCp1251(QStringLiteral("\"Новый\"\r\n"));
            QCOMPARE(prompts.messageTexts(), QStringList());
        }
    }
    writable.dismiss();
    ::chmod(placeName.constData(), 0755);

    QCOMPARE(readAll(target), expected);
    QCOMPARE(entries(place), before);
}

QTEST_MAIN(TestWriteFaults)
#include "test_write_faults.moc"
