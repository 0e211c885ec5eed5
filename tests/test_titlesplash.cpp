// SPDX-License-Identifier: MIT
// The level title splash: shown large and centred on the board, held for the wait, shrunk away.
// Ticks are delivered by calling the timer handlers; nothing here waits for real time.
#include "titlesplash.h"
#include "twips.h"

#include <QFontInfo>
#include <QRawFont>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace brumlo;

namespace {

// The game window's client area; the board's middle is the line x = 2400 twips.
constexpr QSize GameWindowSize = twipsSize(7230, 5055);
constexpr int BoardWidthPixels = 4800 / TwipsPerPixel;

struct SplashWindow
{
    enum class Shown { Never, First, After };

    QWidget window;
    QLabel *LevelName;
    QTimer *Timer3;
    QTimer *Timer4;
    std::unique_ptr<TitleSplash> splash;

    SplashWindow()
    {
        window.setFixedSize(GameWindowSize);
        LevelName = new QLabel(&window);
        Timer3 = new QTimer(&window);
        Timer4 = new QTimer(&window);
        splash = std::make_unique<TitleSplash>(window, *LevelName, *Timer3, *Timer4);
    }

    qreal points() const { return LevelName->font().pointSizeF(); }
    bool shown() const { return !LevelName->isHidden(); }

    // Ticks until Timer3 stops; returns how many it took.
    int shrinkAway()
    {
        int ticks = 0;
        while (Timer3->isActive() && ticks < 1000) {
            splash->Timer3_Timer();
            ++ticks;
        }
        return ticks;
    }
};

// A label with the splash's font at the given size, sized to the text.
QSize labelSizeAt(const SplashWindow &w, qreal points)
{
    QLabel probe;
    probe.setTextFormat(Qt::PlainText);
    QFont font = w.LevelName->font();
    font.setPointSizeF(points);
    probe.setFont(font);
    probe.setText(w.LevelName->text());
    probe.adjustSize();
    return probe.size();
}

// Left = Int(2400 - w/2), Top = Int(S/2 - h/2) in twips; positions are whole pixels, so allow one.
void verifyCentred(const SplashWindow &w)
{
    const QRect g = w.LevelName->geometry();
    const double innerHeight = pixelsToTwips(w.window.height());
    const int left = int(std::floor(2400 - pixelsToTwips(g.width()) / 2.0));
    const int top = int(std::floor(innerHeight / 2 - pixelsToTwips(g.height()) / 2.0));
    QVERIFY2(std::abs(pixelsToTwips(g.x()) - left) <= TwipsPerPixel,
             qPrintable(QStringLiteral("left %1 twips, expected %2").arg(pixelsToTwips(g.x())).arg(left)));
    QVERIFY2(std::abs(pixelsToTwips(g.y()) - top) <= TwipsPerPixel,
             qPrintable(QStringLiteral("top %1 twips, expected %2").arg(pixelsToTwips(g.y())).arg(top)));
}

// The label sizes itself to its text and font.
void verifyFitsText(const SplashWindow &w)
{
    QCOMPARE(w.LevelName->size(), w.LevelName->sizeHint());
}

// The size at which the fitting ends when it tries every point from 50 down: the test comes before each
// step, the label is re-centred after it, and the steps stop at the first size below 3.
qreal fittedByOnePointSteps(const SplashWindow &w)
{
    const auto sticksOut = [&](qreal points) {
        const int width = pixelsToTwips(labelSizeAt(w, points).width());
        return twipsToPixels(int(std::floor(2400 - width / 2.0))) < 0;
    };
    qreal points = 50;
    while (sticksOut(points)) {
        points -= 1;
        if (points < 3)
            break;
    }
    return points;
}

// The window as it shows on the screen, the title included.
QImage screenOf(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The largest difference in any colour channel between two pictures of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

void verifyWaiting(const SplashWindow &w, const QString &title)
{
    QVERIFY(w.shown());
    QCOMPARE(w.LevelName->text(), title);
    QCOMPARE(w.points(), 50.0);
    verifyFitsText(w);
    verifyCentred(w);
    QVERIFY(w.Timer4->isActive());
    QCOMPARE(w.Timer4->interval(), 500);
    QVERIFY(!w.Timer3->isActive());
}

} // namespace

Q_DECLARE_METATYPE(SplashWindow::Shown)

class TestTitleSplash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designLook();
    void setUpShowsTitleCentred_data();
    void setUpShowsTitleCentred();
    void waitEndsIntoShrinking();
    void shrinksCentredAndHides_data();
    void shrinksCentredAndHides();
    void newLoadStartsOver_data();
    void newLoadStartsOver();
    void wideTitleShrinksUntilInsideWindow();
    void overlongTitleStopsBelowThreePoints();
    void fittedSizeIsThatOfOnePointSteps_data();
    void fittedSizeIsThatOfOnePointSteps();
    void looksLikeTheLabelDrawingItself_data();
    void looksLikeTheLabelDrawingItself();
};

