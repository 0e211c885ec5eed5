// SPDX-License-Identifier: MIT
// The shipped level pack: every level file reads whole in the editor's layout, matches its picture in
// levels/src, is walled in, has one start and a walk to a finish by the game's rules; the pack as a whole
// varies from level to level and grows harder.
#include "cp1251.h"
#include "fileerror.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "packsource.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QQueue>
#include <QSet>
#include <QTest>

#include <optional>

using namespace brumlo;

namespace {

const QDir PackDir(QStringLiteral(BRUMLO_PACK_DIR));

// How many level files Level1, Level2, ... the pack holds without a gap.
int packLevelCount()
{
    int count = 0;
    while (count < MaxLevelNumber && QFileInfo(PackDir.filePath(levelFileName(count + 1))).isFile())
        ++count;
    return count;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::optional<QPoint> onlyStart(const Grid &cells, int *count)
{
    std::optional<QPoint> start;
    *count = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            if (cells.at(x, y) == CellStart) {
                start = QPoint(x, y);
                ++*count;
            }
        }
    }
    return start;
}

// The avatar moves one cell at a time within 1..17 on both axes; a wall sends it back, so a walk never
// steps onto one; the first finish reached ends the level. Returns the fewest steps, or -1.
int shortestWalk(const Grid &cells, QPoint start)
{
    Grid steps;
    steps.fill(-1);
    steps.set(start.x(), start.y(), 0);
    QQueue<QPoint> front;
    front.enqueue(start);
    while (!front.isEmpty()) {
        const QPoint here = front.dequeue();
        const int taken = steps.at(here.x(), here.y());
        if (cells.at(here.x(), here.y()) == CellFinish)
            return taken;
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = here + step;
            if (next.x() < 1 || next.x() > 17 || next.y() < 1 || next.y() > 17)
                continue;
            if (isWall(cells.at(next.x(), next.y())) || steps.at(next.x(), next.y()) >= 0)
                continue;
            steps.set(next.x(), next.y(), qint16(taken + 1));
            front.enqueue(next);
        }
    }
    return -1;
}

struct PackLevel
{
    LevelContent content;
    int route = -1;
};

// Reads level n the way the game does; a level that does not read whole gives nothing.
std::optional<PackLevel> readPackLevel(int number)
{
    QByteArray bytes = fileBytes(PackDir.filePath(levelFileName(number)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PackLevel level;
    const LevelReadResult read = readLevel(buffer, level.content, LevelParts::All);
    if (!read.gridComplete() || !read.titleRead)
        return std::nullopt;
    int starts = 0;
    if (const std::optional<QPoint> start = onlyStart(level.content.cells, &starts))
        level.route = shortestWalk(level.content.cells, *start);
    return level;
}

} // namespace

class TestLevelPack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void packIsContiguous();
    void level_data();
    void level();
    void levelsDiffer();
    void packVaries();
    void difficultyRises();
};

void TestLevelPack::packIsContiguous()
{
    const int count = packLevelCount();
    QVERIFY2(count >= 12, qPrintable(QStringLiteral("only %1 levels").arg(count)));

    // A level past a gap would never be counted by the game, and every picture must have made a level.
    const QStringList files = PackDir.entryList({QStringLiteral("Level*")}, QDir::Files);
    QCOMPARE(files.size(), count);
    const QStringList pictures = QDir(PackDir.filePath(QStringLiteral("src")))
                                     .entryList({QStringLiteral("*.txt")}, QDir::Files);
    QCOMPARE(pictures.size(), count);
}

void TestLevelPack::level_data()
{
    QTest::addColumn<int>("number");
    const int count = packLevelCount();
    for (int number = 1; number <= count; ++number)
        QTest::newRow(qPrintable(levelFileName(number))) << number;
}

