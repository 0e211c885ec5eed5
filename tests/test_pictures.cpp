// SPDX-License-Identifier: MIT
// The built-in pictures, checked pixel by pixel against their design.
#include "pictures.h"

#include <QColor>
#include <QPoint>
#include <QSet>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace brumlo;

namespace {

// These are opaque, since QColor takes alpha 255 by default, so comparing a pixel with one of them
// also checks that it is not transparent.
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);

using Expectation = std::function<QColor(int x, int y)>;

// Lists the first few pixels that differ from the expectation, empty when all match.
QString mismatches(const QImage &image, const Expectation &expected)
{
    QStringList found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor want = expected(x, y);
            const QColor got = image.pixelColor(x, y);
            // The limit of 8 only shortens the message: the first difference is always recorded,
            // so an empty result still means a full match. Alpha takes part in the comparison,
            // which is why the names are printed with it.
            if (got != want && found.size() < 8)
                found << QStringLiteral("(%1,%2) is %3 not %4")
                             .arg(x).arg(y).arg(got.name(QColor::HexArgb), want.name(QColor::HexArgb));
        }
    }
    return found.join(QStringLiteral("; "));
}

// Rows 3, 8 and 13 are the level joints; each course between them has one upright joint, shifted
// from course to course.
bool isBrickMortar(int x, int y)
{
    if (y == 3 || y == 8 || y == 13)
        return true;
    // The top and bottom courses share the joint at x = 12 because they meet when tiles are
    // stacked: rows 14 and 15 of one tile and 0 to 2 of the next make one course of five rows.
    if (x == 12 && (y <= 2 || y >= 14))
        return true;
    if (x == 5 && y >= 4 && y <= 7)
        return true;
    // The last course, rows 9 to 12, has its joint at x = 8; everything not matched by now is
    // brick.
    return x == 8 && y >= 9 && y <= 12;
}

// A square of black with its four corner pixels left out.
void addCutSquare(QSet<QPoint> &pixels, int left, int top, int size)
{
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x) {
            // Only the four outermost pixels go, so size 4 gives 16 - 4 = 12 pixels and size 5
            // gives 25 - 4 = 21.
            const bool corner = (x == left || x == left + size - 1) && (y == top || y == top + size - 1);
            if (!corner)
                pixels.insert(QPoint(x, y));
        }
}

// Works only for 32-pixel sprites, where coordinate v maps to 31 - v. Flipped horizontally, (8, 7)
// becomes (23, 7); flipped vertically it becomes (8, 24).
QSet<QPoint> mirrored(const QSet<QPoint> &pixels, bool horizontally)
{
    QSet<QPoint> result;
    for (const QPoint &p : pixels)
        result.insert(horizontally ? QPoint(31 - p.x(), p.y()) : QPoint(p.x(), 31 - p.y()));
    return result;
}

// Symmetric left to right about 15.5: the squares cover x 8 to 11 and 20 to 23, and the bar covers
// x 15 and 16. That makes 12 + 12 + 6 = 30 black pixels.
QSet<QPoint> upFeatures()
{
    QSet<QPoint> pixels;
    addCutSquare(pixels, 8, 7, 4);
    addCutSquare(pixels, 20, 7, 4);
    for (int y = 1; y <= 3; ++y)
        pixels << QPoint(15, y) << QPoint(16, y);
    return pixels;
}

// One square of 21 pixels and a two-row mark of 4 + 3 pixels that begins at the left edge. The
// mark must fall on opaque disc pixels, since avatarFeatures rejects a black pixel that is
// transparent.
QSet<QPoint> leftFeatures()
{
    QSet<QPoint> pixels;
    addCutSquare(pixels, 8, 8, 5);
    for (int x = 0; x <= 3; ++x)
        pixels << QPoint(x, 17);
    for (int x = 0; x <= 2; ++x)
        pixels << QPoint(x, 18);
    return pixels;
}