void TestTitleSplash::designLook()
{
    SplashWindow w;
    QVERIFY(!w.shown());
    QCOMPARE(w.LevelName->text(), QStringLiteral("Лол"));
    QCOMPARE(w.LevelName->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QVERIFY(!w.LevelName->autoFillBackground());
    QCOMPARE(w.LevelName->alignment(), Qt::AlignCenter);
    QCOMPARE(w.LevelName->textFormat(), Qt::PlainText);
    const QFont font = w.LevelName->font();
    QCOMPARE(font.family(), QStringLiteral("Comic Sans MS"));
    QVERIFY(font.bold());
    QCOMPARE(font.pointSizeF(), 48.75);
    // The free stand-in is what gets drawn where the design font is missing, and it has the Cyrillic
    // letters itself: a title is not patched together from a fallback face.
    const QString drawn = QFontInfo(font).family();
    QVERIFY2(drawn == QStringLiteral("Comic Sans MS") || drawn == QStringLiteral("Comfortaa"), qPrintable(drawn));
    QVERIFY(QFontInfo(font).bold());
    const QRawFont face = QRawFont::fromFont(font);
    for (const QChar letter : QStringLiteral("ЛолЖЩЯёй"))
        QVERIFY2(face.supportsCharacter(letter), qPrintable(QString(letter)));
    QCOMPARE(w.LevelName->geometry(), twipsRect(1320, 1560, 1935, 1335));
    QVERIFY(!w.Timer3->isActive());
    QVERIFY(!w.Timer4->isActive());
    QCOMPARE(w.Timer3->interval(), 40);
    QCOMPARE(w.Timer4->interval(), 500);
}

void TestTitleSplash::setUpShowsTitleCentred_data()
{
    QTest::addColumn<QString>("title");
    // Titles narrow enough to fit on the board at 50 points.
    QTest::newRow("cyrillic") << QStringLiteral("Лол");
    QTest::newRow("one letter") << QStringLiteral("W");
    QTest::newRow("empty") << QString();
    QTest::newRow("two words") << QStringLiteral("Ох ох");
}

void TestTitleSplash::setUpShowsTitleCentred()
{
    QFETCH(QString, title);
    SplashWindow w;
    w.LevelName->setText(title);
    QVERIFY2(labelSizeAt(w, 50).width() <= BoardWidthPixels, "the title must fit on the board at 50 points");
    w.splash->setUp(title);
    verifyWaiting(w, title);
    // The horizontal centre is the board's middle, not the window's.
    QVERIFY(std::abs(w.LevelName->geometry().center().x() - 160) <= 1);
}

void TestTitleSplash::waitEndsIntoShrinking()
{
    SplashWindow w;
    w.splash->setUp(QStringLiteral("Лол"));
    const QRect before = w.LevelName->geometry();

    // The end of the wait only hands over to the shrinking timer; the title stays as it is.
    w.splash->Timer4_Timer();
    QVERIFY(!w.Timer4->isActive());
    QVERIFY(w.Timer3->isActive());
    QCOMPARE(w.Timer3->interval(), 40);
    QVERIFY(w.shown());
    QCOMPARE(w.points(), 50.0);
    QCOMPARE(w.LevelName->geometry(), before);
}

void TestTitleSplash::shrinksCentredAndHides_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("word") << QStringLiteral("Лол");
    QTest::newRow("empty") << QString();
}

void TestTitleSplash::shrinksCentredAndHides()
{
    QFETCH(QString, title);
    SplashWindow w;
    w.splash->setUp(title);
    w.splash->Timer4_Timer();

    // 50 points down by 2 per tick: 23 ticks leave it visible at 4, the 24th takes it to 2 and hides it.
    QSize previous = w.LevelName->size();
    for (int tick = 1; tick <= 23; ++tick) {
        w.splash->Timer3_Timer();
        QCOMPARE(w.points(), 50.0 - 2 * tick);
        QVERIFY2(w.shown(), qPrintable(QStringLiteral("hidden at tick %1").arg(tick)));
        QVERIFY(w.Timer3->isActive());
        verifyFitsText(w);
        verifyCentred(w);
        QVERIFY(w.LevelName->height() <= previous.height());
        previous = w.LevelName->size();
    }
    if (!title.isEmpty())
        QVERIFY(previous.width() < labelSizeAt(w, 50).width());

    w.splash->Timer3_Timer();
    QCOMPARE(w.points(), 2.0);
    QVERIFY(!w.shown());
    QVERIFY(!w.Timer3->isActive());
    QVERIFY(!w.Timer4->isActive());
    verifyCentred(w); // the hiding tick centres too

    // Counted from a fresh set-up, the same run takes 24 ticks.
    w.splash->setUp(title);
    w.splash->Timer4_Timer();
    QCOMPARE(w.shrinkAway(), 24);
    QVERIFY(!w.shown());
}

