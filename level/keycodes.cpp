// SPDX-License-Identifier: MIT
#include "keycodes.h"

#include <QChar>
#include <QGuiApplication>
#include <QKeyEvent>

namespace brumlo {

namespace {

// The US layout's unshifted symbols of the main block by evdev code plus 8, row by row. The key left of Z
// on ISO keyboards (94) is left out: the US layout has none, and its symbol stands for itself.
char16_t usSymbolAtXkbKeycode(quint32 code)
{
    static constexpr struct
    {
        quint32 first;
        const char *symbols;
    } Rows[] = {
        {10, "1234567890-="},
        {24, "qwertyuiop[]"},
        {38, "asdfghjkl;'`"},
        {51, "\\zxcvbnm,./"},
    };
    for (const auto &row : Rows) {
        const quint32 length = quint32(qstrlen(row.symbols));
        if (code >= row.first && code < row.first + length)
            return char16_t(row.symbols[code - row.first]);
    }
    return 0;
}

// Windows names letters and digits by their places also under a Cyrillic layout; the comma and period
// keys' codes stand for the US comma and period places.
char16_t usSymbolAtWindowsKey(quint32 key)
{
    if (key >= 'A' && key <= 'Z')
        return char16_t(key - 'A' + 'a');
    if (key >= '0' && key <= '9')
        return char16_t(key);
    if (key == 188)
        return u',';
    if (key == 190)
        return u'.';
    return 0;
}

bool isAsciiLetterOrDigit(int key)
{
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
}

// The code of a Latin letter, a digit or "," "<" "." ">"; -1 for any other symbol.
int codeOfOwnSymbol(int symbol)
{
    switch (symbol) {
    case ',': case '<': return VirtualKey::Comma;
    case '.': case '>': return VirtualKey::Period;
    case 'C': case 'c': return VirtualKey::C;
    case 'R': case 'r': return VirtualKey::R;
    default: break;
    }
    if (symbol >= '1' && symbol <= '5')
        return VirtualKey::Digit1 + (symbol - '1');
    return isAsciiLetterOrDigit(symbol) ? VirtualKey::None : -1;
}

// Without a place: the Russian layout's letters on the keys acted on, and the US layout's shifted digits.
int fromQtKeyAlone(int key)
{
    switch (key) {
    case Qt::Key_Exclam: return VirtualKey::Digit1;
    case Qt::Key_At: return VirtualKey::Digit1 + 1;
    case Qt::Key_NumberSign: return VirtualKey::Digit1 + 2;
    case Qt::Key_Dollar: return VirtualKey::Digit1 + 3;
    case Qt::Key_Percent: return VirtualKey::Digit5;
    case Qt::Key_Equal: case Qt::Key_Plus: return VirtualKey::Plus;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VirtualKey::Minus;
    case 0x0411: return VirtualKey::Comma;  // Б
    case 0x042E: return VirtualKey::Period; // Ю
    case 0x0421: return VirtualKey::C;      // С
    case 0x041A: return VirtualKey::R;      // К
    case 0x2116: return VirtualKey::Digit1 + 2; // №, Shift+3 under the Russian layout
    default: return VirtualKey::None;
    }
}

// Keys that type no symbol (F-keys, Enter, modifiers) have codes from 0x01000000 on.
bool typesSymbol(int key)
{
    return key > 0x20 && key < 0x01000000;
}

} // namespace

KeyPlaces platformKeyPlaces()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        return KeyPlaces::XkbKeycodes;
    if (platform == QLatin1String("windows"))
        return KeyPlaces::WindowsKeys;
    return KeyPlaces::Unknown;
}

char16_t usSymbolAt(const QKeyEvent &event, KeyPlaces places)
{
    switch (places) {
    case KeyPlaces::XkbKeycodes: return usSymbolAtXkbKeycode(event.nativeScanCode());
    case KeyPlaces::WindowsKeys: return usSymbolAtWindowsKey(event.nativeVirtualKey());
    case KeyPlaces::Unknown: break;
    }
    return 0;
}

int virtualKeyCode(const QKeyEvent &event, KeyPlaces places)
{
    switch (event.key()) {
    case Qt::Key_Left: return VirtualKey::Left;
    case Qt::Key_Up: return VirtualKey::Up;
    case Qt::Key_Right: return VirtualKey::Right;
    case Qt::Key_Down: return VirtualKey::Down;
    case Qt::Key_Escape: return VirtualKey::Escape;
    case Qt::Key_Space: return VirtualKey::Space;
    case Qt::Key_F2: return VirtualKey::F2;
    case Qt::Key_F3: return VirtualKey::F3;
    case Qt::Key_F4: return VirtualKey::F4;
    default: break;
    }
    if (event.modifiers() & Qt::KeypadModifier) {
        if (event.key() == Qt::Key_Plus)
            return VirtualKey::KeypadPlus;
        if (event.key() == Qt::Key_Minus)
            return VirtualKey::KeypadMinus;
        return VirtualKey::None;
    }
    if (!typesSymbol(event.key()))
        return VirtualKey::None;
    const int own = codeOfOwnSymbol(event.key());
    if (own >= 0)
        return own;
    if (const char16_t place = usSymbolAt(event, places)) {
        // The US layout's "=" and "-" keys, whatever they type here.
        if (place == u'=')
            return VirtualKey::Plus;
        if (place == u'-')
            return VirtualKey::Minus;
        return qMax(codeOfOwnSymbol(place), VirtualKey::None);
    }
    return fromQtKeyAlone(event.key());
}

int virtualKeyCode(const QKeyEvent &event)
{
    return virtualKeyCode(event, platformKeyPlaces());
}

int shortcutKey(const QKeyEvent &event, KeyPlaces places)
{
    const int key = event.key();
    if (!typesSymbol(key) || key < 0x80 || key > 0xFFFF)
        return key;
    const QChar symbol{char16_t(key)};
    if (!symbol.isLetter() || symbol.script() == QChar::Script_Latin)
        return key;
    const char16_t place = usSymbolAt(event, places);
    if (place >= 'a' && place <= 'z')
        return Qt::Key_A + (place - 'a');
    return key;
}

} // namespace brumlo
