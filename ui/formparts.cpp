// SPDX-License-Identifier: MIT
#include "formparts.h"

#include "accessibility.h"

#include <QLabel>
#include <QScrollBar>

namespace brumlo {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                  Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    // The top is added here, so a caller names only the horizontal side.
    label->setAlignment(alignment | Qt::AlignTop);
    label->setText(text);
    label->setGeometry(geometry);
    return label;
}

QScrollBar *makeHolder(QWidget *parent, const char *name, Qt::Orientation orientation, int minimum, int maximum,
                       const QRect &geometry)
{
    auto *holder = new QScrollBar(orientation, parent);
    silenceHiddenHolder(holder);
    holder->setObjectName(QLatin1String(name));
    holder->setRange(minimum, maximum);
    // A new bar stands at 0, which a range of -5 to 5 would leave alone, so the minimum is set
    // outright.
    holder->setValue(minimum);
    holder->setSingleStep(1);
    holder->setFocusPolicy(Qt::NoFocus);
    // The default rectangle is empty and so not valid: the bar then keeps the geometry it has.
    if (geometry.isValid())
        holder->setGeometry(geometry);
    // Without an explicit hide, showing the parent would show this child too.
    holder->hide();
    return holder;
}

} // namespace brumlo
