// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace brumlo {

namespace {

const char RoleProperty[] = "brumloAccessibleRole";
const char ValueProperty[] = "brumloAccessibleValue";
const char LeftOutProperty[] = "brumloAccessibleLeftOut";
const char SilentProperty[] = "brumloAccessibleSilent";

QList<QWidget *> shownChildren(const QWidget *widget)
{
    QList<QWidget *> shown;
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow() && !w->isHidden() && !w->property(LeftOutProperty).toBool())
            shown.append(w);
    }
    return shown;
}

// A container listing only its shown children; Qt's own lists the hidden ones too.
class ShownChildrenAccessible : public QAccessibleWidget
{
public:
    ShownChildrenAccessible(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    int childCount() const override { return int(shownChildren(widget()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> shown = shownChildren(widget());
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(shownChildren(widget()).indexOf(static_cast<QWidget *>(child->object())));
    }

    QString text(QAccessible::Text t) const override
    {
        // A window is named by its caption, which Qt gives as the name only when none is set.
        if (t == QAccessible::Name && widget()->isWindow() && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// A control read as its name and a value text: the value is also its description, which is what screen
// readers speak when it changes.
class ValueTextAccessible : public QAccessibleWidget
{
public:
    explicit ValueTextAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    {
    }

    // What it holds is told as its value: its labels are no children of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || t == QAccessible::Description)
            return accessibleValue(widget());
        return QAccessibleWidget::text(t);
    }
};

// A value holder that is never shown: no value and no text to tell, so that a screen reader hears
// nothing of its changes (the avatar's coordinates on every step).
class SilentAccessible : public QAccessibleWidget
{
public:
    explicit SilentAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface *brumloInterfaces(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(SilentProperty).toBool())
        return new SilentAccessible(widget);
    if (widget->property(ValueProperty).isValid())
        return new ValueTextAccessible(widget);
    const QVariant role = widget->property(RoleProperty);
    if (role.isValid())
        return new ShownChildrenAccessible(widget, QAccessible::Role(role.toInt()));
    return nullptr;
}

} // namespace

QFont layoutFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(12);
    return font;
}

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(brumloInterfaces);
}

void makeAccessibleFrame(QWidget *window)
{
    installAccessibility();
    window->setProperty(RoleProperty, int(QAccessible::Window));
}

void showOnlyShownChildren(QWidget *container, QAccessible::Role role)
{
    installAccessibility();
    container->setProperty(RoleProperty, int(role));
}

void leaveOutOfAccessibleTree(QWidget *widget)
{
    widget->setProperty(LeftOutProperty, true);
}

void silenceHiddenHolder(QWidget *holder)
{
    installAccessibility();
    holder->setProperty(SilentProperty, true);
    leaveOutOfAccessibleTree(holder);
}

void setAccessibleValue(QWidget *control, const QString &value)
{
    installAccessibility();
    control->setProperty(ValueProperty, value);
}

QString accessibleValue(const QWidget *control)
{
    return control->property(ValueProperty).toString();
}

void announceValue(QWidget *control)
{
    QAccessibleEvent event(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace brumlo
