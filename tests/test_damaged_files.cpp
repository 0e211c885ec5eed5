// SPDX-License-Identifier: MIT
// Damaged level files and names that are no plain files, fed to the game's level loading and the editor's
// load: the box each program shows, the board each leaves, and that neither hangs nor eats memory.
#include "cp1251.h"
#include "editorwindow.h"
#include "gamewindow.h"
#include "levelfile.h"
#include "fieldreader.h"
#include "scriptedprompts.h"
#include "widgetprompts.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace brumlo;

namespace {

const QString GameLoadError = QStringLiteral("Ошибка при открытии файла уровня");
const QString LastLevelMessage = QStringLiteral(
    "Это был последний. Для смены уровня можно использовать клавиши '<' и '>', а также кнопку "
    "'Выбор уровня'. Свои уровни можно нарисовать в прилагающейся утилите 'Brumlo Level Editor'.");
const QString EditorLoadFailure =
    QStringLiteral("Произошла ошибка, возможно, файл для более поздней и неподдерживаемой версии. Описание:\r\n");
const QString EditorCaptionPrefix = QStringLiteral("Brumlo - Редактор уровней: ");

// The board of the damaged fixtures: walled ring, a scatter of walls from two residues, start at (2, 2),
// finish at (16, 16). Files that read whole must give exactly this board.
Grid fixtureGrid()
{
    Grid grid;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            qint16 code = CellPath;
            if (x == 0 || y == 0 || x == BoardSize - 1 || y == BoardSize - 1)
                code = CellWall;
            else if ((x * 7 + y * 3) % 11 == 0)
                code = CellWhiteWall;
            else if ((x + y * 5) % 13 == 0)
                code = CellConcrete;
            else if ((x * y) % 17 == 5)
                code = CellWall;
            grid.set(x, y, code);
        }
    }
    grid.set(2, 2, CellStart);
    grid.set(16, 16, CellFinish);
    return grid;
}

// The board the game shows before the damaged level: open floor, start (1, 1), finish (17, 17).
Grid firstLevelGrid()
{
    Board board;
    initialiseBoard(board);
    board.Cells.set(1, 1, CellStart);
    board.Cells.set(17, 17, CellFinish);
    return board.Cells;
}

Grid initialGrid()
{
    Board board;
    initialiseBoard(board);
    return board.Cells;
}

// The big files are written a block at a time so that the test itself never holds them.
bool writeRepeated(const QString &path, const QByteArray &head, const QByteArray &block, qint64 total,
                   const QByteArray &tail = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head) != head.size())
        return false;
    for (qint64 written = 0; written < total; written += block.size()) {
        if (file.write(block) != block.size())
            return false;
    }
    return file.write(tail) == tail.size();
}

QByteArray gridLines(const Grid &grid)
{
    QByteArray bytes;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y)
            bytes += QByteArray::number(grid.at(x, y)) + "\r\n";
    }
    return bytes;
}

// Resident memory of this process in kB, from /proc/self/status.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// How far the resident memory rose while work ran, in kB: the peak when the kernel lets the peak be reset
// (so a buffer freed before the end still counts), otherwise the rise that is left afterwards.
template<typename Work>
qint64 residentGrowthKb(Work work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    work();
    return (peakReset ? statusKb("VmHWM:") : statusKb("VmRSS:")) - before;
}

constexpr qint64 MemoryAllowanceKb = 20 * 1024;

// A case that does not end within the limit stops the whole test with its name, rather than waiting for
// the suite's timeout: a FIFO opened for reading would block, an endless device read to its end would loop.
class Watchdog
{
public:
    explicit Watchdog(QByteArray what, std::chrono::seconds limit = std::chrono::seconds(20))
        : m_what(std::move(what))
        , m_thread([this, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; }))
                qFatal("%s did not finish within %lld s", m_what.constData(), qlonglong(limit.count()));
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    QByteArray m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

enum class Special { Directory, Fifo, EndlessDevice };

bool makeSpecial(const QString &path, Special kind)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Special::Directory: return ::mkdir(name.constData(), 0755) == 0;
    case Special::Fifo: return ::mkfifo(name.constData(), 0644) == 0;
    case Special::EndlessDevice: return ::symlink("/dev/zero", name.constData()) == 0;
    }
    return false;
}

// Still the same thing it was made as: nothing replaced it.
bool stillSpecial(const QString &path, Special kind)
{
    struct stat info{};
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Special::Directory: return ::lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    case Special::Fifo: return ::lstat(name.constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    case Special::EndlessDevice:
        return ::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode)
               && QFileInfo(path).symLinkTarget() == QStringLiteral("/dev/zero");
    }
    return false;
}

