// SPDX-License-Identifier: MIT
// keycodes.h: one translation from a key press to the virtual key codes both programs act on.
#pragma once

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
constexpr int Comma = 188;  // "<"
constexpr int Period = 190; // ">"
} // namespace VirtualKey

// The code of the key's place on the keyboard, whatever the layout and Shift: Shift+1 is still 49,
// Shift+comma still 188, and under a Russian layout the keys typing "б", "ю" and "с" are 188, 190 and 67.
// Keys neither program handles give VirtualKey::None.
int virtualKeyCode(const QKeyEvent &event);

} // namespace brumlo
