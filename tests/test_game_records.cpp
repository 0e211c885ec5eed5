// SPDX-License-Identifier: MIT
// The run clock and the records: tick arithmetic, the "РЕКОРД!" box and the rewritten level file.
#include "levelfolder.h"
#include "runclock.h"
#include "asplayer.h"
#include "filelock.h"
#include <QLockFile>
#include "test_game_support.h"

using namespace brumlo;

Q_DECLARE_METATYPE(brumlo::RunTime)

namespace {

QByteArray recordLine(const QString &line)
{
    return toCp1251(line) + "\r\n";
}

enum class Reach { Completion, NextKey, PreviousKey, Choice, Nothing };

// Every file of the folder with its bytes; a link shows as the path it points to.
QMap<QString, QByteArray> folderBytes(const GameStand &stand)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &entry :
         QDir(stand.dir.path()).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(entry.fileName(), entry.isSymLink() ? entry.symLinkTarget().toUtf8() : stand.readFile(entry.fileName()));
    return files;
}

} // namespace

Q_DECLARE_METATYPE(Reach)

class TestGameRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tick_data();
    void tick();
    void clockLabelFollowsTicks();
    void runAgainstRecord_data();
    void runAgainstRecord();
    void unwritableLevelKeepsItsBytes_data();
    void unwritableLevelKeepsItsBytes();
    void failedLoadWritesNothing_data();
    void failedLoadWritesNothing();
    void fileChangedSinceLoad_data();
    void fileChangedSinceLoad();
    void twoGamesTellWhatWasKept();
    void nextKeyPassesDamagedLevel();
    void levelWithoutTitleGetsNoOtherTitle();
    void marginShownAfterTheBoxes_data();
    void marginShownAfterTheBoxes();
};

void TestGameRecords::tick_data()
{
    QTest::addColumn<RunTime>("before");
    QTest::addColumn<RunTime>("after");

    QTest::newRow("a tenth") << RunTime{0, 0, 0} << RunTime{0, 0, 1};
    QTest::newRow("tenths carry") << RunTime{0, 5, 9} << RunTime{0, 6, 0};
    QTest::newRow("seconds carry") << RunTime{0, 59, 9} << RunTime{1, 0, 0};
    QTest::newRow("last tenth before the top") << RunTime{32767, 59, 8} << RunTime{32767, 59, 9};
    QTest::newRow("stops at the top") << RunTime{32767, 59, 9} << RunTime{32767, 59, 9};
}

void TestGameRecords::tick()
{
    QFETCH(RunTime, before);
    QFETCH(RunTime, after);

    QCOMPARE(tickClock(before), after);
}

void TestGameRecords::clockLabelFollowsTicks()
{
    GameStand stand;
    stand.writeLevel(1, Layout{});
    GameWindow &window = stand.start();
    window.session().setClock(RunTime{0, 59, 8});

    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        window.Timer2_Timer();
        shown.append(stand.text("Label1"));
    }
    QCOMPARE(shown, QStringList({"0:59:9", "1:0:0", "1:0:1"}));
}

void TestGameRecords::runAgainstRecord_data()
{
    QTest::addColumn<QString>("stored");   // record line of the level file; empty: saved by the editor
    QTest::addColumn<RunTime>("run");
    QTest::addColumn<QString>("player");
    QTest::addColumn<bool>("recordBox");
    QTest::addColumn<QString>("written"); // record line of the rewritten file

    QTest::newRow("equal") << "4,12,1,\"Ann\"" << RunTime{1, 12, 4} << "Вася" << false << "4,12,1,\"Ann\"";
    QTest::newRow("a tenth faster") << "4,12,1,\"Ann\"" << RunTime{1, 12, 3} << "Вася" << true
                                    << "3,12,1,\"Вася\"";
    QTest::newRow("slower") << "4,12,1,\"Ann\"" << RunTime{2, 0, 0} << "Вася" << false << "4,12,1,\"Ann\"";
    QTest::newRow("no record line") << "" << RunTime{0, 7, 3} << "Вася" << false << "3,7,0,\"Вася\"";
    QTest::newRow("record 0:0:0") << "0,0,0,\"Old\"" << RunTime{5, 0, 0} << "Вася" << false
                                  << "0,0,5,\"Вася\"";
    QTest::newRow("minutes first") << "0,0,1,\"Ann\"" << RunTime{0, 59, 9} << "Вася" << true
                                   << "9,59,0,\"Вася\"";
    QTest::newRow("run of 0:0:0") << "4,12,1,\"Ann\"" << RunTime{0, 0, 0} << "Вася" << true
                                  << "0,0,0,\"Вася\"";
    QTest::newRow("nameless player") << "" << RunTime{0, 1, 0} << "" << false << "0,1,0,\"\"";
}