void TestTitleSplash::newLoadStartsOver_data()
{
    // How far the first splash had gone when the next level was loaded.
    QTest::addColumn<int>("shrinkTicks"); // -1: still waiting (0.3 s in); >= 0: shrinking that many ticks
    QTest::addColumn<bool>("hidden");     // the first splash had already gone
    QTest::newRow("during the wait") << -1 << false;
    QTest::newRow("wait just over") << 0 << false;
    QTest::newRow("half shrunk") << 12 << false;
    QTest::newRow("already hidden") << 24 << true;
}

void TestTitleSplash::newLoadStartsOver()
{
    QFETCH(int, shrinkTicks);
    QFETCH(bool, hidden);
    SplashWindow w;
    w.splash->setUp(QStringLiteral("Раз"));
    if (shrinkTicks >= 0) {
        w.splash->Timer4_Timer();
        for (int i = 0; i < shrinkTicks; ++i)
            w.splash->Timer3_Timer();
    }
    QCOMPARE(w.shown(), !hidden);

    w.splash->setUp(QStringLiteral("Два"));
    verifyWaiting(w, QStringLiteral("Два"));
    // A fresh wait lies ahead: nearly all of its 500 ms are left.
    QVERIFY(w.Timer4->remainingTime() > 250);

    // The second title waits for its own Timer4 tick before it shrinks, and then runs the full course.
    w.splash->Timer4_Timer();
    QCOMPARE(w.points(), 50.0);
    QCOMPARE(w.shrinkAway(), 24);
    QVERIFY(!w.shown());
}

void TestTitleSplash::wideTitleShrinksUntilInsideWindow()
{
    SplashWindow w;
    const QString title = QStringLiteral("Очень длинный коридор");
    w.LevelName->setText(title);
    QVERIFY2(labelSizeAt(w, 50).width() > BoardWidthPixels, "the title must be wider than the board at 50 points");

    w.splash->setUp(title);
    QVERIFY(w.shown());
    QCOMPARE(w.LevelName->text(), title);
    const qreal points = w.points();
    QVERIFY(points < 50);
    QVERIFY(points >= 3);
    QCOMPARE(points, std::floor(points)); // whole-point steps down from 50
    QVERIFY(w.LevelName->x() >= 0);
    verifyFitsText(w);
    verifyCentred(w);
    // It stopped at the first size that fits: one point larger still sticks out to the left.
    QVERIFY(labelSizeAt(w, points + 1).width() > BoardWidthPixels);
    QVERIFY(w.Timer4->isActive());
    QVERIFY(!w.Timer3->isActive());

    // Shrinking then goes on from the fitted size, by 2 points a tick.
    w.splash->Timer4_Timer();
    w.splash->Timer3_Timer();
    QCOMPARE(w.points(), points - 2);
    verifyCentred(w);
}

void TestTitleSplash::overlongTitleStopsBelowThreePoints()
{
    SplashWindow w;
    const QString title(400, QChar(u'Ш'));
    w.splash->setUp(title);

    // Even at 2 points it sticks out; the fitting gives up at the first size below 3.
    QCOMPARE(w.points(), 2.0);
    QVERIFY(w.LevelName->x() < 0);
    verifyCentred(w);
    QVERIFY(w.shown());
    QVERIFY(w.Timer4->isActive());

    // It is hidden at the first shrinking tick.
    w.splash->Timer4_Timer();
    QCOMPARE(w.shrinkAway(), 1);
    QVERIFY(!w.shown());
}

void TestTitleSplash::fittedSizeIsThatOfOnePointSteps_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("before"); // the title of a splash still running when this one is set up
    QTest::newRow("short") << QStringLiteral("Лол") << QString();
    QTest::newRow("just too wide") << QStringLiteral("Лесенка") << QString();
    QTest::newRow("first level") << QStringLiteral("Первые шаги") << QString();
    QTest::newRow("long russian") << QStringLiteral("Очень длинный коридор") << QString();
    QTest::newRow("sentence")
        << QStringLiteral("Длинный-предлинный коридор без конца и края, где нет ни окон, ни дверей") << QString();
    QTest::newRow("narrow letters") << QString(40, QChar(u'i')) << QString();
    QTest::newRow("very long") << QString(400, QChar(u'Ш')) << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("after a very long one") << QStringLiteral("Очень длинный коридор") << QString(400, QChar(u'Ш'));
    QTest::newRow("short after a long one") << QStringLiteral("Лол") << QStringLiteral("Очень длинный коридор");
}

