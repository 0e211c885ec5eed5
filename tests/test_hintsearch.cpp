// SPDX-License-Identifier: MIT
// test_hintsearch.cpp: the hint's wave search and walk back, on boards a level file can hold.
#include "hintsearch.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <array>
#include <deque>
#include <initializer_list>
#include <stdexcept>

using namespace brumlo;

Q_DECLARE_METATYPE(brumlo::Board)

namespace {

struct Put
{
    int x;
    int y;
    qint16 code;
};

Board freshBoard()
{
    Board board;
    initialiseBoard(board);
    return board;
}

Board freshWith(std::initializer_list<Put> puts)
{
    Board board = freshBoard();
    for (const Put &put : puts)
        board.Cells.set(put.x, put.y, put.code);
    return board;
}

qint16 codeOf(QChar c)
{
    switch (c.toLatin1()) {
    case '.': return CellPath;
    case 'S': return CellStart;
    case 'F': return CellFinish;
    case 'c': return CellConcrete;
    case 'w': return CellWhiteWall;
    case '#': return CellWall;
    case '7': return 7;
    }
    throw std::invalid_argument("unknown picture character");
}

// 17 rows of 17 characters (the interior, inside the wall ring) or 19 of 19 (the whole board).
// '.' floor, 'S' start, 'F' finish, '#' wall, 'c' concrete, 'w' white wall, '7' a code with no name.
Board fromPicture(const QStringList &rows)
{
    Board board = freshBoard();
    const int size = int(rows.size());
    if (size != BoardSize && size != BoardSize - 2)
        throw std::invalid_argument("a picture has 17 or 19 rows");
    const int origin = size == BoardSize ? 0 : 1;
    for (int y = 0; y < size; ++y) {
        if (rows[y].size() != size)
            throw std::invalid_argument("a picture row is as long as the picture is high");
        for (int x = 0; x < size; ++x)
            board.Cells.set(origin + x, origin + y, codeOf(rows[y][x]));
    }
    clearHintGrids(board);
    return board;
}

QStringList openRing(const QStringList &interior)
{
    QStringList rows;
    rows.append(QString(BoardSize, QLatin1Char('.')));
    for (const QString &row : interior)
        rows.append(QStringLiteral(".") + row + QStringLiteral("."));
    rows.append(QString(BoardSize, QLatin1Char('.')));
    return rows;
}

QStringList openInterior()
{
    QStringList rows;
    for (int y = 1; y <= 17; ++y)
        rows.append(QString(17, QLatin1Char('.')));
    rows[0][0] = QLatin1Char('S');
    rows[16][16] = QLatin1Char('F');
    return rows;
}

// One column of floor after another, joined alternately at the bottom and the top.
const QStringList Serpentine = {
    "S#...#...#...#...",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    ".#.#.#.#.#.#.#.#.",
    "...#...#...#...#F",
};

// Two walls: the one at x = 6 has gaps at (6, 1) and (6, 17), the one at x = 12 only at (12, 1).
// Through (6, 1) the way is 32 steps; without that gap it is 64.
Board twoWalls(qint16 codeInTopGap)
{
    QStringList rows = {"S................"};
    for (int y = 2; y <= 16; ++y)
        rows.append(".....#.....#.....");
    rows.append("...........#....F");
    Board board = fromPicture(rows);
    board.Cells.set(6, 1, codeInTopGap);
    return board;
}

// The finish at (1, 3) sits at the top of a corridor entered only from the bottom of the board,
// so the wave sweeps past (17, 17), which is plain floor here, long before it gets there.
Board corridorToFinish()
{
    QStringList rows = {"S................", "##...............", "F#..............."};
    for (int y = 4; y <= 16; ++y)
        rows.append(".#...............");
    rows.append(".................");
    return fromPicture(rows);
}

// A maze of 9 x 9 rooms on the odd cells carved by a depth-first walk, then a few walls knocked
// through so that some places can be reached by several routes of the same length.
Board generatedMaze(quint32 seed, int extraOpenings)
{
    QRandomGenerator random(seed);
    Board board = freshBoard();
    for (int x = 1; x <= 17; ++x)
        for (int y = 1; y <= 17; ++y)
            board.Cells.set(x, y, CellWall);
    constexpr int Rooms = 9;
    std::array<bool, Rooms * Rooms> visited{};
    std::deque<QPoint> stack{{0, 0}};
    visited[0] = true;
    board.Cells.set(1, 1, CellPath);
    const QPoint moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty()) {
        const QPoint room = stack.back();
        QList<QPoint> open;
        for (const QPoint &move : moves) {
            const QPoint next = room + move;
            if (next.x() >= 0 && next.x() < Rooms && next.y() >= 0 && next.y() < Rooms
                && !visited[next.x() * Rooms + next.y()])
                open.append(next);
        }
        if (open.isEmpty()) {
            stack.pop_back();
            continue;
        }
        const QPoint next = open[random.bounded(int(open.size()))];
        visited[next.x() * Rooms + next.y()] = true;
        board.Cells.set(room.x() + next.x() + 1, room.y() + next.y() + 1, CellPath);
        board.Cells.set(next.x() * 2 + 1, next.y() * 2 + 1, CellPath);
        stack.push_back(next);
    }
    for (int k = 0; k < extraOpenings; ++k) {
        // A wall between two rooms lies on an odd and an even coordinate.
        const int a = 2 * random.bounded(9) + 1;
        const int b = 2 * random.bounded(8) + 2;
        if (random.bounded(2))
            board.Cells.set(a, b, CellPath);
        else
            board.Cells.set(b, a, CellPath);
    }
    board.Cells.set(1, 1, CellStart);
    board.Cells.set(17, 17, CellFinish);
    clearHintGrids(board);
    return board;
}

