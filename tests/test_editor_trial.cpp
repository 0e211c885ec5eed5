// SPDX-License-Identifier: MIT
// The editor's trial run: what the board check tells the author for each kind of board, in agreement
// with the level checker, and the in-memory level the game then plays.
#include "boardcheck.h"
#include "cp1251.h"
#include "levelcheck.h"
#include "levelfile.h"
#include "levelsource.h"
#include "testfiles.h"
#include "trialcheck.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brumlo;

namespace {

// Cell changes against the initial board (start (1, 1), finish (17, 17)): "x,y=code ...".
Grid boardWith(const QString &changes)
{
    Board board;
    initialiseBoard(board);
    for (const QString &change : changes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList place = change.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
        board.Cells.set(place[0].toInt(), place[1].toInt(), qint16(change.section(QLatin1Char('='), 1).toInt()));
    }
    return board.Cells;
}

} // namespace

class TestEditorTrial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verdict_data();
    void verdict();
    void boxes();
    void inMemoryLevel_data();
    void inMemoryLevel();
    void folderLevel();
};

void TestEditorTrial::verdict_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("sound") << QString() << QStringList() << QStringList();
    QTest::newRow("no start") << "1,1=0" << QStringList{"На поле нет старта: игроку неоткуда начать."}
                              << QStringList();
    QTest::newRow("start on the ring")
        << "1,1=0 0,5=111"
        << QStringList{"Старт (0, 5) стоит на внешней стене: игра не может поставить туда игрока и не загрузит "
                       "уровень."}
        << QStringList();
    QTest::newRow("no finish") << "17,17=253" << QStringList{"На поле нет финиша: уровень нельзя пройти."}
                               << QStringList();
    QTest::newRow("unreachable finish")
        << "16,17=255 17,16=254"
        << QStringList{"От старта (1, 1) не дойти ни до одного финиша: стена возвращает игрока на старт, а шаг "
                       "идёт на одну клетку вверх, вниз, влево или вправо."}
        << QStringList();
    QTest::newRow("several starts")
        << "3,12=111 9,4=111" << QStringList()
        << QStringList{"Стартов на поле: 3, это (1, 1), (3, 12) и (9, 4). Игра начнёт со старта (9, 4): самого "
                       "правого, а из самых правых самого нижнего."};
    QTest::newRow("two starts, one on the ring")
        << "0,9=111" << QStringList()
        << QStringList{"Стартов на поле: 2, это (0, 9) и (1, 1). Игра начнёт со старта (1, 1): самого правого, а "
                       "из самых правых самого нижнего.",
                       "Старт (0, 9) стоит на внешней стене; игра его не использует."};
    QTest::newRow("finish on the ring, another inside")
        << "18,9=222" << QStringList()
        << QStringList{"Финиш (18, 9) стоит на внешней стене, куда игрок никогда не ступает."};
    QTest::newRow("no start and no finish")
        << "1,1=0 17,17=0"
        << QStringList{"На поле нет старта: игроку неоткуда начать.", "На поле нет финиша: уровень нельзя пройти."}
        << QStringList();
    QTest::newRow("only finish on the ring")
        << "17,17=0 18,9=222"
        << QStringList{"От старта (1, 1) не дойти ни до одного финиша: стена возвращает игрока на старт, а шаг "
                       "идёт на одну клетку вверх, вниз, влево или вправо."}
        << QStringList{"Финиш (18, 9) стоит на внешней стене, куда игрок никогда не ступает."};
}

// The editor's words, one per finding, and the same findings as the level checker gives the same board
// saved as a level file.
void TestEditorTrial::verdict()
{
    QFETCH(QString, changes);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, warnings);

    const Grid cells = boardWith(changes);
    const TrialVerdict verdict = trialVerdict(cells);
    QCOMPARE(verdict.errors, errors);
    QCOMPARE(verdict.warnings, warnings);
    QCOMPARE(verdict.playable(), errors.isEmpty());

    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level1")), levelFileBytes(cells, QStringLiteral("Уровень"))));
    const levelcheck::FolderReport report = levelcheck::checkFolder(dir.path());
    QCOMPARE(report.levels.size(), 1);
    QStringList checkerSeverities;
    for (const levelcheck::Finding &finding : report.levels.first().findings)
        checkerSeverities.append(finding.severity == levelcheck::Severity::Error ? "error" : "warning");
    QStringList trialSeverities;
    for (const BoardFinding &finding : checkBoard(cells).findings)
        trialSeverities.append(finding.isError() ? "error" : "warning");
    QCOMPARE(trialSeverities, checkerSeverities);
    QCOMPARE(report.levels.first().sound, verdict.playable());
}