struct Game
{
    explicit Game(const QString &folder)
        : window(prompts, QDir(folder))
    {
        prompts.inputAnswers = {QStringLiteral("Вася")};
        window.Form_Load();
    }

    template<typename T = QWidget>
    T *child(const char *name) const { return window.findChild<T *>(QLatin1String(name)); }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    QPoint avatar() const { return {child<QScrollBar>("HScroll1")->value(), child<QScrollBar>("VScroll1")->value()}; }
    void key(Qt::Key key) const { QTest::keyClick(child("Picture1"), key); }

    // Everything the player sees of the current level.
    struct Shown
    {
        Grid cells;
        QString caption, level, holder, record, clock;
        QPoint avatar;
        bool operator==(const Shown &) const = default;
    };
    Shown shown() const
    {
        return {window.session().board().Cells, window.windowTitle(), text("Label2"), text("Label4"), text("Label5"),
                text("Label1"), avatar()};
    }

    ScriptedPrompts prompts;
    GameWindow window;
};

struct Editor
{
    explicit Editor(const QString &folder)
        : window(prompts, QDir(folder))
    {
        window.Form_Load();
        // A drawing in progress, so that a load that takes anything over shows it.
        QWidget *field = window.findChild<QWidget *>(QStringLiteral("Picture1"));
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_2})
            QTest::keyClick(field, key);
        window.findChild<QPushButton *>(QStringLiteral("Zabor"))->click();
        title()->setText(QStringLiteral("Набросок"));
    }

    QLineEdit *title() const { return window.findChild<QLineEdit *>(QStringLiteral("txtVal")); }
    void load(const QString &path)
    {
        prompts.fileAnswers.append(FileChoice{false, path});
        window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    }
    void save(const QString &path)
    {
        prompts.fileAnswers.append(FileChoice{false, path});
        window.findChild<QPushButton *>(QStringLiteral("Save"))->click();
    }

    struct Shown
    {
        Grid cells;
        QString title, caption, path;
        QImage surface;
        bool operator==(const Shown &) const = default;
    };
    Shown shown() const
    {
        return {window.board().Cells, title()->text(), window.windowTitle(),
                window.findChild<QLabel *>(QStringLiteral("Label2"))->text(), window.boardSurface()};
    }

    ScriptedPrompts prompts;
    EditorWindow window;
};

} // namespace

Q_DECLARE_METATYPE(Special)

class TestDamagedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void damagedLevel_data();
    void damagedLevel();
    void notPlainFile_data();
    void notPlainFile();
    void longestTextsReadBackWhole();

private:
    QString damagedFile(const QString &name);

    QTemporaryDir m_big; // the big files, made once and linked into each case's folder
};

void TestDamagedFiles::initTestCase()
{
    QVERIFY(m_big.isValid());
    const QByteArray level = gridLines(fixtureGrid()) + toCp1251(QStringLiteral("\"Тест\"\r\n")) + "4,12,1,\"Ann\"\r\n";
    QByteArray digits;
    for (int i = 0; i < 6000; ++i)
        digits += QByteArray::number(1000000 + i) + (i % 10 == 9 ? "\r\n" : ",");
    // A whole level, then 50 MB of numbers that nothing needs to read.
    QVERIFY(writeRepeated(m_big.filePath(QStringLiteral("tail-50MB")), level, digits, 50LL << 20));
    // A first grid value of 10 MB of digits with no separator anywhere.
    QVERIFY(writeRepeated(m_big.filePath(QStringLiteral("field-10MB")), {}, QByteArray(64 * 1024, '7'), 10LL << 20));
    // A whole grid, then a title of 10 MB with no quote and no separator.
    QVERIFY(writeRepeated(m_big.filePath(QStringLiteral("title-10MB")), gridLines(fixtureGrid()),
                          QByteArray(64 * 1024, 'x'), 10LL << 20));
}

// The small files are fixtures (they also seed the level reader's fuzz corpus); the big ones are made here.
QString TestDamagedFiles::damagedFile(const QString &name)
{
    if (QFileInfo::exists(m_big.filePath(name)))
        return m_big.filePath(name);
    return QFINDTESTDATA(QStringLiteral("fixtures/damaged/") + name);
}