// Three bands joined at alternate ends: the route runs right along the top, left along the
// middle and right along the bottom.
Board switchback()
{
    QStringList rows;
    for (int y = 1; y <= 17; ++y)
        rows.append(QString(17, QLatin1Char('.')));
    rows[0][0] = QLatin1Char('S');
    rows[16][16] = QLatin1Char('F');
    rows[5] = QStringLiteral("################.");
    rows[11] = QStringLiteral(".################");
    return fromPicture(rows);
}

QList<QPoint> freshTrail()
{
    QList<QPoint> trail;
    for (int x = 16; x >= 1; --x)
        trail.append({x, 17});
    for (int y = 16; y >= 2; --y)
        trail.append({1, y});
    return trail;
}

QList<QPoint> rowRun(int y, int fromX, int toX)
{
    QList<QPoint> cells;
    for (int x = fromX; fromX >= toX ? x >= toX : x <= toX; x += fromX >= toX ? -1 : 1)
        cells.append({x, y});
    return cells;
}

QList<QPoint> columnRun(int x, int fromY, int toY)
{
    QList<QPoint> cells;
    for (int y = fromY; fromY >= toY ? y >= toY : y <= toY; y += fromY >= toY ? -1 : 1)
        cells.append({x, y});
    return cells;
}

Grid trailGridOf(const QList<QPoint> &cells)
{
    Grid grid;
    for (const QPoint &cell : cells)
        grid.set(cell.x(), cell.y(), TrailMark);
    return grid;
}

QString describe(const QList<QPoint> &cells)
{
    QStringList parts;
    for (const QPoint &cell : cells)
        parts.append(QStringLiteral("(%1,%2)").arg(cell.x()).arg(cell.y()));
    return QStringLiteral("[%1] %2").arg(cells.size()).arg(parts.join(QLatin1Char(' ')));
}

#define COMPARE_TRAIL(actual, expected)                                                            \
    QVERIFY2((actual) == (expected),                                                               \
             qPrintable(QStringLiteral("got %1\nwanted %2").arg(describe(actual), describe(expected))))

constexpr bool interior(int x, int y)
{
    return x >= 1 && x <= 17 && y >= 1 && y <= 17;
}