void TestGameRecords::runAgainstRecord()
{
    QFETCH(QString, stored);
    QFETCH(RunTime, run);
    QFETCH(QString, player);
    QFETCH(bool, recordBox);
    QFETCH(QString, written);

    GameStand stand;
    const QByteArray saved = GAME_FIXTURE("editor-saved");
    stand.writeFile(QStringLiteral("Level1"), stored.isEmpty() ? saved : saved + recordLine(stored));
    stand.writeLevel(2, Layout{});
    GameWindow &window = stand.start(player);
    window.session().setClock(run);

    stand.key(Qt::Key_Right);

    QStringList expected;
    if (recordBox)
        expected.append(QStringLiteral("РЕКОРД!"));
    expected.append(QStringLiteral("Уровень пройден! Твоё время: ") + timeText(run));
    QCOMPARE(stand.prompts.messageTexts(), expected);
    if (recordBox) {
        QCOMPARE(stand.prompts.ofKind(PromptCall::Message)[0].style, int(MessageStyle::Plain));
        QCOMPARE(stand.prompts.ofKind(PromptCall::Message)[0].title, QString());
    }
    QCOMPARE(stand.prompts.calls.first().kind, PromptCall::Beep);
    QCOMPARE(stand.readFile("Level1"), saved + recordLine(written));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 2"));
}

void TestGameRecords::unwritableLevelKeepsItsBytes_data()
{
    QTest::addColumn<bool>("folderToo");

    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only folder") << true;
}

void TestGameRecords::unwritableLevelKeepsItsBytes()
{
    QFETCH(bool, folderToo);

    GameStand stand;
    const QByteArray original = GAME_FIXTURE("with-record");
    stand.writeFile(QStringLiteral("Level1"), original);
    stand.writeLevel(2, Layout{{5, 5}, {9, 9}}, QStringLiteral("Второй"));
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    AsPlayer player(stand.dir.path());
    if (!player.ok())
        QSKIP(player.whyNot());
    QFile::setPermissions(stand.path("Level1"), readOnly);
    const QFileDevice::Permissions folderPermissions = QFile::permissions(stand.dir.path());
    if (folderToo)
        QFile::setPermissions(stand.dir.path(), readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    GameWindow &window = stand.start();

    stand.key(Qt::Key_Right); // a run of 0:0:0 beats the stored 1:12:4
    QFile::setPermissions(stand.dir.path(), folderPermissions);

    const QList<PromptCall> messages = stand.prompts.ofKind(PromptCall::Message);
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[0].text, QStringLiteral("РЕКОРД!"));
    QVERIFY(messages[1].text.contains(QStringLiteral("Level1")));
    QCOMPARE(messages[1].style, int(MessageStyle::Exclamation));
    QCOMPARE(messages[2].title, QStringLiteral("You Win!"));
    QCOMPARE(stand.readFile("Level1"), original);
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 2"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Второй"));
    QCOMPARE(stand.avatar(), QPoint(5, 5));
}