void TestDamagedFiles::damagedLevel_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("gameLoads");   // the game takes the board over; otherwise its error box
    QTest::addColumn<QString>("title");    // the title read; null when the title line does not read
    QTest::addColumn<QString>("record");   // Label5 after a game load
    QTest::addColumn<QString>("holder");   // Label4 after a game load
    QTest::addColumn<int>("editorError");  // the failure the editor's box describes; 0 when it loads
    QTest::addColumn<bool>("big");         // resident memory must not follow the file's size

    const QString none;
    const QString test = QStringLiteral("Тест");
    // Only a separator or a quote ends an unquoted title; control bytes and Windows-1251 letters stay in it.
    const QString garbage = fromCp1251(QByteArray("@#$%^&*()\x01\x7f\x80\x9f\xc0\xff"));

    using namespace FileErrorNumber;
    QTest::newRow("empty file") << "empty" << false << none << "" << "" << InputPastEnd << false;
    QTest::newRow("only a title") << "only-title" << false << none << "" << "" << TypeMismatch << false;
    QTest::newRow("361 values then garbage")
        << "grid-then-garbage" << true << garbage << "0:0:0" << "" << None << false;
    QTest::newRow("a value of 99999 at line 100") << "value-99999" << false << none << "" << "" << Overflow << false;
    QTest::newRow("NUL bytes at line 200") << "nul-bytes" << false << none << "" << "" << TypeMismatch << false;
    // 2048 bytes drawn with a fixed seed; the first field already fails.
    QTest::newRow("random binary bytes") << "random-binary" << false << none << "" << "" << TypeMismatch << false;
    QTest::newRow("lines ended by CR alone") << "cr-only" << true << test << "1:12:4" << "Ann" << None << false;
    QTest::newRow("lines ended by LF alone") << "lf-only" << true << test << "1:12:4" << "Ann" << None << false;
    QTest::newRow("title quote never closes")
        << "title-quote-unclosed" << true << none << "0:0:0" << "" << InputPastEnd << false;
    // The three times were read before the holder failed: they stay, the holder stays empty.
    QTest::newRow("holder quote never closes")
        << "holder-quote-unclosed" << true << test << "1:12:4" << "" << None << false;
    QTest::newRow("first value of 5000 digits") << "field-too-long" << false << none << "" << "" << FieldTooLong
                                                << false;
    QTest::newRow("level followed by 50 MB") << "tail-50MB" << true << test << "1:12:4" << "Ann" << None << true;
    QTest::newRow("first value of 10 MB, no separator")
        << "field-10MB" << false << none << "" << "" << FieldTooLong << true;
    QTest::newRow("title of 10 MB, no separator")
        << "title-10MB" << true << none << "0:0:0" << "" << FieldTooLong << true;
}