// Plain breadth-first step counts over interior open floor from (1, 1); -1 where none leads.
std::array<int, BoardCellCount> stepsFromStart(const Board &board)
{
    std::array<int, BoardCellCount> steps;
    steps.fill(-1);
    steps[1 * BoardSize + 1] = 0;
    std::deque<QPoint> queue{{1, 1}};
    const QPoint moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!queue.empty()) {
        const QPoint cell = queue.front();
        queue.pop_front();
        for (const QPoint &move : moves) {
            const QPoint next = cell + move;
            if (!interior(next.x(), next.y()) || board.Cells.at(next.x(), next.y()) != CellPath
                || steps[next.x() * BoardSize + next.y()] != -1)
                continue;
            steps[next.x() * BoardSize + next.y()] = steps[cell.x() * BoardSize + cell.y()] + 1;
            queue.push_back(next);
        }
    }
    return steps;
}

// Twice the steps to the nearest reached floor cell beside a finish; (1, 1) itself never counts.
int bfsHitValue(const Board &board)
{
    const auto steps = stepsFromStart(board);
    int best = -1;
    for (int x = 1; x <= 17; ++x) {
        for (int y = 1; y <= 17; ++y) {
            const int s = steps[x * BoardSize + y];
            if (s < 1)
                continue;
            const bool besideFinish = board.Cells.at(x - 1, y) == CellFinish
                || board.Cells.at(x + 1, y) == CellFinish || board.Cells.at(x, y - 1) == CellFinish
                || board.Cells.at(x, y + 1) == CellFinish;
            if (besideFinish && (best < 0 || s < best))
                best = s;
        }
    }
    return best < 0 ? 0 : 2 * best;
}

// The marked route leads from a neighbour of (17, 17) over neighbouring floor cells to a
// neighbour of (1, 1), every cell one step nearer the start than the one before; where several
// neighbours are that near, the route takes left before down before right before up.
void verifyShortestRoute(const Board &board, const HintResult &result)
{
    const auto steps = stepsFromStart(board);
    QCOMPARE(result.trail.size(), qsizetype(result.HitValue / 2));
    const QPoint preference[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    QPoint previous(17, 17);
    for (int i = 0; i < result.trail.size(); ++i) {
        const int wanted = result.HitValue / 2 - i;
        QPoint chosen(-1, -1);
        for (const QPoint &move : preference) {
            const QPoint next = previous + move;
            if (interior(next.x(), next.y()) && steps[next.x() * BoardSize + next.y()] == wanted) {
                chosen = next;
                break;
            }
        }
        QVERIFY2(result.trail[i] == chosen,
                 qPrintable(QStringLiteral("step %1 of %2").arg(i).arg(describe(result.trail))));
        QCOMPARE(board.Cells.at(chosen.x(), chosen.y()), CellPath);
        previous = chosen;
    }
    QCOMPARE((previous - QPoint(1, 1)).manhattanLength(), 1);
    QVERIFY(board.Trail == trailGridOf(result.trail));
}

} // namespace

class HintSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshBoardMarksTheShortestRoute();
    void failures_data();
    void failures();
    void finishBesideTheStartIsMetFromANumberedCell_data();
    void finishBesideTheStartIsMetFromANumberedCell();
    void searchStopsAtTheFirstFrontCellBesideAFinish_data();
    void searchStopsAtTheFirstFrontCellBesideAFinish();
    void walkBackThroughASwitchback();
    void startCellElsewhereBlocksTheWave_data();
    void startCellElsewhereBlocksTheWave();
    void secondRunWithoutClearingMarksTheSameRoute_data();
    void secondRunWithoutClearingMarksTheSameRoute();
    void walkBeginsAtTheFinishMark_data();
    void walkBeginsAtTheFinishMark();
    void handPlacedMarks_data();
    void handPlacedMarks();
    void missingStartMarkSeedsNothing_data();
    void missingStartMarkSeedsNothing();
    void openOuterRing_data();
    void openOuterRing();
    void longRoutesMatchABreadthFirstCount_data();
    void longRoutesMatchABreadthFirstCount();
    void randomBoardsKeepTheRouteInsideTheGrid();
};

