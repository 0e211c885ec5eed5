// SPDX-License-Identifier: MIT
// The hicolor icons made at build time: one PNG at each size the desktop asks for, each a nearest-neighbour
// scaling of the game's icon picture, so the pixel art stays sharp.
#include "pictures.h"

#include <QImage>
#include <QTest>

class TestIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaledFromTheGameIcon_data();
    void scaledFromTheGameIcon();
};

void TestIcons::scaledFromTheGameIcon_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestIcons::scaledFromTheGameIcon()
{
    QFETCH(int, size);
    const QString file =
        QStringLiteral(BRUMLO_ICON_THEME "/%1x%1/apps/org.brumlo.Brumlo.png").arg(size);
    QImage icon;
    QVERIFY2(icon.load(file, "PNG"), qPrintable(file));
    QCOMPARE(icon.size(), QSize(size, size));

    const QImage source = brumlo::pictures::gameIcon();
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

QTEST_GUILESS_MAIN(TestIcons)
#include "test_icons.moc"
