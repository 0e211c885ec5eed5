// SPDX-License-Identifier: MIT
// The painter: which tile lands where on the board surface, the trail overlay and the spawn cell.
#include "painter.h"

#include <QPainter>
#include <QTest>

using namespace brumlo;

namespace {

// paint() hands this colour to paintBoard and backgroundBlock() is filled with it, so a cell whose
// code has no picture can be compared exactly.
const QRgb Background = qRgb(64, 64, 64);

// Takes cell coordinates, not pixels: with 16-pixel tiles, cell (18, 18) is the square from pixel
// 288 to 303. A cell off the board would read beyond the image, so callers check first.
QImage block(const QImage &surface, int x, int y)
{
    return surface.copy(x * TilePixels, y * TilePixels, TilePixels, TilePixels);
}

// QImage's comparison is false when the formats differ, even if the pixels look the same, so a
// picture takes the surface's format before it is compared.
QImage asSurfaceTile(const QImage &picture)
{
    return picture.convertToFormat(makeBoardSurface().format());
}

QImage backgroundBlock()
{
    // Copied from a real surface only to get its format and the tile size; the fill then replaces
    // whatever pixels came with it.
    QImage image = makeBoardSurface().copy(0, 0, TilePixels, TilePixels);
    image.fill(Background);
    return image;
}

// Fills Cells alone. Trail stays as a new Board has it, so a test that wants a route sets it
// itself.
Board boardOf(qint16 code)
{
    Board board;
    board.Cells.fill(code);
    return board;
}

// Returns the spawn cell paintBoard reports, or nothing when the board has no start.
std::optional<QPoint> paint(QImage &surface, const Board &board, Program program = Program::Game)
{
    return paintBoard(surface, Background, board, TileSet::forProgram(program));
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table first, and its
// partner then runs once for each row.
class TestPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometry();
    void eachCodeLandsItsTile_data();
    void eachCodeLandsItsTile();
    void editorWall();
    void unknownCodeShowsBackgroundOnEveryRepaint();
    void trailOverlay_data();
    void trailOverlay();
    void spawnCell_data();
    void spawnCell();
    void allZerosPaintsFloorEverywhere();
    void windowPartLooksLikeTheSurface_data();
    void windowPartLooksLikeTheSurface();
};

void TestPainter::geometry()
{
    // At 15 twips to the pixel, 240 / 15 = 16 and 7230 / 15 = 482.
    QCOMPARE(twipsToPixels(240), 16);
    QCOMPARE(twipsToPixels(7230), 482);
    QCOMPARE(BoardOrigin, QPoint(17, 17));
    QCOMPARE(twipsPoint(255, 255), BoardOrigin);
    // The surface spans 255 to 4815 twips, and every tile's twip corner is its pixel corner on it.
    QCOMPARE(makeBoardSurface().size(), QSize(304, 304));
    // 4815 / 15 = 321, less the origin's 17 leaves 304, which is 19 cells of 16 pixels.
    QCOMPARE(twipsToPixels(4815) - BoardOrigin.x(), 304);
    for (int x = 0; x < BoardSize; ++x)
        QCOMPARE(twipsToPixels(tileLeftTwips(x)), BoardOrigin.x() + x * TilePixels);
}

void TestPainter::eachCodeLandsItsTile_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QImage>("tile");

    // The rows reach the corners and cells off the diagonal, such as (0, 18) and (18, 0), so
    // swapped axes would land the tile elsewhere and fail.
    QTest::newRow("wall at (0, 0)") << 255 << 0 << 0 << pictures::wall(Program::Game);
    QTest::newRow("wall at (0, 18)") << 255 << 0 << 18 << pictures::wall(Program::Game);
    QTest::newRow("floor at (9, 9)") << 0 << 9 << 9 << pictures::wwWay();
    QTest::newRow("start at (3, 12)") << 111 << 3 << 12 << pictures::start();
    QTest::newRow("finish at (17, 17)") << 222 << 17 << 17 << pictures::finish();
    QTest::newRow("white wall at (18, 18)") << 254 << 18 << 18 << pictures::whiteWall();
    QTest::newRow("concrete at (18, 0)") << 253 << 18 << 0 << pictures::beton();
    QTest::newRow("concrete at (12, 5)") << 253 << 12 << 5 << pictures::beton();
}

