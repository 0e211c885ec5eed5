// SPDX-License-Identifier: MIT
// toolkit.h: how both programs set up the toolkit before their first window.
#pragma once

#include <QString>

class QApplication;
class QWidget;

namespace brumlo {

class UserPrompts;

// The launcher could not prepare the player's folder and starts the program only to say why: when the
// environment holds BRUMLO_START_FAILURE (the launcher's reason), shows it in a critical box and returns
// true; the program then ends without touching any file.
bool reportStartFailure(UserPrompts &prompts);

// The windows' language, chosen from the person's languages: English with an English locale, Russian
// (the texts' own) otherwise, with the toolkit's own words (dialog buttons, the file dialog) in the
// same language, in Russian when Qt's translation is installed; dialog buttons without theme icons,
// which the windows never show and whose look-up through the icon themes costs a noticeable part of
// the start-up; group frames drawn, not read from a picture file; and Ctrl shortcuts on the keys that print
// their letters also under a layout without Latin ones (LatinShortcuts).
void prepareToolkit(QApplication &app);

// Puts a window that is not shown yet in the middle of its screen's free area, frame included as far as
// it is known: window managers place a new window themselves, and without one it would open at 0, 0.
void centreOnScreen(QWidget &window);

// Waits, for at most timeoutMs and taking no input meanwhile, until the window system has placed and
// shown a window just shown, so that a box opened over it next is centred where it really is (before
// that a window manager may not have moved it from the screen's corner yet).
void waitUntilPlaced(QWidget &window, int timeoutMs = 2000);

// Qt takes "[*]" in a window title for the modified mark and hides it; doubled, a title shows as written.
QString literalCaption(QString caption);

} // namespace brumlo
