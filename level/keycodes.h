// SPDX-License-Identifier: MIT
// keycodes.h: one translation from a key press to the virtual key codes both programs act on.
#pragma once

#include <QtGlobal>

class QKeyEvent;

namespace brumlo {

namespace VirtualKey {
constexpr int None = 0;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Digit1 = 49; // main row 1..5 are 49..53; the keypad's digits are not
constexpr int Digit5 = 53;
constexpr int C = 67;
constexpr int R = 82;       // the game: the level again from its start
constexpr int Comma = 188;  // "<"
constexpr int Period = 190; // ">"
constexpr int Plus = 187;   // the key of the US layout's "=" and "+": a replay faster
constexpr int Minus = 189;  // the key of its "-": a replay slower
constexpr int KeypadPlus = 107;
constexpr int KeypadMinus = 109;
constexpr int F2 = 113;     // the game's table of records
constexpr int F3 = 114;     // the game: the record run replayed
constexpr int F4 = 115;     // the game: the record run's ghost shown or hidden
} // namespace VirtualKey

// What a key event tells of the key's place on the keyboard, besides the symbol it typed.
enum class KeyPlaces {
    Unknown,       // nothing (the offscreen platform, synthetic events)
    XkbKeycodes,   // X11 and Wayland: the native scan code is an evdev code plus 8
    WindowsKeys,   // Windows: the native virtual key, which for letters and digits is the place
};

// The places this program's platform reports.
KeyPlaces platformKeyPlaces();

// What the key at the event's place types in the US layout without Shift ('a' to 'z', '0' to '9', the
// punctuation of the main block), or 0 when the place is unknown or is not one of those keys.
char16_t usSymbolAt(const QKeyEvent &event, KeyPlaces places);

// The key by what it types, then by where it is. A Latin letter, a digit or one of "," "<" "." ">" acts
// by itself, whatever key types it: the period of an AZERTY or Dvorak layout is ">", their C is C, and a
// letter that means nothing here (Dvorak's "v" on the US period key) does nothing. Any other symbol, a
// Cyrillic or Greek letter, an accented one or punctuation ("!" of Shift+1, "б" and "ю" of the Russian
// layout, "&" of AZERTY's 1 key), acts as the US layout's symbol at the same place. Shift is never read.
// Arrows, Esc, Space, F2, F3 and F4 by their keys, the keypad's + and - as such; the rest of the keypad,
// and keys neither program handles, give
// VirtualKey::None. Where no place is known the Russian layout's letters and the US layout's shifted
// digits stand in for it.
int virtualKeyCode(const QKeyEvent &event, KeyPlaces places);
int virtualKeyCode(const QKeyEvent &event); // with the platform's places

// For a shortcut: the Latin letter of the US layout at the event's place when the key typed a letter of
// another script (Ctrl+Я on the Z key is Ctrl+Z), otherwise the event's own key.
int shortcutKey(const QKeyEvent &event, KeyPlaces places);

} // namespace brumlo