void TestTitleSplash::fittedSizeIsThatOfOnePointSteps()
{
    QFETCH(QString, title);
    QFETCH(QString, before);
    SplashWindow w;
    if (!before.isNull())
        w.splash->setUp(before);
    w.LevelName->setText(title);
    const qreal expected = fittedByOnePointSteps(w);

    w.splash->setUp(title);
    QCOMPARE(w.points(), expected);
    QCOMPARE(w.LevelName->text(), title);
    verifyFitsText(w);
    verifyCentred(w);
    QCOMPARE(w.LevelName->x() < 0, expected < 3);
    QVERIFY(w.shown());
    QVERIFY(w.Timer4->isActive());
}

void TestTitleSplash::looksLikeTheLabelDrawingItself_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("shrinkTicks");
    // The window on the screen from the start, shown only after the splash changed (as the game's window
    // is after its nickname box), or never shown and only grabbed. Each title of a shown window is its
    // own, so that no row takes the picture another row kept.
    QTest::addColumn<SplashWindow::Shown>("showing");
    QTest::newRow("waiting") << QStringLiteral("Лол") << 0 << SplashWindow::Shown::Never;
    QTest::newRow("fitted") << QStringLiteral("Очень длинный коридор") << 0 << SplashWindow::Shown::Never;
    QTest::newRow("shrinking") << QStringLiteral("Первые шаги") << 5 << SplashWindow::Shown::Never;
    QTest::newRow("small") << QStringLiteral("Лол") << 22 << SplashWindow::Shown::Never;
    QTest::newRow("empty") << QString() << 0 << SplashWindow::Shown::Never;
    QTest::newRow("shown first, waiting") << QStringLiteral("Виден сразу") << 0 << SplashWindow::Shown::First;
    QTest::newRow("shown first, shrinking") << QStringLiteral("Виден с начала") << 5 << SplashWindow::Shown::First;
    QTest::newRow("shown after, waiting") << QStringLiteral("Показан позже") << 0 << SplashWindow::Shown::After;
    QTest::newRow("shown after, shrinking") << QStringLiteral("Показан потом") << 5 << SplashWindow::Shown::After;
    QTest::newRow("shown after, fitted") << QStringLiteral("Очень длинный коридор, показанный позже") << 0
                                         << SplashWindow::Shown::After;
}

void TestTitleSplash::looksLikeTheLabelDrawingItself()
{
    QFETCH(QString, title);
    QFETCH(int, shrinkTicks);
    QFETCH(SplashWindow::Shown, showing);
    SplashWindow w;
    // Something under the title, as the board is in the game.
    w.window.setAutoFillBackground(true);
    QPalette back = w.window.palette();
    back.setColor(QPalette::Window, QColor(128, 0, 0));
    w.window.setPalette(back);
    if (showing == SplashWindow::Shown::First)
        w.window.show();
    w.splash->setUp(title);
    if (shrinkTicks > 0) {
        w.splash->Timer4_Timer();
        for (int i = 0; i < shrinkTicks; ++i)
            w.splash->Timer3_Timer();
    }
    if (showing == SplashWindow::Shown::After)
        w.window.show();
    QVERIFY(w.shown());

    // A plain label with the same text, font, colours and place, drawing itself.
    QWidget plainWindow;
    plainWindow.setFixedSize(w.window.size());
    plainWindow.setAutoFillBackground(true);
    plainWindow.setPalette(back);
    QLabel plain(&plainWindow);
    plain.setTextFormat(Qt::PlainText);
    plain.setAlignment(w.LevelName->alignment());
    plain.setPalette(w.LevelName->palette());
    plain.setFont(w.LevelName->font());
    plain.setText(w.LevelName->text());
    plain.setGeometry(w.LevelName->geometry());

    const QImage shown = screenOf(w.window);
    const QImage expected = screenOf(plainWindow);
    QCOMPARE(shown.size(), expected.size());
    // Blending a picture of the text can round a channel differently by a step or two.
    QVERIFY2(largestDifference(shown, expected) <= 2,
             qPrintable(QStringLiteral("differs by %1").arg(largestDifference(shown, expected))));
    // The title is there to be seen: without it the window looks clearly different.
    if (!title.isEmpty()) {
        w.LevelName->hide();
        QVERIFY(largestDifference(screenOf(w.window), shown) > 100);
        w.LevelName->show();
    }

    // A change the splash did not make (here the colour) is drawn at once, not from an old picture.
    QPalette red = w.LevelName->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    w.LevelName->setPalette(red);
    plain.setPalette(red);
    QVERIFY(largestDifference(screenOf(w.window), screenOf(plainWindow)) <= 2);
}

QTEST_MAIN(TestTitleSplash)
#include "test_titlesplash.moc"