// In a 32-pixel square the centre lies between pixels 15 and 16, hence 15.5. Leaving the distance
// squared avoids a root; the corner (0, 0) gives 480.5.
double squaredDistanceFromCentre(int x, int y)
{
    return (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5);
}

// The strict order red, green, blue keeps out black and every grey, whose channels are equal.
bool isBrown(const QColor &c)
{
    return c.red() < 128 && c.red() > c.green() && c.green() > c.blue();
}

// A tolerance of 8 on each channel: red 232 to 248, green 220 to 236, blue 194 to 210. No pixel
// can count as both cream and brown, since brown needs red below 128.
bool isCreamGlow(const QColor &c)
{
    return qAbs(c.red() - 240) <= 8 && qAbs(c.green() - 228) <= 8 && qAbs(c.blue() - 202) <= 8;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizesAndFormat_data();
    void sizesAndFormat();
    void brickLayout_data();
    void brickLayout();
    void gameAndEditorWallsDifferOnlyInMortar();
    void betonStuds();
    void yellowPathIsAGreyDot();
    void wwWayIsBlack();
    void startTriangle();
    void finishEmblem();
    void avatarFeatures_data();
    void avatarFeatures();
    void avatarDiscLeavesTheCornersTransparent();
    void avatarDirectionsAreTurnsOfEachOther();
    void avatarIndexOutsideRangeThrows();
    void iconIsOpaqueGrey();
    void aboutPictureHoldsTheIcon();
    void perilIsAGlowingSword();
};

// Only the four avatar sprites may have transparent pixels; the other pictures must cover their
// whole rectangle.
void TestPictures::sizesAndFormat_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("hasTransparency");

    const QSize tile(16, 16);
    QTest::newRow("Wall game") << pictures::wall(Program::Game) << tile << false;
    QTest::newRow("Wall editor") << pictures::wall(Program::Editor) << tile << false;
    QTest::newRow("WhiteWall") << pictures::whiteWall() << tile << false;
    QTest::newRow("Beton") << pictures::beton() << tile << false;
    QTest::newRow("Start") << pictures::start() << tile << false;
    QTest::newRow("Finish") << pictures::finish() << tile << false;
    QTest::newRow("YellowPath") << pictures::yellowPath() << tile << false;
    QTest::newRow("WWWay") << pictures::wwWay() << tile << false;
    for (int i = 0; i < 4; ++i)
        QTest::addRow("Image1(%d)", i) << pictures::avatar(i) << QSize(32, 32) << true;
    QTest::newRow("icon") << pictures::gameIcon() << QSize(48, 48) << false;
    QTest::newRow("about") << pictures::aboutPicture() << QSize(52, 56) << false;
    QTest::newRow("Peril") << pictures::peril() << QSize(25, 40) << false;
}

void TestPictures::sizesAndFormat()
{
    QFETCH(QImage, picture);
    QFETCH(QSize, size);
    QFETCH(bool, hasTransparency);

    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), size);
    // Stored this way, colour channels are scaled by alpha and lose precision when alpha is
    // partial. With alpha 0 or 255 only, as checked below, the exact colour comparisons in the
    // other tests stay reliable.
    QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);

    int transparent = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = picture.pixelColor(x, y).alpha();
            QVERIFY2(alpha == 0 || alpha == 255, "pictures have no half-transparent pixels");
            transparent += alpha == 0;
        }
    // Checks both directions: an avatar needs at least one transparent pixel, any other picture
    // must have none.
    QCOMPARE(transparent > 0, hasTransparency);
}

// The three brick pictures share one joint pattern, so a row differs only in its two colours.
void TestPictures::brickLayout_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QColor>("brick");
    QTest::addColumn<QColor>("mortar");

    QTest::newRow("Wall game") << pictures::wall(Program::Game) << QColor(128, 0, 0) << QColor(46, 21, 23);
    QTest::newRow("Wall editor") << pictures::wall(Program::Editor) << QColor(128, 0, 0) << Black;
    QTest::newRow("WhiteWall") << pictures::whiteWall() << QColor(192, 192, 192) << Black;
}

