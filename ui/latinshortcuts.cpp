// SPDX-License-Identifier: MIT
#include "latinshortcuts.h"

#include <QCoreApplication>
#include <QKeyEvent>

// The toolkit's own way to offer a key press to the focus widget's shortcut override and then to the
// shortcuts; its test library presses keys through it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace brumlo {

LatinShortcuts::LatinShortcuts(QObject *parent, KeyPlaces places)
    : QObject(parent)
    , m_places(places)
{
}

bool LatinShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // Only the press delivered to a widget: the window that passes it on comes first and is left alone.
    if (m_handing || event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *press = static_cast<QKeyEvent *>(event);
    if (!(press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int latin = shortcutKey(*press, m_places);
    if (latin == press->key())
        return false;

    m_handing = true;
    const bool taken = qt_sendShortcutOverrideEvent(watched, press->timestamp(), latin, press->modifiers(),
                                                    press->text(), press->isAutoRepeat(), press->count());
    if (!taken) {
        QKeyEvent latinPress(QEvent::KeyPress, latin, press->modifiers(), press->nativeScanCode(),
                             press->nativeVirtualKey(), press->nativeModifiers(), press->text(),
                             press->isAutoRepeat(), press->count());
        QCoreApplication::sendEvent(watched, &latinPress);
        press->setAccepted(latinPress.isAccepted());
    }
    m_handing = false;
    return true;
}

} // namespace brumlo