void TestGameRecords::failedLoadWritesNothing_data()
{
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<int>("damaged");      // the level that fails to load
    QTest::addColumn<QByteArray>("bytes"); // its content; empty: a link to a file that is no level

    const QByteArray good = levelFileBytes(Layout{}.grid(), QStringLiteral("Хороший"));
    QByteArray fraction = good;
    fraction.replace(fraction.indexOf("0\r\n", 100), 3, "1.5\r\n");
    const QByteArray byteOrderMark = "\xEF\xBB\xBF" + good;

    QTest::newRow("a value 1.5, by completing level 1") << Reach::Completion << 2 << fraction;
    QTest::newRow("a byte-order mark, by completing level 1") << Reach::Completion << 2 << byteOrderMark;
    QTest::newRow("a value 1.5, by \">\"") << Reach::NextKey << 2 << fraction;
    QTest::newRow("a value 1.5, by \"<\"") << Reach::PreviousKey << 3 << fraction;
    QTest::newRow("a byte-order mark, by \"ok\"") << Reach::Choice << 3 << byteOrderMark;
    QTest::newRow("a link to a text file, by \"<\"") << Reach::PreviousKey << 3 << QByteArray();
    QTest::newRow("no level at all") << Reach::Nothing << 0 << QByteArray();
}

// After a level failed to load, level 1's board stays on screen while the level number moves on to the failed
// level: finishing that board again writes nothing (it is not the failed level's), neither level 1, nor the
// failed level, nor a Level0, and the game goes on past the damaged level.
void TestGameRecords::failedLoadWritesNothing()
{
    QFETCH(Reach, reach);
    QFETCH(int, damaged);
    QFETCH(QByteArray, bytes);

    GameStand stand;
    QTemporaryDir elsewhere;
    const QString unrelated = elsewhere.filePath(QStringLiteral("notes.txt"));
    const Layout first{{1, 1}, {2, 1}};
    if (reach != Reach::Nothing) {
        stand.writeLevel(1, first, QStringLiteral("Первый"));
        for (int n = 2; n <= 3; ++n) {
            if (n != damaged)
                stand.writeLevel(n, Layout{{5, 5}, {9, 9}}, QStringLiteral("Хороший"));
            else if (!bytes.isEmpty())
                stand.writeFile(levelFileName(n), bytes);
        }
        if (bytes.isEmpty()) {
            QFile notes(unrelated);
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("shopping: bread, milk\n");
            notes.close();
            QVERIFY(QFile::link(unrelated, stand.path(levelFileName(damaged))));
        }
    }
    GameWindow &window = stand.start();
    QMap<QString, QByteArray> expected = folderBytes(stand);

    switch (reach) {
    case Reach::Completion:
        window.session().setClock(RunTime{0, 5, 0});
        stand.key(Qt::Key_Right); // onto the finish: level 1 is rewritten, then level 2 fails
        expected[QStringLiteral("Level1")] = stand.readFile(QStringLiteral("Level1"));
        // The record's run, kept beside the level it was set on.
        expected[QStringLiteral(".brumlo-run.Level1")] = stand.readFile(QStringLiteral(".brumlo-run.Level1"));
        break;
    case Reach::NextKey: stand.key(Qt::Key_Period); break;
    case Reach::PreviousKey: stand.key(Qt::Key_Comma); break;
    case Reach::Choice:
        window.Command3_Click();
        stand.child<QScrollBar>("Scroller")->setValue(damaged);
        window.Command4_Click();
        break;
    case Reach::Nothing: break;
    }
    QStringList boxes;
    if (reach == Reach::Completion)
        boxes.append(QStringLiteral("Уровень пройден! Твоё время: 0:5:0"));
    if (reach != Reach::Nothing)
        boxes.append(LoadErrorMessage);
    QCOMPARE(stand.prompts.messageTexts(), boxes);
    QCOMPARE(folderBytes(stand), expected);
    // Without any level, the fall-back of the start-up asked for Level0.
    QCOMPARE(window.session().LevelIndex, qint16(reach == Reach::Nothing ? 0 : damaged));
    QCOMPARE(stand.text("Label2"), reach == Reach::Nothing ? QStringLiteral("Level") : QStringLiteral("Уровень 1"));
    // The panel keeps the number the player picked there, as after "otmena".
    QCOMPARE(stand.child<QScrollBar>("Scroller")->value(), reach == Reach::Choice ? damaged : 1);

    // Off the finish (or into the wall beside the start) and onto it again, in 0:3:0.
    stand.prompts.calls.clear();
    stand.key(Qt::Key_Left);
    if (reach == Reach::Nothing) {
        for (int step = 0; step < 16; ++step)
            stand.key(Qt::Key_Down);
        for (int step = 0; step < 15; ++step)
            stand.key(Qt::Key_Right);
    }
    window.session().setClock(RunTime{0, 3, 0});
    stand.key(Qt::Key_Right);

    // Then the level after the damaged one is asked for: level 3 after a damaged level 2; after a damaged
    // last level 3 the fall-back, which meets the damaged level 3 again.
    boxes = QStringList{QStringLiteral("Уровень пройден! Твоё время: 0:3:0")};
    if (reach == Reach::Nothing)
        boxes.append(LastLevelMessage);
    else if (damaged == 3)
        boxes << LastLevelMessage << LoadErrorMessage;
    QCOMPARE(stand.prompts.messageTexts(), boxes);
    QCOMPARE(folderBytes(stand), expected);
    QCOMPARE(window.session().LevelIndex, qint16(reach == Reach::Nothing ? 0 : 3));
    if (reach != Reach::Nothing) {
        QCOMPARE(stand.text("Label2"), damaged == 2 ? QStringLiteral("Уровень 3") : QStringLiteral("Уровень 1"));
        QCOMPARE(window.windowTitle(), damaged == 2 ? QStringLiteral("Brumlo - Хороший") : QStringLiteral("Brumlo - Первый"));
    }
    if (bytes.isEmpty() && reach != Reach::Nothing) {
        QFile notes(unrelated);
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("shopping: bread, milk\n"));
    }
}

