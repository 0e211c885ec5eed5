// SPDX-License-Identifier: MIT
#include "toolkit.h"

#include "language.h"
#include "latinshortcuts.h"
#include "userprompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>
#include <QWindow>

namespace brumlo {

namespace {

// Fusion, with two things it would otherwise read from files at the first paint left out.
class PlainStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // Fusion draws a group frame from a small PNG picture, and reading it by name loads every image
    // format plug-in with its libraries (a third of a MiB). The same rounded outline, inner line and
    // faint fill, drawn instead.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameGroupBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Like Fusion's: below the title, or 3 pixels down when there is none.
        int topMargin = 3;
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        if (!box || box->isCheckable() || !box->title().isEmpty())
            topMargin += qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height());
        const QRect r = option->rect.adjusted(0, topMargin, 0, 0);
        if (r.width() < 6 || r.height() < 6)
            return;
        const int left = r.left() + 1;
        const int top = r.top() + 1;
        const int right = r.right();
        const int bottom = r.bottom();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(QRect(QPoint(left + 2, top + 2), QPoint(right - 2, bottom - 2)), QColor(0, 0, 0, 3));
        painter->setPen(QColor(0, 0, 0, 7));
        // A stroked rectangle reaches one pixel past its right and bottom edge.
        painter->drawRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2)));
        painter->setPen(QColor(117, 117, 117, 50));
        painter->drawLine(left + 1, top, right - 1, top);
        painter->drawLine(left + 1, bottom, right - 1, bottom);
        painter->drawLine(left, top + 1, left, bottom - 1);
        painter->drawLine(right, top + 1, right, bottom - 1);
        painter->restore();
    }
};

} // namespace

void prepareToolkit(QApplication &app)
{
    QApplication::setStyle(new PlainStyle);
    app.installEventFilter(new LatinShortcuts(&app));
    installLanguage(windowTexts(), systemLanguage(windowTexts()));
}

void waitUntilPlaced(QWidget &window, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QWindow *handle = window.windowHandle();
    while (handle && !handle->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    // The window manager's word on the place comes with the showing; let it be read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame, known only once shown, is taken as the size of the window alone.
    const QSize size = window.frameGeometry().size().expandedTo(window.size());
    window.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

bool reportStartFailure(UserPrompts &prompts)
{
    if (!qEnvironmentVariableIsSet("BRUMLO_START_FAILURE"))
        return false;
    prompts.showMessage(QCoreApplication::translate("brumlo::StartFailure",
                                                    "Программа не запущена: не удалось подготовить папку игрока.\n%1")
                            .arg(qEnvironmentVariable("BRUMLO_START_FAILURE")),
                        MessageStyle::Critical);
    return true;
}

QString literalCaption(QString caption)
{
    return caption.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

} // namespace brumlo
