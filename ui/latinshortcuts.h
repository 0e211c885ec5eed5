// SPDX-License-Identifier: MIT
// latinshortcuts.h: Ctrl+Z and its kind on the keys that print Z, under a layout without Latin letters.
#pragma once

#include "keycodes.h"

#include <QObject>

namespace brumlo {

// Installed on the application. The toolkit finds a shortcut's letter in another layout of the keyboard
// only when a Latin one is configured; with the Russian layout alone Ctrl+Я reaches the focus widget as
// itself and no shortcut, nor a line edit's own undo, knows it. This filter hands such a key press on as
// the US layout's letter at the same place: first to the shortcuts, as the toolkit does with any key
// press, and, when none takes it, to the widget as the key press it would have been.
class LatinShortcuts : public QObject
{
public:
    explicit LatinShortcuts(QObject *parent = nullptr, KeyPlaces places = platformKeyPlaces());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyPlaces m_places;
    bool m_handing = false;
};

} // namespace brumlo
