#include "titlesplash.h"

#include "twips.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace brumlo {

namespace {

constexpr qreal DesignPointSize = 48.75;
constexpr qreal SplashPointSize = 50;
// Below this size the title is too small to read: the shrinking ends there and the label goes away.
constexpr qreal SmallestPointSize = 3;
constexpr qreal ShrinkStep = 2;
constexpr qreal FitStep = 1;
// The board spans 255 to 4815 twips; titles are centred on its middle, not on the window's.
constexpr int CentreLineTwips = 2400;

constexpr int WaitMs = 500;
constexpr int ShrinkMs = 40;

// The label sizes itself to its text: width and height follow text and font, left and top stay put.
void fitToText(QLabel &label)
{
    label.adjustSize();
}

void setPointSize(QLabel &label, qreal points)
{
    // A font cannot be made zero points or less; a size that low only occurs on the tick that
    // hides the label, so the font may keep its last size there.
    if (points <= 0)
        return;
    QFont font = label.font();
    font.setPointSizeF(points);
    label.setFont(font);
    fitToText(label);
}

qreal pointSize(const QLabel &label)
{
    return label.font().pointSizeF();
}

// Int() of the position formulas: rounds towards minus infinity, also for titles sticking out left.
int intTwips(double twips)
{
    return int(std::floor(twips));
}

} // namespace

TitleSplash::TitleSplash(QWidget &window, QLabel &LevelName, QTimer &Timer3, QTimer &Timer4)
    : m_window(window)
    , m_label(LevelName)
    , m_timer3(Timer3)
    , m_timer4(Timer4)
{
    // The title font of the design is not free; Comic Neue (fonts-comic-neue) stands in for it.
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));

    m_label.hide();
    m_label.setTextFormat(Qt::PlainText);
    m_label.setAlignment(Qt::AlignCenter);
    m_label.setAutoFillBackground(false);
    QPalette palette = m_label.palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_label.setPalette(palette);
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setBold(true);
    font.setPointSizeF(DesignPointSize);
    m_label.setFont(font);
    m_label.setText(QStringLiteral("Лол"));
    // The designed box; the first set-up sizes the label to the real title.
    m_label.setGeometry(twipsRect(1320, 1560, 1935, 1335));

    m_timer4.setInterval(WaitMs);
    m_timer4.setSingleShot(false); // its own tick stops it
    m_timer4.stop();
    m_timer3.setInterval(ShrinkMs);
    m_timer3.setSingleShot(false);
    m_timer3.stop();
    QObject::connect(&m_timer4, &QTimer::timeout, &m_label, [this] { Timer4_Timer(); });
    QObject::connect(&m_timer3, &QTimer::timeout, &m_label, [this] { Timer3_Timer(); });
}

void TitleSplash::setUp(const QString &title)
{
    m_label.setText(title);
    fitToText(m_label);
    setPointSize(m_label, SplashPointSize);
    centre();

    // A title wider than the board would start with its left part outside the window. Re-centring
    // after every one-point step lets such a title shrink until its left edge is inside; very long
    // titles give up at the first size below the smallest readable one.
    while (leftTwips() < 0) {
        setPointSize(m_label, pointSize(m_label) - FitStep);
        centre();
        if (pointSize(m_label) < SmallestPointSize)
            break;
    }
    centre();

    // A new level during a running splash starts it over: the wait begins afresh.
    m_timer3.stop();
    m_timer4.stop();
    m_timer4.start();
    m_label.show();
}

void TitleSplash::Timer4_Timer()
{
    m_timer4.stop();
    m_timer3.start();
}

void TitleSplash::Timer3_Timer()
{
    setPointSize(m_label, pointSize(m_label) - ShrinkStep);
    if (pointSize(m_label) < SmallestPointSize) {
        m_timer3.stop();
        m_label.hide();
    }
    centre();
}

int TitleSplash::leftTwips() const
{
    return pixelsToTwips(m_label.x());
}

void TitleSplash::centre()
{
    const double innerHeight = pixelsToTwips(m_window.height());
    const double height = pixelsToTwips(m_label.height());
    const double width = pixelsToTwips(m_label.width());
    const int top = intTwips(innerHeight / 2 - height / 2);
    const int left = intTwips(CentreLineTwips - width / 2);
    m_label.move(twipsToPixels(left), twipsToPixels(top));
}

} // namespace brumlo