void HintSearchTest::freshBoardMarksTheShortestRoute()
{
    Board board = freshBoard();
    const HintResult result = runHintSearch(board);

    QVERIFY(result.found);
    QCOMPARE(result.HitValue, qint16(62));
    QCOMPARE(result.failureCode, qint16(0));
    // Of all the shortest routes the walk from (17, 17) takes the one going left first.
    COMPARE_TRAIL(result.trail, freshTrail());
    QVERIFY(board.Trail == trailGridOf(freshTrail()));
    QCOMPARE(board.Trail.at(1, 1), qint16(0));
    QCOMPARE(board.Trail.at(17, 17), qint16(0));

    // (16, 17) is the first cell of the last front, so nothing beyond that front was numbered.
    QCOMPARE(board.Wave.at(16, 17), qint16(62));
    QCOMPARE(board.Wave.at(17, 16), qint16(62));
    QCOMPARE(board.Wave.at(1, 1), WaveStartMark);
    QCOMPARE(board.Wave.at(17, 17), WaveFinishMark);
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            if (interior(x, y) && QPoint(x, y) != QPoint(1, 1) && QPoint(x, y) != QPoint(17, 17))
                QCOMPARE(board.Wave.at(x, y), qint16(2 * (x + y - 2)));
}

void HintSearchTest::failures_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<qint16>("failureCode");

    QTest::newRow("finish walled in") << freshWith({{16, 17, CellWall}, {17, 16, CellWall}}) << qint16(222);
    QTest::newRow("finish shut in by a start cell and a code with no name")
        << freshWith({{16, 17, CellStart}, {17, 16, 7}}) << qint16(222);
    QTest::newRow("finish cut off by concrete and white wall")
        << freshWith({{15, 17, CellConcrete}, {16, 16, CellWhiteWall}, {17, 15, CellConcrete}})
        << qint16(222);
    QTest::newRow("start boxed in") << freshWith({{2, 1, CellWall}, {1, 2, CellWall}}) << qint16(222);
    QTest::newRow("only neighbour of the start is a finish")
        << freshWith({{2, 1, CellFinish}, {1, 2, CellWall}}) << qint16(222);
    QTest::newRow("no finish anywhere") << freshWith({{17, 17, CellPath}}) << qint16(0);
    QTest::newRow("walled-off finish elsewhere, wall at (17, 17)")
        << freshWith({{17, 17, CellWall},
                      {9, 9, CellFinish},
                      {8, 9, CellWall},
                      {10, 9, CellWall},
                      {9, 8, CellWall},
                      {9, 10, CellWall}})
        << qint16(255);
}

void HintSearchTest::failures()
{
    QFETCH(Board, board);
    QFETCH(qint16, failureCode);

    const HintResult result = runHintSearch(board);

    QVERIFY(!result.found);
    QCOMPARE(result.failureCode, failureCode);
    QCOMPARE(result.HitValue, qint16(0));
    COMPARE_TRAIL(result.trail, QList<QPoint>());
    QVERIFY(board.Trail == Grid());
}

void HintSearchTest::finishBesideTheStartIsMetFromANumberedCell_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<QPoint>("finish");

    QTest::newRow("finish right of the start") << freshWith({{2, 1, CellFinish}}) << QPoint(2, 1);
    QTest::newRow("finish below the start") << freshWith({{1, 2, CellFinish}}) << QPoint(1, 2);
}

void HintSearchTest::finishBesideTheStartIsMetFromANumberedCell()
{
    QFETCH(Board, board);
    QFETCH(QPoint, finish);

    const HintResult result = runHintSearch(board);

    // Seeding passes over the finish; the second front, at (2, 2), is the first to touch it.
    QVERIFY(result.found);
    QCOMPARE(result.HitValue, qint16(4));
    QCOMPARE(board.Wave.at(2, 2), qint16(4));
    QCOMPARE(board.Wave.at(finish.x(), finish.y()), qint16(0));
    // The targets 4 and 2 lie nowhere near (17, 17).
    COMPARE_TRAIL(result.trail, QList<QPoint>());
    QVERIFY(board.Trail == Grid());
}