void TestPainter::eachCodeLandsItsTile()
{
    QFETCH(int, code);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QImage, tile);

    // Every other cell holds a code without a picture, so a tile one cell off would show.
    Board board = boardOf(7);
    board.Cells.set(x, y, qint16(code));
    QImage surface = makeBoardSurface();
    paint(surface, board);

    QCOMPARE(block(surface, x, y), asSurfaceTile(tile));
    const QPoint neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const QPoint &n : neighbours) {
        // Corner and edge cells have fewer neighbours: for (0, 0) only (1, 0) and (0, 1) are
        // compared.
        if (onBoard(n.x(), n.y()))
            QCOMPARE(block(surface, n.x(), n.y()), backgroundBlock());
    }
}

void TestPainter::editorWall()
{
    QImage surface = makeBoardSurface();
    paint(surface, boardOf(CellWall), Program::Editor);
    QCOMPARE(block(surface, 4, 7), asSurfaceTile(pictures::wall(Program::Editor)));
}

void TestPainter::unknownCodeShowsBackgroundOnEveryRepaint()
{
    QImage surface = makeBoardSurface();
    Board board = boardOf(CellPath);
    paint(surface, board);
    QCOMPARE(block(surface, 5, 5), asSurfaceTile(pictures::wwWay()));

    // The repaint erases first: the floor painted there before does not stay.
    board.Cells.set(5, 5, 7);
    paint(surface, board);
    QCOMPARE(block(surface, 5, 5), backgroundBlock());
    QCOMPARE(block(surface, 5, 6), asSurfaceTile(pictures::wwWay()));
    // Here the cell already shows background, so this paint covers the repaint that has no old
    // tile to erase.
    paint(surface, board);
    QCOMPARE(block(surface, 5, 5), backgroundBlock());
}

void TestPainter::trailOverlay_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("trail");
    QTest::addColumn<QImage>("tile");

    QTest::newRow("route over a wall") << 255 << 255 << pictures::yellowPath();
    QTest::newRow("route over floor") << 0 << 255 << pictures::yellowPath();
    QTest::newRow("route over the finish") << 222 << 255 << pictures::yellowPath();
    QTest::newRow("route over an unknown code") << 7 << 255 << pictures::yellowPath();
    // Only the mark value draws the route; 254 in the trail leaves the wall showing.
    QTest::newRow("other trail value is no route") << 255 << 254 << pictures::wall(Program::Game);
}

void TestPainter::trailOverlay()
{
    QFETCH(int, code);
    QFETCH(int, trail);
    QFETCH(QImage, tile);

    Board board = boardOf(CellPath);
    board.Cells.set(5, 5, qint16(code));
    board.Trail.set(5, 5, qint16(trail));
    QImage surface = makeBoardSurface();
    paint(surface, board);
    QCOMPARE(block(surface, 5, 5), asSurfaceTile(tile));
    // The cell above has no trail set, so it must keep its floor: the overlay stays within its own
    // cell.
    QCOMPARE(block(surface, 5, 4), asSurfaceTile(pictures::wwWay()));
}

void TestPainter::spawnCell_data()
{
    QTest::addColumn<QList<QPoint>>("starts");
    QTest::addColumn<bool>("hasSpawn");
    QTest::addColumn<QPoint>("spawn");

    QTest::newRow("one start") << QList<QPoint>{{1, 1}} << true << QPoint(1, 1);
    QTest::newRow("same column: greatest y") << QList<QPoint>{{3, 9}, {3, 12}} << true << QPoint(3, 12);
    // x decides before y: (4, 2) beats (3, 12) although 2 is less than 12.
    QTest::newRow("greatest x wins over greater y") << QList<QPoint>{{3, 12}, {4, 2}} << true << QPoint(4, 2);
    QTest::newRow("no start") << QList<QPoint>{} << false << QPoint();
}

void TestPainter::spawnCell()
{
    QFETCH(QList<QPoint>, starts);
    QFETCH(bool, hasSpawn);
    QFETCH(QPoint, spawn);

    Board board;
    initialiseBoard(board);
    // Must come before the loop, because the "one start" row puts its start on this same cell.
    board.Cells.set(1, 1, CellPath);
    for (const QPoint &s : starts)
        board.Cells.set(s.x(), s.y(), CellStart);

    QImage surface = makeBoardSurface();
    const std::optional<QPoint> result = paint(surface, board);
    QCOMPARE(result.has_value(), hasSpawn);
    if (hasSpawn)
        QCOMPARE(*result, spawn);
    // Every start cell is painted, not only the one that wins.
    for (const QPoint &s : starts)
        QCOMPARE(block(surface, s.x(), s.y()), asSurfaceTile(pictures::start()));
}