void TestEditorTrial::boxes()
{
    QVERIFY(!trialBox(trialVerdict(boardWith({}))));

    const std::optional<TrialBox> refusal = trialBox(trialVerdict(boardWith(QStringLiteral("9,9=111 17,17=0"))));
    QVERIFY(refusal);
    QCOMPARE(refusal->title, QStringLiteral("Играть нельзя"));
    QCOMPARE(refusal->style, MessageStyle::Critical);
    QCOMPARE(refusal->text,
             QStringLiteral("Этот уровень не сыграть:\n"
                            "• На поле нет финиша: уровень нельзя пройти.\n\n"
                            "И ещё:\n"
                            "• Стартов на поле: 2, это (1, 1) и (9, 9). Игра начнёт со старта (9, 9): самого "
                            "правого, а из самых правых самого нижнего."));

    const std::optional<TrialBox> warning = trialBox(trialVerdict(boardWith(QStringLiteral("18,9=222"))));
    QVERIFY(warning);
    QCOMPARE(warning->title, QStringLiteral("Проверка уровня"));
    QCOMPARE(warning->style, MessageStyle::Exclamation);
    QCOMPARE(warning->text, QStringLiteral("Уровень можно пройти, но учти:\n"
                                           "• Финиш (18, 9) стоит на внешней стене, куда игрок никогда не ступает."));
}

void TestEditorTrial::inMemoryLevel_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << QStringLiteral("Мой первый уровень") << QStringLiteral("Мой первый уровень");
    QTest::newRow("comma") << QStringLiteral("Влево, вправо") << QStringLiteral("Влево, вправо");
    // What a saved file would give the game: the writer's stand-in for a double quote, and a question
    // mark for a letter the code page lacks.
    QTest::newRow("quote") << QStringLiteral("Сказал \"нет\"") << QStringLiteral("Сказал 'нет'");
    QTest::newRow("outside the code page") << QStringLiteral("Ölçü") << QStringLiteral("?l??");
    QTest::newRow("empty") << QString() << QString();
}

// The board in memory reads as the saved level file would: grid and title, no record, and no level but
// the first.
void TestEditorTrial::inMemoryLevel()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);

    const Grid cells = boardWith(QStringLiteral("5,5=255 9,9=7"));
    const LevelSource source = LevelSource::oneBoard(cells, title);
    QVERIFY(source.inMemory());
    QCOMPARE(source.count(0), 1);
    QCOMPARE(source.count(5), 1);

    LevelContent content;
    content.title = QStringLiteral("before");
    const LevelReading reading = source.read(1, content);
    QVERIFY(reading.found);
    QVERIFY(reading.result.gridComplete());
    QVERIFY(reading.result.titleRead);
    QCOMPARE(reading.result.recordFieldsRead, 0);
    QCOMPARE(content.cells, cells);
    QCOMPARE(content.title, shown);
    QVERIFY(content.record.isEmpty());
    QVERIFY(content.record.holder.isEmpty());

    for (const int other : {0, 2, -1, 999}) {
        LevelContent untouched;
        untouched.title = QStringLiteral("before");
        QVERIFY(!source.read(other, untouched).found);
        QCOMPARE(untouched.title, QStringLiteral("before"));
        QCOMPARE(untouched.cells, Grid());
    }
}

// The folder source is the game's probing and reader on the level files.
void TestEditorTrial::folderLevel()
{
    QTemporaryDir dir;
    const Grid cells = boardWith(QStringLiteral("5,5=255"));
    const LevelRecord record{4, 12, 1, QStringLiteral("Вася")};
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level1")), levelFileBytes(cells, QStringLiteral("Один"), &record)));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level2")), levelFileBytes(cells, QStringLiteral("Два"))));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level4")), levelFileBytes(cells, QStringLiteral("Четыре"))));
    const QStringList before = entries(dir.path());

    const LevelSource source = LevelSource::folder(QDir(dir.path()));
    QVERIFY(!source.inMemory());
    QCOMPARE(source.count(0), 2);

    LevelContent content;
    const LevelReading first = source.read(1, content);
    QVERIFY(first.found);
    QCOMPARE(content.cells, cells);
    QCOMPARE(content.title, QStringLiteral("Один"));
    QCOMPARE(content.record, record);
    QVERIFY(!source.read(3, content).found);
    QVERIFY(source.read(4, content).found);
    QCOMPARE(content.title, QStringLiteral("Четыре"));

    QTemporaryDir empty;
    QCOMPARE(LevelSource::folder(QDir(empty.path())).count(7), 7);
    QCOMPARE(entries(dir.path()), before);
}

QTEST_MAIN(TestEditorTrial)
#include "test_editor_trial.moc"
