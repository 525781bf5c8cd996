#pragma once

#include "widgets/input_field_widget.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

// The accessible name a screen reader hears for a widget.
inline QString accessibleNameOf(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The controls under root that a screen reader would not name as they show:
// each visible button by its text (its tooltip when it shows none), each
// labelled field by its label. Empty when every control is named.
inline QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        // A field's leading icon is drawn by Qt as a button; the field itself
        // carries the name.
        if (!button->isVisibleTo(root) || qobject_cast<QLineEdit *>(button->parentWidget()))
            continue;
        const QString shown = QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        const QString expected = shown.isEmpty() ? button->toolTip() : shown;
        if (expected.isEmpty() || accessibleNameOf(button) != expected)
            unnamed << button->objectName() + QStringLiteral(" '") + accessibleNameOf(button) + u'\'';
    }
    for (InputFieldWidget *field : root->findChildren<InputFieldWidget *>()) {
        if (accessibleNameOf(field->lineEdit()) != field->label())
            unnamed << field->objectName();
    }
    return unnamed;
}