void HintSearchTest::searchStopsAtTheFirstFrontCellBesideAFinish_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<qint16>("hitValue");
    QTest::addColumn<QList<QPoint>>("numbered"); // hold the next front number
    QTest::addColumn<QList<QPoint>>("untouched"); // still 0

    // (1, 2) meets the finish on its right: its down neighbour and the other front cell (2, 1)
    // are never looked at.
    QTest::newRow("finish at (2, 2)") << freshWith({{2, 2, CellFinish}}) << qint16(2)
                                      << QList<QPoint>() << QList<QPoint>{{1, 3}, {3, 1}};
    // (1, 2) numbers its right neighbour before it meets the finish below it.
    QTest::newRow("finish at (1, 3)") << freshWith({{1, 3, CellFinish}}) << qint16(2)
                                      << QList<QPoint>{{2, 2}} << QList<QPoint>{{3, 1}};
    // Front 30 runs through x + y = 17; (8, 9) is its first cell beside the finish, so the fronts
    // before it in the scan numbered their neighbours and the ones after did not.
    QTest::newRow("finish at (9, 9)") << freshWith({{9, 9, CellFinish}}) << qint16(30)
                                      << QList<QPoint>{{1, 17}, {8, 10}}
                                      << QList<QPoint>{{10, 8}, {17, 1}};
}

void HintSearchTest::searchStopsAtTheFirstFrontCellBesideAFinish()
{
    QFETCH(Board, board);
    QFETCH(qint16, hitValue);
    QFETCH(QList<QPoint>, numbered);
    QFETCH(QList<QPoint>, untouched);

    const HintResult result = runHintSearch(board);

    QVERIFY(result.found);
    QCOMPARE(result.HitValue, hitValue);
    for (const QPoint &cell : numbered)
        QCOMPARE(board.Wave.at(cell.x(), cell.y()), qint16(hitValue + 2));
    for (const QPoint &cell : untouched)
        QCOMPARE(board.Wave.at(cell.x(), cell.y()), qint16(0));
}

// Along the bottom band the walk takes left over up, in the middle band right over up, on top
// left over up again.
void HintSearchTest::walkBackThroughASwitchback()
{
    Board board = switchback();

    const HintResult result = runHintSearch(board);

    QVERIFY(result.found);
    QCOMPARE(result.HitValue, qint16(126));
    COMPARE_TRAIL(result.trail,
                  rowRun(17, 16, 1) + columnRun(1, 16, 11) + rowRun(11, 2, 17)
                      + columnRun(17, 10, 5) + rowRun(5, 16, 1) + columnRun(1, 4, 2));
    verifyShortestRoute(board, result);
}

void HintSearchTest::startCellElsewhereBlocksTheWave_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<qint16>("hitValue");
    QTest::addColumn<QList<QPoint>>("trail");

    const QList<QPoint> throughTheGap =
        rowRun(17, 16, 13) + columnRun(13, 16, 1) + rowRun(1, 12, 2);
    // Between the walls both column 11 and row 1 lead back; left wins over down.
    const QList<QPoint> roundTheWalls = rowRun(17, 16, 13) + columnRun(13, 16, 1)
        + rowRun(1, 12, 7) + columnRun(7, 2, 17) + rowRun(17, 6, 1) + columnRun(1, 16, 2);
    QTest::newRow("gap open") << twoWalls(CellPath) << qint16(62) << throughTheGap;
    QTest::newRow("start cell in the gap") << twoWalls(CellStart) << qint16(126) << roundTheWalls;
    QTest::newRow("wall in the gap") << twoWalls(CellWall) << qint16(126) << roundTheWalls;
    QTest::newRow("code with no name in the gap") << twoWalls(7) << qint16(126) << roundTheWalls;
}

void HintSearchTest::startCellElsewhereBlocksTheWave()
{
    QFETCH(Board, board);
    QFETCH(qint16, hitValue);
    QFETCH(QList<QPoint>, trail);

    const HintResult result = runHintSearch(board);

    QVERIFY(result.found);
    QCOMPARE(result.HitValue, hitValue);
    QCOMPARE(int(result.HitValue), bfsHitValue(board));
    COMPARE_TRAIL(result.trail, trail);
    verifyShortestRoute(board, result);
    QCOMPARE(board.Wave.at(6, 1), qint16(board.Cells.at(6, 1) == CellPath ? 10 : 0));
}