void TestPictures::brickLayout()
{
    QFETCH(QImage, picture);
    QFETCH(QColor, brick);
    QFETCH(QColor, mortar);

    const QString wrong = mismatches(picture, [&](int x, int y) { return isBrickMortar(x, y) ? mortar : brick; });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictures::gameAndEditorWallsDifferOnlyInMortar()
{
    const QImage game = pictures::wall(Program::Game);
    const QImage editor = pictures::wall(Program::Editor);
    // Compares two truth values, so it fails both when a brick pixel differs and when a mortar
    // pixel is the same in the two walls.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(game.pixelColor(x, y) != editor.pixelColor(x, y), isBrickMortar(x, y));
}

void TestPictures::betonStuds()
{
    const auto expected = [](int x, int y) {
        // Maps a coordinate to its place 0 to 5 inside a stud, or -1 in the gaps at 0, 7, 8 and
        // 15. Using it on both axes gives four studs, two by two.
        const auto studOffset = [](int v) { return v >= 1 && v <= 6 ? v - 1 : v >= 9 && v <= 14 ? v - 9 : -1; };
        const int dx = studOffset(x);
        const int dy = studOffset(y);
        if (dx < 0 || dy < 0)
            return QColor(97, 97, 97);
        // The distance to the nearest stud edge, 0 to 2, picks the shade, so each stud is three
        // nested rings. Pixel (3, 10) has offsets 2 and 1, the smallest distance is 1, and the
        // grey is 149.
        switch (qMin(qMin(dx, dy), qMin(5 - dx, 5 - dy))) {
        case 0: return QColor(128, 128, 128);
        case 1: return QColor(149, 149, 149);
        default: return QColor(192, 192, 192);
        }
    };
    const QString wrong = mismatches(pictures::beton(), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// The dot is a 4 by 4 square without its corners, centred in the tile. Despite the picture's name
// it is grey.
void TestPictures::yellowPathIsAGreyDot()
{
    const QSet<QPoint> dot{{7, 6}, {8, 6}, {6, 7}, {7, 7}, {8, 7}, {9, 7},
                           {6, 8}, {7, 8}, {8, 8}, {9, 8}, {7, 9}, {8, 9}};
    // A set drops duplicates silently, so this catches a pixel listed twice by mistake.
    QCOMPARE(dot.size(), 12);
    const QString wrong = mismatches(pictures::yellowPath(), [&](int x, int y) {
        return dot.contains(QPoint(x, y)) ? QColor(128, 128, 128) : Black;
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictures::wwWayIsBlack()
{
    const QString wrong = mismatches(pictures::wwWay(), [](int, int) { return Black; });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictures::startTriangle()
{
    const QImage start = pictures::start();
    // The upright left side has one fixed shade in rows 4 to 11, with black just above and below
    // it.
    for (int y = 4; y <= 11; ++y)
        QCOMPARE(start.pixelColor(4, y), QColor(189, 0, 0));
    QCOMPARE(start.pixelColor(4, 3), Black);
    QCOMPARE(start.pixelColor(4, 12), Black);
    QCOMPARE(start.pixelColor(7, 8), Red);

    // The tip is blended with the black around it, so only a lower limit on red is asked for; the
    // pixel to its right must be fully black.
    const QColor tip = start.pixelColor(11, 8);
    QVERIFY2(tip.red() >= 104 && tip.green() == 0 && tip.blue() == 0, qPrintable(tip.name()));
    QCOMPARE(start.pixelColor(12, 8), Black);

    // Only reds on black: the fill, the left edge and the shaded slanted edges, all inside the triangle's box.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor c = start.pixelColor(x, y);
            const QString where = QStringLiteral("(%1,%2) %3").arg(x).arg(y).arg(c.name());
            QVERIFY2(c.green() == 0 && c.blue() == 0, qPrintable(where));
            if (x < 4 || x > 11 || y < 4 || y > 11)
                QVERIFY2(c == Black, qPrintable(where));
            else if (x > 4 && c != Black && c != Red)
                QVERIFY2(c.red() >= 104 && c.red() <= 225, qPrintable(where));
        }
}

void TestPictures::finishEmblem()
{
    // The rows below are symmetric about x = 7: row 4 holds 4 and 10, row 5 holds 5 and 9.
    // Coordinates are tile pixels.
    QSet<QPoint> pureRed;
    const auto row = [&](int y, std::initializer_list<int> xs) {
        for (int x : xs)
            pureRed.insert(QPoint(x, y));
    };
    row(4, {4, 10});
    row(5, {5, 9});
    row(6, {6, 7, 8});
    row(7, {6, 7, 8});
    row(8, {5, 6, 7, 8, 9});
    row(9, {7});
    row(10, {5, 6, 7, 8, 9});
    row(11, {7});
    row(12, {6, 7, 8});
    // The inner pixels of the two arms may be darker.
    const QSet<QPoint> shaded{{5, 4}, {6, 4}, {8, 4}, {9, 4}, {6, 5}, {8, 5}};

    const QImage finish = pictures::finish();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QPoint p(x, y);
            const QColor c = finish.pixelColor(x, y);
            const QString where = QStringLiteral("(%1,%2) %3").arg(x).arg(y).arg(c.name());
            // The three cases cover the whole tile, so a stray red pixel outside both sets fails
            // as surely as a missing one.
            if (pureRed.contains(p))
                QVERIFY2(c == Red, qPrintable(where));
            else if (shaded.contains(p))
                QVERIFY2(c.red() >= 140 && c.red() <= 255 && c.green() == 0 && c.blue() == 0, qPrintable(where));
            else
                QVERIFY2(c == Black, qPrintable(where));
        }
}

// Only the up and left features are written out; down is up flipped vertically and right is left
// flipped horizontally. A change to one of the two base sets therefore changes the expectation for
// two sprites.
void TestPictures::avatarFeatures_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QSet<QPoint>>("black");

    QTest::newRow("0 up") << 0 << upFeatures();
    QTest::newRow("1 down") << 1 << mirrored(upFeatures(), false);
    QTest::newRow("2 right") << 2 << mirrored(leftFeatures(), true);
    QTest::newRow("3 left") << 3 << leftFeatures();
}

void TestPictures::avatarFeatures()
{
    QFETCH(int, index);
    QFETCH(QSet<QPoint>, black);

    const QImage sprite = pictures::avatar(index);
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor c = sprite.pixelColor(x, y);
            const QString where = QStringLiteral("(%1,%2) %3").arg(x).arg(y).arg(c.name(QColor::HexArgb));
            if (c.alpha() == 0) {
                // A feature on a transparent pixel would not be seen, so each black pixel has to
                // lie on the disc.
                QVERIFY2(!black.contains(QPoint(x, y)), qPrintable(where));
                ++transparent;
            } else {
                QVERIFY2(c == (black.contains(QPoint(x, y)) ? Black : Yellow), qPrintable(where));
            }
        }
    // 1024 pixels less 248 leaves 776 for the disc, the same for all four directions.
    QCOMPARE(transparent, 248);
}

void TestPictures::avatarDiscLeavesTheCornersTransparent()
{
    const QImage up = pictures::avatar(0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool opaque = up.pixelColor(x, y).alpha() == 255;
            // Distances between radius 15 and 16 are left open, because there the outline depends
            // on rounding: (1, 15) gives 210.5 and must be opaque, while (0, 15) gives 240.5 and
            // may be either.
            const double d2 = squaredDistanceFromCentre(x, y);
            const QString where = QStringLiteral("(%1,%2)").arg(x).arg(y);
            // A disc filling the square: solid well inside, transparent towards the corners.
            if (d2 <= 15.0 * 15.0)
                QVERIFY2(opaque, qPrintable(where));
            if (d2 >= 16.0 * 16.0)
                QVERIFY2(!opaque, qPrintable(where));
            // The other three sprites must have exactly the outline of sprite 0, also in the open
            // ring where the two limits say nothing.
            for (int i = 1; i < 4; ++i)
                QVERIFY2((pictures::avatar(i).pixelColor(x, y).alpha() == 255) == opaque, qPrintable(where));
        }
}

void TestPictures::avatarDirectionsAreTurnsOfEachOther()
{
    // The first argument of mirrored flips left to right, the second top to bottom. Whole images
    // are compared, so the transparent outline has to flip along with the features.
    QCOMPARE(pictures::avatar(1), pictures::avatar(0).mirrored(false, true));
    QCOMPARE(pictures::avatar(2), pictures::avatar(3).mirrored(true, false));
}

// Valid indexes are 0 to 3; -1 and 4 are the nearest values outside, one at each end.
void TestPictures::avatarIndexOutsideRangeThrows()
{
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, pictures::avatar(-1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, pictures::avatar(4));
}

void TestPictures::iconIsOpaqueGrey()
{
    const QImage icon = pictures::gameIcon();
    QSet<int> levels;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            QVERIFY2(c.alpha() == 255 && c.red() == c.green() && c.green() == c.blue(),
                     qPrintable(QStringLiteral("(%1,%2) %3").arg(x).arg(y).arg(c.name(QColor::HexArgb))));
            // Red can stand for the grey level because the line above has just shown all three
            // channels equal.
            levels.insert(c.red());
        }
    // Counts distinct levels, not pixels: exactly 16 greys must occur, with full black and full
    // white among them.
    QCOMPARE(levels.size(), 16);
    QVERIFY(levels.contains(0));
    QVERIFY(levels.contains(255));
    QCOMPARE(icon.pixelColor(0, 0), Black);
}

void TestPictures::aboutPictureHoldsTheIcon()
{
    // The 48 by 48 icon sits centred in the 52 by 56 picture: 2 pixels are left on each side and 4
    // above and below.
    constexpr int IconLeft = 2;
    constexpr int IconTop = 4;
    const QImage icon = pictures::gameIcon();
    const QString wrong = mismatches(pictures::aboutPicture(), [&](int x, int y) {
        // Moves the pixel into icon coordinates: (2, 4) becomes (0, 0), while (50, 4) becomes (48,
        // 0), which lies just outside the icon and so must be black.
        const QPoint inIcon(x - IconLeft, y - IconTop);
        return icon.rect().contains(inIcon) ? icon.pixelColor(inIcon) : Black;
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictures::perilIsAGlowingSword()
{
    const QImage peril = pictures::peril();
    // The sword is judged by counts and rough position instead of exact pixels, so small changes
    // to its drawing pass as long as its colours and slant remain.
    int brown = 0;
    int cream = 0;
    int brownUpperRight = 0;
    int brownLowerLeft = 0;
    for (int y = 0; y < peril.height(); ++y)
        for (int x = 0; x < peril.width(); ++x) {
            const QColor c = peril.pixelColor(x, y);
            if (isBrown(c)) {
                ++brown;
                // The 25 by 40 picture is split at x = 12 and y = 20. Each comparison adds 0 or 1,
                // so a brown pixel at (20, 5) counts as upper right and one at (3, 30) as lower
                // left.
                brownUpperRight += x > 12 && y < 20;
                brownLowerLeft += x <= 12 && y >= 20;
            }
            cream += isCreamGlow(c);
        }
    QVERIFY2(brown >= 20, "the blade and cross-guard are dark brown");
    QVERIFY2(cream >= 20, "a cream glow surrounds the sword");
    // Lying diagonally: from the lower left to the upper right.
    QVERIFY(brownUpperRight > 0);
    QVERIFY(brownLowerLeft > 0);
    // The sword runs between the other two corners, so the upper left and the lower right must
    // stay black, beyond the reach of the glow.
    QCOMPARE(peril.pixelColor(0, 0), Black);
    QCOMPARE(peril.pixelColor(24, 39), Black);
}

QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
