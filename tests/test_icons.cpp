// SPDX-License-Identifier: MIT
// The hicolor icons made at build time: one PNG at each size the desktop asks for, each a nearest-neighbour
// scaling of its picture, so the pixel art stays sharp: the game's window icon for the game, the editor's
// own picture for the editor, so that the two menu entries can be told apart.
#include "pictures.h"

#include <QImage>
#include <QSet>
#include <QTest>

class TestIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaledFromTheirPictures_data();
    void scaledFromTheirPictures();
    void editorIconIsItsOwnInTheSameStyle();
};

namespace {

QImage editorPicture()
{
    return QImage(QStringLiteral(BRUMLO_EDITOR_ICON), "XPM").convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TestIcons::scaledFromTheirPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage>("source");
    QTest::addColumn<int>("size");
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QTest::addRow("game %dx%d", size, size) << "org.brumlo.Brumlo" << brumlo::pictures::gameIcon() << size;
        QTest::addRow("editor %dx%d", size, size) << "org.brumlo.Brumlo.LevelEditor" << editorPicture() << size;
    }
}

void TestIcons::scaledFromTheirPictures()
{
    QFETCH(QString, name);
    QFETCH(QImage, source);
    QFETCH(int, size);
    const QString file = QStringLiteral(BRUMLO_ICON_THEME "/%1x%1/apps/%2.png").arg(size).arg(name);
    QImage icon;
    QVERIFY2(icon.load(file, "PNG"), qPrintable(file));
    QCOMPARE(icon.size(), QSize(size, size));
    QCOMPARE(source.size(), QSize(48, 48));
    // Each output pixel is the source pixel under its centre; a smoothed scaling would show blends.
    int wrong = 0;
    QString first;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QPoint from((2 * x + 1) * source.width() / (2 * size), (2 * y + 1) * source.height() / (2 * size));
            const QRgb want = source.pixel(from);
            const QRgb got = icon.pixel(x, y);
            if (got != want && wrong++ == 0)
                first = QStringLiteral("(%1,%2) is #%3, source (%4,%5) is #%6")
                            .arg(x).arg(y).arg(got, 8, 16, QLatin1Char('0'))
                            .arg(from.x()).arg(from.y()).arg(want, 8, 16, QLatin1Char('0'));
        }
    }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels differ; first %2").arg(wrong).arg(first)));
}

// Like the game's: opaque, 48 x 48, grey levels only (white strokes on black, their edges blended), with a
// black border; and not the game's picture.
void TestIcons::editorIconIsItsOwnInTheSameStyle()
{
    const QImage editor = editorPicture();
    const QImage game = brumlo::pictures::gameIcon().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(editor.size(), game.size());
    QVERIFY(editor != game);
    QSet<QRgb> colours;
    int white = 0;
    for (int y = 0; y < editor.height(); ++y) {
        for (int x = 0; x < editor.width(); ++x) {
            const QRgb pixel = editor.pixel(x, y);
            QCOMPARE(qAlpha(pixel), 255);
            QVERIFY2(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel), qPrintable(QString::number(pixel, 16)));
            colours.insert(pixel);
            white += pixel == qRgb(255, 255, 255);
            if (x == 0 || y == 0 || x == editor.width() - 1 || y == editor.height() - 1)
                QCOMPARE(pixel, qRgb(0, 0, 0));
        }
    }
    QVERIFY(colours.size() <= 16);
    QVERIFY2(white > 48 * 48 / 8, "the strokes are thick");
}

QTEST_GUILESS_MAIN(TestIcons)
#include "test_icons.moc"