void HintSearchTest::secondRunWithoutClearingMarksTheSameRoute_data()
{
    QTest::addColumn<Board>("board");

    QTest::newRow("fresh board") << freshBoard();
    QTest::newRow("long way round") << twoWalls(CellStart);
    QTest::newRow("finish up a corridor") << corridorToFinish();
    QTest::newRow("serpentine") << fromPicture(Serpentine);
}

void HintSearchTest::secondRunWithoutClearingMarksTheSameRoute()
{
    QFETCH(Board, board);

    const HintResult first = runHintSearch(board);
    const Board afterFirst = board;
    const HintResult second = runHintSearch(board);

    QVERIFY(first.found);
    QVERIFY(!first.trail.isEmpty());
    QCOMPARE(second.found, first.found);
    QCOMPARE(second.HitValue, first.HitValue);
    COMPARE_TRAIL(second.trail, first.trail);
    QVERIFY(board.Trail == afterFirst.Trail);
    QVERIFY(board.Wave == afterFirst.Wave);
}

void HintSearchTest::walkBeginsAtTheFinishMark_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<qint16>("hitValue");
    QTest::addColumn<QList<QPoint>>("trail");

    QTest::newRow("finish at (5, 5), floor at (17, 17)")
        << freshWith({{17, 17, CellPath}, {5, 5, CellFinish}}) << qint16(14) << QList<QPoint>();
    QTest::newRow("finish at (9, 9), wall at (17, 17)")
        << freshWith({{17, 17, CellWall}, {9, 9, CellFinish}}) << qint16(30) << QList<QPoint>();
    // The walk waits on (17, 17) through the targets 66 and 64, steps left at 62 and follows the
    // numbers back to the start: a route to (17, 17), not to the finish.
    QTest::newRow("finish up a corridor, numbers around (17, 17)")
        << corridorToFinish() << qint16(66)
        << rowRun(17, 16, 3) + columnRun(3, 16, 1) + QList<QPoint>{{2, 1}};
}

void HintSearchTest::walkBeginsAtTheFinishMark()
{
    QFETCH(Board, board);
    QFETCH(qint16, hitValue);
    QFETCH(QList<QPoint>, trail);

    const HintResult result = runHintSearch(board);

    QVERIFY(result.found);
    QCOMPARE(result.HitValue, hitValue);
    COMPARE_TRAIL(result.trail, trail);
    QVERIFY(board.Trail == trailGridOf(trail));
}

void HintSearchTest::handPlacedMarks_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<bool>("found");
    QTest::addColumn<qint16>("hitValue");
    QTest::addColumn<QList<QPoint>>("trail");

    Board secondStart = freshBoard();
    secondStart.Wave.set(9, 9, WaveStartMark);
    QTest::newRow("later start mark wins") << secondStart << true << qint16(30)
                                           << rowRun(17, 16, 9) + columnRun(9, 16, 10);

    Board secondFinish = freshBoard();
    secondFinish.Wave.set(3, 3, WaveFinishMark);
    QTest::newRow("earlier finish mark loses") << secondFinish << true << qint16(62) << freshTrail();

    // Seeding writes 2 whatever the cell held; left at 40, (1, 2) would start a second wave late.
    Board staleBesideStart = freshBoard();
    staleBesideStart.Wave.set(1, 2, 40);
    QTest::newRow("stale number beside the start mark")
        << staleBesideStart << true << qint16(62) << freshTrail();

    // With no finish mark the walk starts where the start-mark scan left off.
    Board noFinish = freshBoard();
    noFinish.Wave.set(17, 17, 0);
    QTest::newRow("no finish mark") << noFinish << true << qint16(62) << QList<QPoint>{{1, 2}};
}