void TestDamagedFiles::damagedLevel()
{
    QFETCH(QString, file);
    QFETCH(bool, gameLoads);
    QFETCH(QString, title);
    QFETCH(QString, record);
    QFETCH(QString, holder);
    QFETCH(int, editorError);
    QFETCH(bool, big);

    const QString source = damagedFile(file);
    QVERIFY2(QFileInfo(source).isFile(), qPrintable(source));
    // The big files are linked, not copied, into each folder.
    const auto placeAs = [&](const QTemporaryDir &dir, const QString &name) {
        if (!big)
            return QFile::copy(source, dir.filePath(name));
        return ::link(QFile::encodeName(source).constData(), QFile::encodeName(dir.filePath(name)).constData()) == 0;
    };
    const Watchdog watchdog("loading " + file.toUtf8());

    // The game reaches it as level 2 with ">" from a sound level 1.
    {
        QTemporaryDir dir;
        QVERIFY(writeAll(dir.filePath(QStringLiteral("Level1")),
                         levelFileBytes(firstLevelGrid(), QStringLiteral("Первый"))
                             + toCp1251(QStringLiteral("9,59,9,\"Прежний\"\r\n"))));
        QVERIFY(placeAs(dir, QStringLiteral("Level2")));
        Game game(dir.path());
        QCOMPARE(game.window.session().LevelCount, qint16(2));
        game.prompts.calls.clear();
        const Game::Shown before = game.shown();

        const qint64 grownKb = residentGrowthKb([&] { game.key(Qt::Key_Period); });

        if (gameLoads) {
            QCOMPARE(game.prompts.messageTexts(), QStringList());
            QCOMPARE(game.window.session().board().Cells, fixtureGrid());
            QCOMPARE(game.window.windowTitle(),
                     title.isNull() ? before.caption : QStringLiteral("Brumlo - ") + title);
            QCOMPARE(game.text("Label2"), QStringLiteral("Уровень 2"));
            QCOMPARE(game.text("Label5"), record);
            QCOMPARE(game.text("Label4"), holder);
            QCOMPARE(game.avatar(), QPoint(2, 2));
        } else {
            const QList<PromptCall> boxes = game.prompts.ofKind(PromptCall::Message);
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, GameLoadError);
            QCOMPARE(boxes[0].title, QStringLiteral("Крит :("));
            QCOMPARE(boxes[0].style, int(MessageStyle::Critical));
            QCOMPARE(game.shown(), before);
        }
        if (big)
            QVERIFY2(grownKb < MemoryAllowanceKb, qPrintable(QStringLiteral("grew by %1 kB").arg(grownKb)));
    }

    // As level 1 the game meets it at start-up, over the initialised board, and starts all the same.
    {
        QTemporaryDir dir;
        QVERIFY(placeAs(dir, QStringLiteral("Level1")));
        Game game(dir.path());
        QCOMPARE(game.window.session().board().Cells, gameLoads ? fixtureGrid() : initialGrid());
        QCOMPARE(game.prompts.messageTexts(), gameLoads ? QStringList() : QStringList{GameLoadError});
        QCOMPARE(game.prompts.calls.last().kind, PromptCall::Input); // the nickname is still asked for
        QCOMPARE(game.window.windowTitle(),
                 gameLoads && !title.isNull() ? QStringLiteral("Brumlo - ") + title : QStringLiteral("Брумло"));
        QCOMPARE(game.window.session().LevelCount, qint16(1));
    }

    // The editor is given it in its open dialog, over a drawing in progress.
    {
        QTemporaryDir dir;
        Editor editor(dir.path());
        const Editor::Shown before = editor.shown();

        const qint64 grownKb = residentGrowthKb([&] { editor.load(source); });

        if (editorError == FileErrorNumber::None) {
            QCOMPARE(editor.prompts.messageTexts(), QStringList());
            QCOMPARE(editor.window.board().Cells, fixtureGrid());
            QCOMPARE(editor.title()->text(), title);
            QCOMPARE(editor.window.windowTitle(), EditorCaptionPrefix + title);
            QCOMPARE(editor.shown().path, source);
        } else {
            const QList<PromptCall> boxes = editor.prompts.ofKind(PromptCall::Message);
            QCOMPARE(boxes.size(), 1);
            const QString expected = EditorLoadFailure + FileError::make(editorError).description;
            QVERIFY2(boxes[0].text.startsWith(expected), qPrintable(boxes[0].text));
            QCOMPARE(boxes[0].title, QString());
            QCOMPARE(boxes[0].style, int(MessageStyle::Plain));
            QCOMPARE(editor.shown(), before);
        }
        QCOMPARE(editor.prompts.ofKind(PromptCall::FileDialog).size(), 1);
        if (big)
            QVERIFY2(grownKb < MemoryAllowanceKb, qPrintable(QStringLiteral("grew by %1 kB").arg(grownKb)));
    }
}

void TestDamagedFiles::notPlainFile_data()
{
    QTest::addColumn<Special>("kind");

    QTest::newRow("a directory") << Special::Directory;
    QTest::newRow("a FIFO") << Special::Fifo;
    QTest::newRow("a link to /dev/zero") << Special::EndlessDevice;
}