void TestPainter::allZerosPaintsFloorEverywhere()
{
    QImage surface = makeBoardSurface();
    // A colour unlike the floor, so a cell left even partly unpainted is not counted.
    surface.fill(qRgb(255, 0, 255));
    const std::optional<QPoint> spawn = paint(surface, boardOf(CellPath));
    QVERIFY(!spawn.has_value());
    const QImage floor = asSurfaceTile(pictures::wwWay());
    int floorTiles = 0;
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y)
            floorTiles += block(surface, x, y) == floor ? 1 : 0;
    }
    // 19 x 19 cells; on failure the count shows how many were right.
    QCOMPARE(floorTiles, 361);
}

// A window painting its board straight from the board shows, in the part it repaints, what the surface
// holds there, every kind of cell, an unknown code and the trail included, and leaves the rest as it was.
void TestPainter::windowPartLooksLikeTheSurface_data()
{
    QTest::addColumn<QRect>("dirty"); // in the window, whose board starts at (20, 30)
    QTest::newRow("whole board") << QRect(20, 30, BoardPixels, BoardPixels);
    QTest::newRow("whole window") << QRect(0, 0, 400, 400);
    QTest::newRow("one cell") << QRect(20 + 3 * TilePixels, 30 + 5 * TilePixels, TilePixels, TilePixels);
    // Board pixels 40 to 59 across and 40 to 48 down touch columns 2 and 3 and rows 2 and 3, the
    // last by a single line of pixels.
    QTest::newRow("across four cells") << QRect(20 + 40, 30 + 40, 20, 9);
    QTest::newRow("one pixel") << QRect(20 + 17, 30 + 250, 1, 1);
    QTest::newRow("over the left and top edges") << QRect(0, 0, 45, 37);
    // The board ends at window pixel (323, 333), so this part covers its last 24 pixels each way
    // and window beyond them.
    QTest::newRow("over the right and bottom edges") << QRect(300, 310, 60, 60);
    QTest::newRow("outside the board") << QRect(340, 0, 60, 60);
}

void TestPainter::windowPartLooksLikeTheSurface()
{
    QFETCH(QRect, dirty);
    const QPoint origin(20, 30);
    Board board;
    const qint16 codes[] = {CellPath, CellStart, CellFinish, CellConcrete, CellWhiteWall, CellWall, 7};
    for (int x = 0; x < BoardSize; ++x) {
        for (int y = 0; y < BoardSize; ++y) {
            // Going down a column steps through all seven codes, and each next column shifts them
            // by three. The trail's step of five differs, so it also crosses unknown codes, as at
            // (4, 1).
            board.Cells.set(x, y, codes[(x * 3 + y) % 7]);
            if ((x + y) % 5 == 0)
                board.Trail.set(x, y, TrailMark);
        }
    }
    const TileSet tiles = TileSet::forProgram(Program::Game);
    QImage surface = makeBoardSurface();
    paintBoard(surface, Background, board, tiles);

    const QRgb before = qRgb(255, 0, 255);
    QImage window(400, 400, QImage::Format_RGB32);
    window.fill(before);
    {
        // The inner block destroys the painter, which ends painting before the window's pixels are
        // read.
        QPainter painter(&window);
        painter.setClipRect(dirty);
        // Lays the background that cells without a picture must show. The intersection keeps it
        // off the window around the board, which must stay as it was.
        painter.fillRect(dirty & QRect(origin, surface.size()), QColor(Background));
        paintBoardPart(painter, origin, dirty, board, tiles);
    }
    int differing = 0;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const QPoint at(x, y);
            // This local hides the onBoard() function used earlier; here it is a pixel position
            // relative to the board's corner.
            const QPoint onBoard = at - origin;
            const bool onSurface = surface.rect().contains(onBoard);
            // surface.pixel() is reached only for positions inside the surface, since other
            // coordinates are not valid for it.
            const QRgb expected = dirty.contains(at) && onSurface ? surface.pixel(onBoard) : before;
            differing += window.pixel(at) != expected ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);
}

QTEST_MAIN(TestPainter)
#include "test_painter.moc"