void HintSearchTest::handPlacedMarks()
{
    QFETCH(Board, board);
    QFETCH(bool, found);
    QFETCH(qint16, hitValue);
    QFETCH(QList<QPoint>, trail);

    const HintResult result = runHintSearch(board);

    QCOMPARE(result.found, found);
    QCOMPARE(result.HitValue, hitValue);
    COMPARE_TRAIL(result.trail, trail);
    QVERIFY(board.Trail == trailGridOf(trail));
}

void HintSearchTest::missingStartMarkSeedsNothing_data()
{
    QTest::addColumn<Board>("board");

    QTest::newRow("walled ring") << freshBoard();
    QTest::newRow("open ring") << fromPicture(openRing(openInterior()));
}

// Nothing to spread from: no cell is numbered, and the run ends in the failure box.
void HintSearchTest::missingStartMarkSeedsNothing()
{
    QFETCH(Board, board);
    board.Wave.set(1, 1, 0);
    const Board before = board;

    const HintResult result = runHintSearch(board);

    QVERIFY(!result.found);
    QCOMPARE(result.failureCode, qint16(222));
    QVERIFY(result.trail.isEmpty());
    QVERIFY(board.Wave == before.Wave);
    QVERIFY(board.Trail == Grid());
}

void HintSearchTest::openOuterRing_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<bool>("found");
    QTest::addColumn<qint16>("hitValue");
    QTest::addColumn<qint16>("failureCode");
    QTest::addColumn<QList<QPoint>>("trail");
    QTest::addColumn<QList<QPoint>>("seeded"); // hold 2 afterwards

    const Board open = fromPicture(openRing(openInterior()));
    QTest::newRow("open ring, open floor") << open << true << qint16(62) << qint16(0) << freshTrail()
                                           << QList<QPoint>{{0, 1}, {1, 2}, {2, 1}, {1, 0}};

    Board finishBelow = open;
    finishBelow.Cells.set(17, 17, CellPath);
    finishBelow.Cells.set(16, 18, CellFinish);
    QTest::newRow("finish on the ring below (16, 17)")
        << finishBelow << true << qint16(62) << qint16(0) << freshTrail() << QList<QPoint>();

    Board finishRight = open;
    finishRight.Cells.set(17, 17, CellPath);
    finishRight.Cells.set(18, 9, CellFinish);
    QTest::newRow("finish on the right ring")
        << finishRight << true << qint16(48) << qint16(0) << QList<QPoint>() << QList<QPoint>();

    // Its only inner neighbour is (17, 17), which carries the finish mark and is never a front.
    Board finishBesideMark = open;
    finishBesideMark.Cells.set(17, 17, CellPath);
    finishBesideMark.Cells.set(17, 18, CellFinish);
    QTest::newRow("finish on the ring beside the finish mark")
        << finishBesideMark << false << qint16(0) << qint16(0) << QList<QPoint>() << QList<QPoint>();

    // Marks moved onto the ring by hand: the seeding and the walk both stand at the edge, and the
    // walk steps onto the ring at (18, 10) and ends on it at (0, 10).
    Board marksOnRing = open;
    marksOnRing.Wave.fill(0);
    marksOnRing.Wave.set(0, 9, WaveStartMark);
    marksOnRing.Wave.set(18, 9, WaveFinishMark);
    QTest::newRow("marks on the ring")
        << marksOnRing << true << qint16(48) << qint16(0)
        << QList<QPoint>{{18, 10}} + rowRun(10, 17, 0) << QList<QPoint>{{0, 10}, {1, 9}, {0, 8}};

    Board cornerMarks = open;
    cornerMarks.Wave.fill(0);
    cornerMarks.Wave.set(0, 0, WaveStartMark);
    cornerMarks.Wave.set(18, 18, WaveFinishMark);
    QTest::newRow("marks in the corners")
        << cornerMarks << false << qint16(0) << qint16(222) << QList<QPoint>()
        << QList<QPoint>{{0, 1}, {1, 0}};
}