void TestGameRecords::fileChangedSinceLoad_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message"); // the box after "РЕКОРД!"; empty: none
    QTest::addColumn<bool>("recordBox");  // "РЕКОРД!" first

    const QString untouched = QStringLiteral("Результат не сохранён, файл уровня оставлен как есть.");
    QTest::newRow("a better record from another game") << "better" << "" << false;
    QTest::newRow("a new board from the editor") << "board"
        << QStringLiteral("Файл уровня Level1 изменён другой программой, пока ты проходил уровень. ") + untouched << false;
    QTest::newRow("cut short") << "short"
        << QStringLiteral("Файл уровня Level1 больше не читается целиком. ") + untouched << false;
    QTest::newRow("locked past the wait") << "locked"
        << QStringLiteral("Файл уровня Level1 занят другой программой. ") + untouched << false;
    QTest::newRow("a folder in the lock's place") << "obstacle"
        << QStringLiteral("Файл уровня Level1 занят: на месте его файла блокировки лежит папка .brumlo-lock.Level1. ")
               + untouched << false;
    QTest::newRow("removed") << "removed"
        << QStringLiteral("Файл уровня Level1 больше не найден. Результат не сохранён.") << false;
    QTest::newRow("folder removed") << "folder"
        << QStringLiteral("Папка с уровнями больше не найдена. Результат уровня Level1 не сохранён.") << false;
}

