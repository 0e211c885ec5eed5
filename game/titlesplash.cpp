// SPDX-License-Identifier: MIT
#include "titlesplash.h"

#include "twips.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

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
// The widest label whose left edge, once centred, is not negative.
constexpr int FittingWidthPixels = 2 * CentreLineTwips / TwipsPerPixel;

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

// The first size the fitting tries for a title that sticks out at 50 points, from its width there. The
// width grows about in step with the size, so the size in proportion is most often the one that fits
// and one point more the last that sticks out. Whole points, below 50 and not below the smallest size
// the steps test.
qreal firstFittingGuess(int widthAtSplashSize)
{
    const qreal guess = std::floor(SplashPointSize * FittingWidthPixels / widthAtSplashSize) + FitStep;
    return std::clamp(guess, SmallestPointSize, SplashPointSize - FitStep);
}

} // namespace

// Qt keeps rendered glyphs only up to 64 pixels high. The title at 50 points is larger, so a label that
// drew itself would fill every glyph outline again on each repaint beneath it (a wall hit repaints the
// board under the waiting title). The label is painted instead from a picture of itself, made by its own
// painting after each change of text or size. Should anything else about it change (its palette, the
// screen's pixel ratio), it paints itself as before until the next picture is made.
class TitleSplash::Picture : public QObject
{
public:
    explicit Picture(QLabel &label)
        : m_label(label)
    {
        m_label.installEventFilter(this);
    }

    // Kept marks the picture of a level's set-up. The next set-up that looks the same, in this window
    // or another one of the program (a trial started again, or a new trial window), takes it again
    // instead of filling every outline of the big glyphs anew.
    void refresh(bool kept = false)
    {
        // Only a label that can be seen gets its picture: the game's window stays hidden behind the
        // nickname box while its first splash shrinks, and a picture of each size would fill the big
        // outlines for nobody. The label's showing makes the one picture then due.
        if (!m_label.isVisible()) {
            m_due = true;
            m_dueKept = m_dueKept || kept;
            return;
        }
        m_due = false;
        kept = std::exchange(m_dueKept, false) || kept;
        m_look = Look::of(m_label);
        const Made &last = keptPicture();
        if (m_look == last.look) {
            m_image = last.image;
            m_offset = last.offset;
            return;
        }
        if (m_look.size.isEmpty()) {
            m_image = QImage();
            return;
        }
        // Drawn by itself, the label starts where its place in the window falls on the screen's pixels,
        // which at a fractional pixel ratio can be between two of them. The picture is made with the same
        // fraction before its first pixel, so that it lands on whole pixels and the edges come out alike.
        const qreal ratio = m_look.pixelRatio;
        const QPointF origin = QPointF(m_look.origin) * ratio;
        const QPointF fraction(origin.x() - std::floor(origin.x()), origin.y() - std::floor(origin.y()));
        m_offset = fraction / ratio;
        const QSize pixels(int(std::ceil(m_look.size.width() * ratio + fraction.x())),
                           int(std::ceil(m_look.size.height() * ratio + fraction.y())));
        if (m_image.size() != pixels)
            m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        painter.translate(m_offset);
        m_rendering = true;
        m_label.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
        m_rendering = false;
        if (kept)
            keptPicture() = {m_look, m_image, m_offset};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_label && event->type() == QEvent::Show && m_due)
            refresh();
        if (watched != &m_label || event->type() != QEvent::Paint || m_rendering || !(m_look == Look::of(m_label)))
            return false;
        if (!m_image.isNull()) {
            QPainter painter(&m_label);
            painter.drawImage(-m_offset, m_image);
        }
        return true;
    }

private:
    // What the label's own painting depends on.
    struct Look
    {
        QString text;
        QFont font;
        QPoint origin; // in the window
        QSize size;
        qreal pixelRatio = 0;
        QPalette palette; // by its colours: each label's own palette has a key of its own
        bool enabled = false;

        static Look of(const QLabel &label)
        {
            return {label.text(),
                    label.font(),
                    label.mapTo(label.window(), QPoint(0, 0)),
                    label.size(),
                    label.devicePixelRatioF(),
                    label.palette(),
                    label.isEnabled()};
        }
        bool operator==(const Look &) const = default;
    };

    struct Made
    {
        Look look; // pixel ratio 0: no picture made yet
        QImage image;
        QPointF offset;
    };

    static Made &keptPicture()
    {
        static Made picture;
        return picture;
    }

    QLabel &m_label;
    QImage m_image;
    QPointF m_offset; // of the picture's first pixel, up and left of the label's corner
    Look m_look; // pixel ratio 0: no picture made yet
    bool m_rendering = false;
    bool m_due = false;     // a change was made while the label could not be seen
    bool m_dueKept = false; // and it was a set-up's
};

TitleSplash::TitleSplash(QWidget &window, QLabel &LevelName, QTimer &Timer3, QTimer &Timer4)
    : m_window(window)
    , m_label(LevelName)
    , m_timer3(Timer3)
    , m_timer4(Timer4)
    , m_picture(std::make_unique<Picture>(LevelName))
{
    m_label.hide();
    m_label.setTextFormat(Qt::PlainText);
    m_label.setAlignment(Qt::AlignCenter);
    m_label.setAutoFillBackground(false);
    QPalette palette = m_label.palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_label.setPalette(palette);
    // The design's face where it is installed; otherwise Comfortaa (fonts-comfortaa), a free rounded
    // face whose bold has the Cyrillic letters that most titles are written in.
    QFont font;
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comfortaa")});
    font.setBold(true);
    font.setPointSizeF(DesignPointSize);
    m_label.setFont(font);
    m_label.setText(QCoreApplication::translate("brumlo::TitleSplash", "Лол"));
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

TitleSplash::~TitleSplash() = default;

void TitleSplash::setUp(const QString &title)
{
    // The label takes its size from the new text once its font is set: the size in between is never
    // shown, and laying the text out in the old font would load that font for nothing.
    m_label.setText(title);
    setPointSize(m_label, SplashPointSize);
    centre();

    // A title wider than the board would start with its left part outside the window. Re-centring
    // after every one-point step lets such a title shrink until its left edge is inside; very long
    // titles give up at the first size below the smallest readable one.
    //
    // Each size tried loads a font of its own, which costs one to two milliseconds, so the steps start
    // from a guess near the size that fits. Widths grow with the size, so the steps from 50 would pass
    // every size above the first one that fits and end where they end from the guess, as long as the
    // guess is not below that size: a guess that fits already goes up while one point more fits too.
    if (leftTwips() < 0) {
        qreal points = firstFittingGuess(m_label.width());
        if (!sticksOut(points)) {
            while (points + FitStep < SplashPointSize && !sticksOut(points + FitStep))
                points += FitStep;
            if (pointSize(m_label) != points)
                sticksOut(points);
        }
    }
    while (leftTwips() < 0) {
        setPointSize(m_label, pointSize(m_label) - FitStep);
        centre();
        if (pointSize(m_label) < SmallestPointSize)
            break;
    }
    centre();
    m_picture->refresh(true);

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
    if (!m_label.isHidden())
        m_picture->refresh();
}

// Sets the size, centres the label and tells whether its left edge is still outside the window.
bool TitleSplash::sticksOut(qreal points)
{
    setPointSize(m_label, points);
    centre();
    return leftTwips() < 0;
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