void HintSearchTest::openOuterRing()
{
    QFETCH(Board, board);
    QFETCH(bool, found);
    QFETCH(qint16, hitValue);
    QFETCH(qint16, failureCode);
    QFETCH(QList<QPoint>, trail);
    QFETCH(QList<QPoint>, seeded);

    HintResult result;
    try {
        result = runHintSearch(board);
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }

    for (const QPoint &cell : result.trail)
        QVERIFY(onBoard(cell.x(), cell.y()));
    QCOMPARE(result.found, found);
    QCOMPARE(result.HitValue, hitValue);
    QCOMPARE(result.failureCode, failureCode);
    COMPARE_TRAIL(result.trail, trail);
    QVERIFY(board.Trail == trailGridOf(trail));
    for (const QPoint &cell : seeded)
        QCOMPARE(board.Wave.at(cell.x(), cell.y()), qint16(2));
}

void HintSearchTest::longRoutesMatchABreadthFirstCount_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<int>("hitValue"); // -1: only the breadth-first count is known

    // 9 columns of 16 steps and 16 steps across: 160 steps, the last front 159 steps out.
    QTest::newRow("serpentine") << fromPicture(Serpentine) << 318;
    for (quint32 seed : {1u, 2u, 3u})
        QTest::addRow("maze %u", seed) << generatedMaze(seed, 0) << -1;
    for (quint32 seed : {4u, 5u, 6u})
        QTest::addRow("maze %u with loops", seed) << generatedMaze(seed, 15) << -1;
}

void HintSearchTest::longRoutesMatchABreadthFirstCount()
{
    QFETCH(Board, board);
    QFETCH(int, hitValue);

    const HintResult result = runHintSearch(board);

    QVERIFY(result.found);
    QCOMPARE(int(result.HitValue), bfsHitValue(board));
    if (hitValue >= 0)
        QCOMPARE(int(result.HitValue), hitValue);
    verifyShortestRoute(board, result);
}

void HintSearchTest::randomBoardsKeepTheRouteInsideTheGrid()
{
    // Any code anywhere, the ring included, and marks scattered by hand: whatever the search does,
    // it must not read outside the grid, and what it marks must be a chain of neighbours.
    QRandomGenerator random(20240611);
    const qint16 codes[] = {CellStart, CellFinish, CellConcrete, CellWhiteWall, CellWall, 7};
    for (int n = 0; n < 300; ++n) {
        Board board;
        for (int x = 0; x < BoardSize; ++x)
            for (int y = 0; y < BoardSize; ++y)
                board.Cells.set(x, y, random.bounded(10) < 7 ? CellPath : codes[random.bounded(6)]);
        for (int k = random.bounded(3); k > 0; --k)
            board.Wave.set(random.bounded(BoardSize), random.bounded(BoardSize), WaveStartMark);
        for (int k = random.bounded(3); k > 0; --k)
            board.Wave.set(random.bounded(BoardSize), random.bounded(BoardSize), WaveFinishMark);
        const QByteArray which = "board " + QByteArray::number(n);

        HintResult result;
        try {
            result = runHintSearch(board);
        } catch (const std::exception &error) {
            QFAIL((which + ": " + error.what()).constData());
        }

        if (!result.found) {
            QVERIFY2(result.trail.isEmpty(), which.constData());
            QVERIFY2(result.failureCode == board.Cells.at(17, 17), which.constData());
            continue;
        }
        QVERIFY2(result.HitValue >= 2 && result.HitValue <= 602 && result.HitValue % 2 == 0,
                 which.constData());
        QVERIFY2(result.trail.size() <= result.HitValue / 2, which.constData());
        for (int i = 0; i < result.trail.size(); ++i) {
            const QPoint cell = result.trail[i];
            QVERIFY2(onBoard(cell.x(), cell.y()), which.constData());
            if (i == 0)
                continue;
            const QPoint before = result.trail[i - 1];
            QVERIFY2((cell - before).manhattanLength() == 1, which.constData());
            QVERIFY2(board.Wave.at(cell.x(), cell.y()) < board.Wave.at(before.x(), before.y()),
                     which.constData());
        }
        QVERIFY2(board.Trail == trailGridOf(result.trail), which.constData());
    }
}

QTEST_GUILESS_MAIN(HintSearchTest)
#include "test_hintsearch.moc"
