// SPDX-License-Identifier: MIT
// The board grids, the initial board and the two board clearings.
#include "board.h"

#include <QTest>

#include <stdexcept>

using namespace brumlo;

namespace {

// The outermost cells, which the initial board walls in: with indices running from 0 to BoardSize
// - 1, (0, 7) and (18, 7) are on the ring and (1, 7) is not.
bool onRing(int x, int y)
{
    return x == 0 || y == 0 || x == BoardSize - 1 || y == BoardSize - 1;
}

// A board as the hint search leaves it: a layout with extra walls, a second start and finish,
// front numbers in Wave and a route in Trail.
Board searchedBoard()
{
    Board board;
    initialiseBoard(board);
    // Both fixed places are spoilt, the finish at (17, 17) by a wall and the start at (1, 1) by
    // concrete, so a clearing that restores them differs visibly from one that leaves Cells alone.
    board.Cells.set(17, 17, CellWall);
    board.Cells.set(1, 1, CellConcrete);
    board.Cells.set(4, 9, CellFinish);
    board.Cells.set(6, 2, CellStart);
    board.Cells.set(8, 8, 7);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            // Every cell but (0, 0) gets a non-zero number, up to 2 * (18 + 18) = 72, so a skipped
            // cell that should be 0 shows up. The diagonal marked in Trail runs through (1, 1) and
            // (17, 17), the two cells with their own Wave marks.
            board.Wave.set(x, y, qint16(2 * (x + y)));
            if (x == y)
                board.Trail.set(x, y, TrailMark);
        }
    }
    return board;
}

// The marks are expected at fixed coordinates, whatever Cells holds there. A failing QCOMPARE
// returns from this helper only, so callers use it as their last step.
void verifyHintGridsCleared(const Board &board)
{
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            qint16 wave = 0;
            if (x == 1 && y == 1)
                wave = WaveStartMark;
            else if (x == 17 && y == 17)
                wave = WaveFinishMark;
            QCOMPARE(board.Wave.at(x, y), wave);
            QCOMPARE(board.Trail.at(x, y), qint16(0));
        }
    }
}

} // namespace

class TestBoard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accessOutsideTheBoardThrows_data();
    void accessOutsideTheBoardThrows();
    void initialBoard();
    void gameClearingKeepsCells();
    void editorClearingRestoresStartAndFinish();
};

// Each row steps just past one edge, and the last past two. Without a range check a flat index
// such as x * 19 + y would turn (5, 19) into 114, which is the cell (6, 0).
void TestBoard::accessOutsideTheBoardThrows_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("x -1") << -1 << 5;
    QTest::newRow("x 19") << 19 << 5;
    QTest::newRow("y -1") << 5 << -1;
    QTest::newRow("y 19") << 5 << 19;
    QTest::newRow("both 19") << 19 << 19;
}

void TestBoard::accessOutsideTheBoardThrows()
{
    QFETCH(int, x);
    QFETCH(int, y);
    Grid grid;
    grid.fill(42);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.at(x, y));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.set(x, y, 7));
    // A refused write lands nowhere, not in a neighbouring cell.
    Grid untouched;
    untouched.fill(42);
    QVERIFY(grid == untouched);
    // The edges themselves are on the board.
    QCOMPARE(grid.at(0, 0), qint16(42));
    QCOMPARE(grid.at(18, 18), qint16(42));
}

void TestBoard::initialBoard()
{
    Board board;
    // Filling all three grids with 9 first checks that initialiseBoard writes the cells itself and
    // does not count on a fresh board.
    board.Cells.fill(9);
    board.Wave.fill(9);
    board.Trail.fill(9);
    initialiseBoard(board);

    QCOMPARE(board.Cells.at(0, 0), CellWall);
    QCOMPARE(board.Cells.at(18, 0), CellWall);
    QCOMPARE(board.Cells.at(0, 18), CellWall);
    QCOMPARE(board.Cells.at(18, 18), CellWall);
    QCOMPARE(board.Cells.at(1, 1), CellStart);
    QCOMPARE(board.Cells.at(17, 17), CellFinish);
    QCOMPARE(board.Cells.at(9, 9), CellPath);
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            qint16 cell = CellPath;
            if (onRing(x, y))
                cell = CellWall;
            else if (x == 1 && y == 1)
                cell = CellStart;
            else if (x == 17 && y == 17)
                cell = CellFinish;
            QCOMPARE(board.Cells.at(x, y), cell);
        }
    }
    verifyHintGridsCleared(board);
}

void TestBoard::gameClearingKeepsCells()
{
    Board board = searchedBoard();
    const Grid cellsBefore = board.Cells;
    clearHintGrids(board);
    QVERIFY(board.Cells == cellsBefore);
    verifyHintGridsCleared(board);
}

void TestBoard::editorClearingRestoresStartAndFinish()
{
    Board board = searchedBoard();
    const Grid cellsBefore = board.Cells;
    clearEditorBoard(board);

    QCOMPARE(board.Cells.at(17, 17), CellFinish); // was a wall
    QCOMPARE(board.Cells.at(1, 1), CellStart);    // was concrete
    QCOMPARE(board.Cells.at(4, 9), CellFinish);   // a second finish stays
    QCOMPARE(board.Cells.at(6, 2), CellStart);    // and so does a second start
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            // These two cells are checked above and may differ from before; the rest must be
            // unchanged, including the 7 at (8, 8).
            if ((x == 1 && y == 1) || (x == 17 && y == 17))
                continue;
            QCOMPARE(board.Cells.at(x, y), cellsBefore.at(x, y));
        }
    }
    verifyHintGridsCleared(board);
}

QTEST_GUILESS_MAIN(TestBoard)
#include "test_board.moc"
