// SPDX-License-Identifier: MIT
#include "keyfield.h"

#include "keycodes.h"

#include <QKeyEvent>

namespace brumlo {

KeyField::KeyField(QWidget *parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void KeyField::keyPressEvent(QKeyEvent *event)
{
    // The handler is tested first, as calling an empty std::function throws; without one every key
    // goes unaccepted.
    if (onKeyDown && onKeyDown(virtualKeyCode(*event)))
        event->accept();
    else
        event->ignore();
}

} // namespace brumlo
