// SPDX-License-Identifier: MIT
// accessibility.h: what a screen reader finds in the windows, and the font their fixed layouts were drawn in.
#pragma once

#include <QAccessible>
#include <QFont>
#include <QString>

class QWidget;

namespace brumlo {

// The face and size every fixed layout of the windows was drawn for: the toolkit's default, 9 points at
// 96 dots per inch, set in pixels so that neither the desktop's font size nor its DPI setting changes
// it. Scale factors still scale the whole window.
QFont layoutFont();

// Installs, once, the accessible interfaces of the windows' own kinds (below). Both programs call it
// before their first window; it changes nothing on screen.
void installAccessibility();

// The window as a frame named by its caption, and each container of it given here showing only the
// controls that are shown: never-shown value holders and developer controls stay out of the tree.
void makeAccessibleFrame(QWidget *window);
void showOnlyShownChildren(QWidget *container, QAccessible::Role role);
// A picture that only repeats what a named control says (a brush's picture beside its option button, the
// cursor frame over the board) is left out of the tree too.
void leaveOutOfAccessibleTree(QWidget *widget);
// A never-shown value holder (a position scroll bar, its text mirror) tells a screen reader nothing of its
// changes; call before anything asks for its accessible interface.
void silenceHiddenHolder(QWidget *holder);

// A control with a name and a value a screen reader reads, such as the game's time box with its clock;
// announce() tells it that the value changed.
void setAccessibleValue(QWidget *control, const QString &value);
QString accessibleValue(const QWidget *control);
void announceValue(QWidget *control);

} // namespace brumlo
