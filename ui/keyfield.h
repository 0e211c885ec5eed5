// SPDX-License-Identifier: MIT
// keyfield.h: the small picture box through which a program takes its keys.
#pragma once

#include <QFrame>

#include <functional>

namespace brumlo {

// Every key-down, auto-repeat included, is translated once to its virtual key code and handed to
// onKeyDown; a key it does not take (onKeyDown returns false) goes on to the parent, which is how the
// editor's Enter reaches its window. A click gives the field the keyboard focus.
class KeyField : public QFrame
{
public:
    explicit KeyField(QWidget *parent = nullptr);

    std::function<bool(int keyCode)> onKeyDown;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace brumlo