void TestDamagedFiles::notPlainFile()
{
    QFETCH(Special, kind);
    const QString pathAccess = FileError::make(FileErrorNumber::PathAccess).description;
    const Watchdog watchdog(QByteArray("Level2 as ") + QTest::currentDataTag());

    // Level1, Level2 not a plain file, Level3: both programs count Level1 only.
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level1")), levelFileBytes(firstLevelGrid(), QStringLiteral("Первый"))));
    QVERIFY(makeSpecial(dir.filePath(QStringLiteral("Level2")), kind));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level3")), levelFileBytes(fixtureGrid(), QStringLiteral("Третий"))));

    {
        Game game(dir.path());
        QCOMPARE(game.window.session().LevelCount, qint16(1));
        QCOMPARE(game.text("Label10"), QStringLiteral("Всего уровней: 1"));
        game.prompts.calls.clear();

        // Asked for level 2 (as completing level 1 would): no such level, so the fall-back reloads level 1.
        game.window.session().LevelIndex = 2;
        game.window.LoadLevel(2);
        const QList<PromptCall> boxes = game.prompts.ofKind(PromptCall::Message);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, LastLevelMessage);
        QCOMPARE(boxes[0].title, QStringLiteral("That's all"));
        QCOMPARE(boxes[0].style, int(MessageStyle::Exclamation));
        QCOMPARE(game.window.session().LevelIndex, qint16(1));
        QCOMPARE(game.text("Label2"), QStringLiteral("Уровень 1"));
        QCOMPARE(game.window.session().board().Cells, firstLevelGrid());
    }

    // The editor's probing meets it before any dialog: each command ends with its own box.
    {
        Editor editor(dir.path());
        const Editor::Shown before = editor.shown();
        editor.window.findChild<QPushButton *>(QStringLiteral("Save"))->click();
        editor.window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();

        QCOMPARE(editor.prompts.ofKind(PromptCall::FileDialog).size(), 0);
        const QList<PromptCall> boxes = editor.prompts.ofKind(PromptCall::Message);
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Ашипко номер 75 :(((( Ругаецо так: ") + pathAccess),
                 qPrintable(boxes[0].text));
        QCOMPARE(boxes[0].title, QStringLiteral("Чорт падери"));
        QVERIFY2(boxes[1].text.startsWith(EditorLoadFailure + pathAccess), qPrintable(boxes[1].text));
        QCOMPARE(editor.window.levelCount(), qint16(1));
        QCOMPARE(editor.shown(), before);
    }

    // Chosen in the dialogs, from an empty working folder: refused, and left as it was.
    {
        QTemporaryDir work;
        Editor editor(work.path());
        const Editor::Shown before = editor.shown();
        const QString chosen = dir.filePath(QStringLiteral("Level2"));
        editor.load(chosen);
        editor.save(chosen);

        const QList<PromptCall> boxes = editor.prompts.ofKind(PromptCall::Message);
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].text.startsWith(EditorLoadFailure + pathAccess), qPrintable(boxes[0].text));
        QVERIFY2(boxes[1].text.startsWith(QStringLiteral("Ашипко номер 75 :(((( Ругаецо так: ")),
                 qPrintable(boxes[1].text));
        QCOMPARE(editor.shown(), before);
        QVERIFY(stillSpecial(chosen, kind));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Level1"), QStringLiteral("Level2"), QStringLiteral("Level3")}));
    }
}

// The longest text either program lets a person enter (the name box, the title box) is read back whole from
// the name file and from a level file, by the game and by the editor.
void TestDamagedFiles::longestTextsReadBackWhole()
{
    int nameBoxLimit = -1;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            nameBoxLimit = dialog->findChild<QLineEdit *>()->maxLength();
            dialog->accept();
        }
    });
    WidgetPrompts real(QStringLiteral("Brumlo"));
    real.askText(QStringLiteral("Введи своё имя"), QStringLiteral("Без имени никак"), QString());
    QVERIFY(nameBoxLimit > 0);
    QVERIFY(nameBoxLimit <= FieldReader::MaxTextBytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Board board;
    initialiseBoard(board);
    board.Cells.set(17, 17, CellPath);
    board.Cells.set(2, 1, CellFinish);
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level1")), levelFileBytes(board.Cells, QStringLiteral("Первый"))));

    const QString name(nameBoxLimit, QChar(0x0416));
    {
        ScriptedPrompts prompts;
        prompts.inputAnswers = {name};
        GameWindow game(prompts, QDir(dir.path()));
        game.Form_Load();
        game.session().setClock(RunTime{0, 4, 0});
        QTest::keyClick(game.findChild<QWidget *>(QStringLiteral("Picture1")), Qt::Key_Right);
        game.Form_Unload();
    }
    {
        ScriptedPrompts prompts;
        GameWindow game(prompts, QDir(dir.path()));
        game.Form_Load();
        QCOMPARE(prompts.ofKind(PromptCall::Input).value(0).defaultText, name);
        QCOMPARE(game.session().player().RecordHolder, name);
        QCOMPARE(game.findChild<QLabel *>(QStringLiteral("Label5"))->text(), QStringLiteral("0:4:0"));
    }

    Editor editor(dir.path());
    QVERIFY(editor.title()->maxLength() <= FieldReader::MaxTextBytes);
    const QString title(editor.title()->maxLength(), QChar(0x0416));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level2")), levelFileBytes(board.Cells, title)));
    editor.load(dir.filePath(QStringLiteral("Level2")));
    QCOMPARE(editor.title()->text(), title);
    editor.save(dir.filePath(QStringLiteral("Level3")));
    editor.load(dir.filePath(QStringLiteral("Level3")));
    QCOMPARE(editor.title()->text(), title);
    QCOMPARE(editor.prompts.messageTexts(), QStringList());
}

QTEST_MAIN(TestDamagedFiles)
#include "test_damaged_files.moc"
