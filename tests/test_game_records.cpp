// The run clock and the records: tick arithmetic, the "РЕКОРД!" box and the rewritten level file.
#include "runclock.h"
#include "test_game_support.h"

using namespace brumlo;

Q_DECLARE_METATYPE(brumlo::RunTime)

namespace {

QByteArray recordLine(const QString &line)
{
    return toCp1251(line) + "\r\n";
}

} // namespace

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
    window.ClockSeconds = 59;
    window.ClockTenths = 8;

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
    window.ClockMinutes = run.minutes;
    window.ClockSeconds = run.seconds;
    window.ClockTenths = run.tenths;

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

QTEST_MAIN(TestGameRecords)
#include "test_game_records.moc"
