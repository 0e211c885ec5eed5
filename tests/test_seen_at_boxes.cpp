// SPDX-License-Identifier: MIT
// What the player sees behind each box the game opens: the avatar as drawn and its facing, the clock and
// whether it runs, the record labels, the caption and the level number, taken by the scripted prompts at
// the moment the box opens, together with what the level file holds at that moment.
#include "runclock.h"
#include "test_game_support.h"

using namespace brumlo;

namespace {

enum class Scene { Completion, Record, LastLevel, LoadFailure, StartOnRing, RewriteFailure, Nickname };

QString seenLine(const QString &avatar, const QString &facing, const QString &clock, const QString &holder,
                 const QString &record, const QString &title, int level)
{
    return QStringLiteral("avatar %1 %2 | clock %3 | record \"%4\" %5 | Brumlo - %6 | Уровень %7")
        .arg(avatar, facing, clock, holder, record, title)
        .arg(level);
}

} // namespace

Q_DECLARE_METATYPE(Scene)

class TestSeenAtBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seenBehindEachBox_data();
    void seenBehindEachBox();
};

void TestSeenAtBoxes::seenBehindEachBox_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QStringList>("boxes"); // the text of each box, the start of it for long ones
    QTest::addColumn<QStringList>("seen");  // what the window showed behind each
    QTest::addColumn<QString>("after");     // and what it shows once the last one is closed
    QTest::addColumn<QByteArray>("recordInFileAtLastBox"); // the record line of Level1 then

    const QString win = QStringLiteral("Уровень пройден! Твоё время: 0:0:3");
    // The face stands on the finish behind every box the finish opens.
    const QString onFirst = seenLine("3,1", "right", "0:0:3 stopped", "", "0:0:0", "Первый", 1);
    const QString onFirstWithRecord = seenLine("3,1", "right", "0:0:3 stopped", "Ann", "0:10:0", "Первый", 1);

    QTest::newRow("completion") << Scene::Completion << QStringList{win} << QStringList{onFirst}
                                << seenLine("5,5", "right", "0:0:0 stopped", "", "0:0:0", "Второй", 2)
                                << QByteArray("3,0,0,\"Вася\"");
    QTest::newRow("record") << Scene::Record << QStringList{QStringLiteral("РЕКОРД!"), win}
                            << QStringList{onFirstWithRecord, onFirstWithRecord}
                            << seenLine("5,5", "right", "0:0:0 stopped", "", "0:0:0", "Второй", 2)
                            << QByteArray("3,0,0,\"Вася\"");
    // Behind "That's all" the finished level is still shown, its board wiped of any hint.
    QTest::newRow("last level") << Scene::LastLevel << QStringList{win, QStringLiteral("Это был последний.")}
                                << QStringList{onFirst, onFirst}
                                << seenLine("1,1", "right", "0:0:0 stopped", "Вася", "0:0:3", "Первый", 1)
                                << QByteArray("3,0,0,\"Вася\"");
    // ">" put the avatar back on the start, but the sprites stay where they were drawn; the clock runs on.
    QTest::newRow("load failure") << Scene::LoadFailure << QStringList{LoadErrorMessage}
                                  << QStringList{seenLine("2,1", "right", "0:0:3 runs", "", "0:0:0", "Первый", 1)}
                                  << seenLine("2,1", "right", "0:0:3 runs", "", "0:0:0", "Первый", 1)
                                  << QByteArray();
    // The caption and record are the new level's, the number and the avatar still the old one's; the move
    // to the start's row started the clock.
    QTest::newRow("start on the ring")
        << Scene::StartOnRing << QStringList{LoadErrorMessage}
        << QStringList{seenLine("1,1", "right", "0:0:0 runs", "Ann", "1:12:4", "Старт на стене", 1)}
        << seenLine("1,1", "right", "0:0:0 runs", "Ann", "1:12:4", "Старт на стене", 1) << QByteArray();
    QTest::newRow("rewrite failure")
        << Scene::RewriteFailure << QStringList{QStringLiteral("Файл уровня Level1 больше не найден."), win}
        << QStringList{onFirst, onFirst} << seenLine("5,5", "right", "0:0:0 stopped", "", "0:0:0", "Второй", 2)
        << QByteArray("-");
    // The first level is loaded before the nickname is asked, and the levels are counted after it.
    QTest::newRow("nickname at start-up")
        << Scene::Nickname << QStringList{QStringLiteral("Введи своё имя")}
        << QStringList{seenLine("1,1", "right", "0:0:0 stopped", "", "0:0:0", "Первый", 1)}
        << seenLine("1,1", "right", "0:0:0 stopped", "", "0:0:0", "Первый", 1) << QByteArray();
}

void TestSeenAtBoxes::seenBehindEachBox()
{
    QFETCH(Scene, scene);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, seen);
    QFETCH(QString, after);
    QFETCH(QByteArray, recordInFileAtLastBox);

    GameStand stand;
    const QByteArray record = scene == Scene::Record ? QByteArray("0,10,0,\"Ann\"") : QByteArray();
    stand.writeLevel(1, Layout{{1, 1}, {3, 1}}, QStringLiteral("Первый"), record);
    const QByteArray firstBytes = stand.readFile(QStringLiteral("Level1"));
    if (scene == Scene::LoadFailure)
        stand.writeFile(QStringLiteral("Level2"), GAME_FIXTURE("short-grid"));
    else if (scene == Scene::StartOnRing)
        stand.writeFile(QStringLiteral("Level2"), GAME_FIXTURE("start-on-ring") + "4,12,1,\"Ann\"\r\n");
    else if (scene != Scene::LastLevel)
        stand.writeLevel(2, Layout{{5, 5}, {9, 9}}, QStringLiteral("Второй"));

    QByteArray fileAtLastBox;
    stand.prompts.onMessage = [&](const QString &) { fileAtLastBox = stand.readFile(QStringLiteral("Level1")); };
    if (scene == Scene::Nickname) {
        stand.prompts.inputAnswers = {QStringLiteral("Вася")};
        stand.create().Form_Load();
    } else {
        GameWindow &window = stand.start();
        if (scene == Scene::StartOnRing) {
            stand.key(Qt::Key_Period);
        } else {
            stand.key(Qt::Key_Right);
            for (int tick = 0; tick < 3; ++tick)
                window.Timer2_Timer();
            if (scene == Scene::RewriteFailure)
                QVERIFY(QFile::remove(stand.path(QStringLiteral("Level1"))));
            stand.key(scene == Scene::LoadFailure ? Qt::Key_Period : Qt::Key_Right);
        }
    }

    QList<PromptCall> shown;
    for (const PromptCall &call : std::as_const(stand.prompts.calls)) {
        if (call.kind == PromptCall::Message || call.kind == PromptCall::Input)
            shown.append(call);
    }
    QCOMPARE(shown.size(), boxes.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QVERIFY2(shown[i].text.startsWith(boxes[i]), qPrintable(shown[i].text));
        QCOMPARE(shown[i].seen, seen[i]);
    }
    QCOMPARE(stand.seen(), after);
    if (recordInFileAtLastBox == "-")
        QCOMPARE(fileAtLastBox, QByteArray());
    else if (!recordInFileAtLastBox.isEmpty())
        QCOMPARE(fileAtLastBox, firstBytes.left(firstBytes.size() - record.size() - (record.isEmpty() ? 0 : 2))
                                    + toCp1251(QString::fromUtf8(recordInFileAtLastBox)) + "\r\n");
}

QTEST_MAIN(TestSeenAtBoxes)
#include "test_seen_at_boxes.moc"