// The level file changes while the game has it loaded; finishing it then keeps what is on disk. The record
// box goes by the record on disk when the file could be read again as the level; when it cannot, nothing is
// written and no record is told.
void TestGameRecords::fileChangedSinceLoad()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(bool, recordBox);

    GameStand stand;
    const QString folder = stand.path(QStringLiteral("levels"));
    QVERIFY(QDir().mkdir(folder));
    const Layout first{{1, 1}, {2, 1}};
    const QByteArray loaded = levelFileBytes(first.grid(), QStringLiteral("Первый")) + recordLine("0,9,0,\"Аня\"");
    QByteArray onDisk = loaded;
    if (change == QLatin1String("better"))
        onDisk = levelFileBytes(first.grid(), QStringLiteral("Первый")) + recordLine("0,1,0,\"Боря\"");
    else if (change == QLatin1String("board"))
        onDisk = levelFileBytes(Layout{{1, 1}, {3, 1}}.grid(), QStringLiteral("Первый"));
    else if (change == QLatin1String("short"))
        onDisk = loaded.left(700);
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    const QString level1 = folder + QStringLiteral("/Level1");
    QVERIFY(write(level1, loaded));
    stand.prompts.inputAnswers = {QStringLiteral("Вася")};
    GameWindow window(stand.prompts, QDir(folder));
    window.Form_Load();
    window.session().lockWaitMs = 100;
    stand.prompts.calls.clear();

    QVERIFY(write(level1, onDisk));
    QLockFile lock(lockPathFor(level1));
    if (change == QLatin1String("locked")) {
        lock.setStaleLockTime(0);
        QVERIFY(lock.tryLock(0)); // a live holder, as another program would be
    } else if (change == QLatin1String("obstacle")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral(".brumlo-lock.Level1")));
        window.session().lockWaitMs = 3600 * 1000; // never waited on: the test's time limit would end it first
    } else if (change == QLatin1String("removed")) {
        QVERIFY(QFile::remove(level1));
    } else if (change == QLatin1String("folder")) {
        QVERIFY(QDir(folder).removeRecursively());
    }
    window.session().setClock(RunTime{0, 5, 0});
    QTest::keyClick(window.findChild<QWidget *>(QStringLiteral("Picture1")), Qt::Key_Right);
    lock.unlock();

    QList<PromptCall> boxes = stand.prompts.ofKind(PromptCall::Message);
    if (recordBox)
        QCOMPARE(boxes.takeFirst().text, QStringLiteral("РЕКОРД!"));
    QVERIFY(boxes.size() >= 2);
    QVERIFY(boxes[0].text != QStringLiteral("РЕКОРД!"));
    if (message.isEmpty()) {
        QVERIFY(boxes[0].text.startsWith(QStringLiteral("Уровень пройден!")));
    } else {
        QVERIFY2(boxes[0].text.startsWith(message), qPrintable(boxes[0].text));
        QCOMPARE(boxes[0].style, int(MessageStyle::Exclamation));
    }
    if (change == QLatin1String("removed") || change == QLatin1String("folder"))
        QVERIFY(!QFileInfo::exists(level1));
    else
        QCOMPARE(stand.readFile(QStringLiteral("levels/Level1")), onDisk);
}

// Two games on one folder load the same level; the faster finishes first. The slower one, though it beats
// the record it loaded, is not told «РЕКОРД!»: the file keeps the faster run, and the box says what was kept.
void TestGameRecords::twoGamesTellWhatWasKept()
{
    GameStand stand;
    stand.writeLevel(1, Layout{{1, 1}, {2, 1}}, QStringLiteral("Первый"), "0,5,0,\"Старый\"");
    stand.writeLevel(2, Layout{{5, 5}, {9, 9}}, QStringLiteral("Второй"));
    GameWindow &a = stand.start(QStringLiteral("А"));
    ScriptedPrompts otherPrompts;
    otherPrompts.inputAnswers = {QStringLiteral("Б")};
    GameWindow b(otherPrompts, QDir(stand.dir.path()));
    b.Form_Load();
    otherPrompts.calls.clear();

    a.session().setClock(RunTime{0, 0, 4});
    stand.key(Qt::Key_Right);
    b.session().setClock(RunTime{0, 1, 6});
    QTest::keyClick(b.findChild<QWidget *>(QStringLiteral("Picture1")), Qt::Key_Right);

    QCOMPARE(stand.prompts.messageTexts(),
             (QStringList{QStringLiteral("РЕКОРД!"), QStringLiteral("Уровень пройден! Твоё время: 0:0:4")}));
    QCOMPARE(otherPrompts.messageTexts(), QStringList{QStringLiteral("Уровень пройден! Твоё время: 0:1:6")});
    QCOMPARE(stand.readFile(QStringLiteral("Level1")),
             levelFileBytes(Layout{{1, 1}, {2, 1}}.grid(), QStringLiteral("Первый")) + recordLine("4,0,0,\"А\""));
}

