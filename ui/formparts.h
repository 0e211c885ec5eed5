// SPDX-License-Identifier: MIT
// formparts.h: controls that both programs' forms and the about box build alike.
#pragma once

#include <QRect>
#include <QString>
#include <Qt>

class QLabel;
class QScrollBar;
class QWidget;

namespace brumlo {

// A label of plain text: its texts come from files and players, so they are never read as markup.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                  Qt::Alignment alignment = Qt::AlignLeft);

// A never-shown scroll bar that holds a position between minimum and maximum, starting at minimum, as
// the design's hidden holders do; it takes no focus and tells a screen reader nothing. geometry, when
// given, is its place in the design.
QScrollBar *makeHolder(QWidget *parent, const char *name, Qt::Orientation orientation, int minimum, int maximum,
                       const QRect &geometry = {});

} // namespace brumlo
