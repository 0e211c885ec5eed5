// SPDX-License-Identifier: MIT
#include "keycodes.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace brumlo {

namespace {

// X11 and Wayland report evdev scan codes plus 8; they name a key's place, not its symbol.
int fromScanCode(quint32 scanCode)
{
    // The digit row is consecutive: 10..14 become 49..53. Keypad digits have other scan codes and
    // end in None.
    switch (scanCode) {
    case 10: return VirtualKey::Digit1;
    case 11: return VirtualKey::Digit1 + 1;
    case 12: return VirtualKey::Digit1 + 2;
    case 13: return VirtualKey::Digit1 + 3;
    case 14: return VirtualKey::Digit5;
    case 54: return VirtualKey::C;
    case 59: return VirtualKey::Comma;
    case 60: return VirtualKey::Period;
    default: return VirtualKey::None;
    }
}

bool scanCodesNamePlaces()
{
    // A prefix test for Wayland, because its platform names can carry a suffix, such as
    // "wayland-egl".
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

int fromQtKey(int key)
{
    // Shift changes the symbol Qt reports, so each digit is listed with its shifted sign on the US
    // layout: "!" still gives 49.
    switch (key) {
    case Qt::Key_1: case Qt::Key_Exclam: return VirtualKey::Digit1;
    case Qt::Key_2: case Qt::Key_At: return VirtualKey::Digit1 + 1;
    case Qt::Key_3: case Qt::Key_NumberSign: return VirtualKey::Digit1 + 2;
    case Qt::Key_4: case Qt::Key_Dollar: return VirtualKey::Digit1 + 3;
    case Qt::Key_5: case Qt::Key_Percent: return VirtualKey::Digit5;
    case Qt::Key_C: return VirtualKey::C;
    case Qt::Key_Comma: case Qt::Key_Less: return VirtualKey::Comma;
    case Qt::Key_Period: case Qt::Key_Greater: return VirtualKey::Period;
    // The same places under the Russian layout, for platforms that give no scan code.
    case 0x0411: return VirtualKey::Comma;  // Б
    case 0x042E: return VirtualKey::Period; // Ю
    // Looks like the Latin C but is a different character, so Qt::Key_C does not cover it.
    case 0x0421: return VirtualKey::C;      // С
    case 0x2116: return VirtualKey::Digit1 + 2; // №, Shift+3 under the Russian layout
    default: return VirtualKey::None;
    }
}

} // namespace

int virtualKeyCode(const QKeyEvent &event)
{
    // Named keys come first: fromScanCode() knows none of them, and the keypad's arrows would be
    // turned away by the next test.
    switch (event.key()) {
    case Qt::Key_Left: return VirtualKey::Left;
    case Qt::Key_Up: return VirtualKey::Up;
    case Qt::Key_Right: return VirtualKey::Right;
    case Qt::Key_Down: return VirtualKey::Down;
    case Qt::Key_Escape: return VirtualKey::Escape;
    case Qt::Key_Space: return VirtualKey::Space;
    default: break;
    }
    // Keypad digits report the same Qt::Key_1 to Qt::Key_5 as the main row; only this modifier
    // tells them apart in fromQtKey().
    if (event.modifiers() & Qt::KeypadModifier)
        return VirtualKey::None;
    // The place decides alone here: an unlisted scan code gives None, with no second try by
    // symbol. A scan code of 0 means none was supplied, so the symbol is used.
    if (event.nativeScanCode() != 0 && scanCodesNamePlaces())
        return fromScanCode(event.nativeScanCode());
    return fromQtKey(event.key());
}

} // namespace brumlo