// ">" onto a damaged level shows the load error and leaves its board as it was; the next ">" moves on past
// it, and the level after is played as usual.
void TestGameRecords::nextKeyPassesDamagedLevel()
{
    GameStand stand;
    stand.writeLevel(1, Layout{{1, 1}, {2, 1}}, QStringLiteral("Первый"));
    const QByteArray damaged = levelFileBytes(Layout{}.grid(), QStringLiteral("Сломанный")).left(500);
    stand.writeFile(QStringLiteral("Level2"), damaged);
    stand.writeLevel(3, Layout{{5, 5}, {6, 5}}, QStringLiteral("Третий"));
    GameWindow &window = stand.start();

    stand.key(Qt::Key_Period);
    QCOMPARE(stand.prompts.messageTexts(), QStringList{LoadErrorMessage});
    QCOMPARE(window.session().LevelIndex, qint16(2));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Первый"));

    stand.key(Qt::Key_Period);
    QCOMPARE(stand.prompts.messageTexts(), QStringList{LoadErrorMessage});
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 3"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Третий"));
    QCOMPARE(stand.avatar(), QPoint(5, 5));
    QCOMPARE(stand.child<QScrollBar>("Scroller")->value(), 3);

    // Level 3 is played and rewritten as usual; the damaged level 2 is never written.
    window.session().setClock(RunTime{0, 2, 0});
    stand.key(Qt::Key_Right);
    QCOMPARE(stand.readFile(QStringLiteral("Level3")),
             levelFileBytes(Layout{{5, 5}, {6, 5}}.grid(), QStringLiteral("Третий")) + recordLine("0,2,0,\"Вася\""));
    QCOMPARE(stand.readFile(QStringLiteral("Level2")), damaged);
}

// A level of 361 lines has no title: it is rewritten with an empty title, not with the title of the level
// played before it, which stays in the caption as the Parts say.
void TestGameRecords::levelWithoutTitleGetsNoOtherTitle()
{
    GameStand stand;
    stand.writeLevel(1, Layout{{1, 1}, {2, 1}}, QStringLiteral("Первый"));
    QByteArray gridOnly = levelFileBytes(Layout{{3, 3}, {4, 3}}.grid(), QString());
    gridOnly.chop(4); // the title line of two quotes
    stand.writeFile(QStringLiteral("Level2"), gridOnly);
    GameWindow &window = stand.start();

    window.session().setClock(RunTime{0, 1, 0});
    stand.key(Qt::Key_Right);
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 2"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Первый"));
    window.session().setClock(RunTime{0, 2, 0});
    stand.key(Qt::Key_Right);

    QCOMPARE(stand.readFile(QStringLiteral("Level2")),
             levelFileBytes(Layout{{3, 3}, {4, 3}}.grid(), QString()) + recordLine("0,2,0,\"Вася\""));
}

void TestGameRecords::marginShownAfterTheBoxes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<RunTime>("run");
    QTest::addColumn<QString>("line"); // over the board once the boxes are closed; empty: none

    QTest::newRow("a new record: old → new (the margin)") << "0,5,0,\"Ann\"" << RunTime{0, 3, 0}
                                                          << "Рекорд 0:5:0 → 0:3:0 (−0:2:0)";
    QTest::newRow("slower: the margin to the record") << "0,5,0,\"Ann\"" << RunTime{0, 7, 1}
                                                       << "До рекорда 0:5:0: +0:2:1";
    QTest::newRow("no record yet: nothing to measure") << "" << RunTime{0, 7, 1} << "";
}

// After «You Win!» and the next level's load, the line over the board gives the margin against the record
// the file held, until the next first step; the boxes keep their texts.
void TestGameRecords::marginShownAfterTheBoxes()
{
    QFETCH(QString, stored);
    QFETCH(RunTime, run);
    QFETCH(QString, line);

    GameStand stand;
    const QByteArray saved = levelFileBytes(Layout{{1, 1}, {2, 1}}.grid(), QStringLiteral("Первый"));
    stand.writeFile(QStringLiteral("Level1"), stored.isEmpty() ? saved : saved + recordLine(stored));
    stand.writeLevel(2, Layout{});
    GameWindow &window = stand.start();
    window.session().setClock(run);
    stand.key(Qt::Key_Right);

    QCOMPARE(stand.prompts.messageTexts().constLast(), QStringLiteral("Уровень пройден! Твоё время: ") + timeText(run));
    auto *notice = stand.child<QLabel>("Notice");
    QCOMPARE(notice->isHidden() ? QString() : notice->text(), line);
    stand.key(Qt::Key_Down);
    QVERIFY(notice->isHidden());
}

QTEST_MAIN(TestGameRecords)
#include "test_game_records.moc"