void TestLevelPack::level()
{
    QFETCH(int, number);
    const QString name = levelFileName(number);
    QByteArray bytes = fileBytes(PackDir.filePath(name));
    QVERIFY(!bytes.isEmpty());

    // The editor's layout: 361 grid lines and the title, each ended by CR LF, nothing else.
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), 362);
    QCOMPARE(bytes.count('\n'), 362);
    QCOMPARE(bytes.count('\r'), 362);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LevelContent content;
    const LevelReadResult read = readLevel(buffer, content, LevelParts::All);
    QCOMPARE(read.cellsRead, BoardCellCount);
    QVERIFY(read.titleRead);
    // A shipped level carries no record: the first player to finish it sets one.
    QCOMPARE(read.recordFieldsRead, 0);
    QCOMPARE(read.error.number, FileErrorNumber::InputPastEnd);
    QVERIFY(content.record.isEmpty());
    QCOMPARE(bytes, levelFileBytes(content.cells, content.title));

    // The file is what its picture says, title included (so the title survived Windows-1251).
    QFile source(PackDir.filePath(QStringLiteral("src/") + pack::sourceFileName(number)));
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
    pack::Picture picture;
    const QString problem = pack::parsePicture(source.readAll(), picture);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(content.title, picture.title);
    QVERIFY2(content.cells == picture.cells, "level file differs from its picture: rebuild target levelpack");
    QVERIFY(!content.title.trimmed().isEmpty());
    QVERIFY(content.title.size() <= pack::MaxTitleLength);

    for (int k = 0; k < BoardSize; ++k) {
        for (const QPoint cell : {QPoint(0, k), QPoint(18, k), QPoint(k, 0), QPoint(k, 18)})
            QVERIFY2(content.cells.at(cell.x(), cell.y()) == CellWall,
                     qPrintable(QStringLiteral("ring cell %1, %2 is not wall").arg(cell.x()).arg(cell.y())));
    }

    int starts = 0;
    const std::optional<QPoint> start = onlyStart(content.cells, &starts);
    QCOMPARE(starts, 1);
    QVERIFY(start->x() >= 1 && start->x() <= 17 && start->y() >= 1 && start->y() <= 17);

    const int route = shortestWalk(content.cells, *start);
    QVERIFY2(route > 0, qPrintable(name + QStringLiteral(": no walk from the start to a finish")));
    qInfo("%s «%s»: %d steps", qPrintable(name), qPrintable(content.title), route);
}

void TestLevelPack::levelsDiffer()
{
    const int count = packLevelCount();
    QList<PackLevel> levels;
    for (int number = 1; number <= count; ++number) {
        const std::optional<PackLevel> level = readPackLevel(number);
        QVERIFY(level);
        levels << *level;
    }
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            const QString pair = QStringLiteral("levels %1 and %2").arg(a + 1).arg(b + 1);
            QVERIFY2(!(levels[a].content.cells == levels[b].content.cells), qPrintable(pair + " have one board"));
            QVERIFY2(levels[a].content.title != levels[b].content.title, qPrintable(pair + " have one title"));
        }
    }
}

void TestLevelPack::packVaries()
{
    const int count = packLevelCount();
    QSet<qint16> wallKinds;
    QSet<QPoint> starts;
    QSet<QPoint> finishes;
    for (int number = 1; number <= count; ++number) {
        const std::optional<PackLevel> level = readPackLevel(number);
        QVERIFY(level);
        for (int x = 1; x < BoardSize - 1; ++x) {
            for (int y = 1; y < BoardSize - 1; ++y) {
                const qint16 code = level->content.cells.at(x, y);
                if (isWall(code))
                    wallKinds.insert(code);
                else if (code == CellStart)
                    starts.insert(QPoint(x, y));
                else if (code == CellFinish)
                    finishes.insert(QPoint(x, y));
            }
        }
    }
    QCOMPARE(wallKinds, (QSet<qint16>{CellWall, CellWhiteWall, CellConcrete}));
    // Not every level starts in the top-left corner and ends in the bottom-right one.
    QVERIFY2(starts.size() >= count / 2, qPrintable(QStringLiteral("%1 start cells").arg(starts.size())));
    QVERIFY2(finishes.size() >= count / 2, qPrintable(QStringLiteral("%1 finish cells").arg(finishes.size())));
}

void TestLevelPack::difficultyRises()
{
    const int count = packLevelCount();
    QList<int> routes;
    for (int number = 1; number <= count; ++number) {
        const std::optional<PackLevel> level = readPackLevel(number);
        QVERIFY(level && level->route > 0);
        routes << level->route;
    }
    QVERIFY2(routes.last() > routes.first(), "the last level is no longer a walk than the first");
    // Not level by level, but the second half of the pack asks for longer walks than the first half.
    const int half = count / 2;
    int early = 0;
    int late = 0;
    for (int k = 0; k < half; ++k) {
        early += routes[k];
        late += routes[count - 1 - k];
    }
    QVERIFY2(late > early, qPrintable(QStringLiteral("early half %1 steps, late half %2").arg(early).arg(late)));
}

QTEST_GUILESS_MAIN(TestLevelPack)
#include "test_levelpack.moc"
