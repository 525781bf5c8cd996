#pragma once

#include <QAccessibleWidget>

// A widget as screen readers should take it: a card as a group named by
// what it stands for, read as the keyboard enters it (left to Qt, a QFrame
// is a "frame", which Orca takes for an inactive window and then reads
// nothing inside); a passing message as an alert (left to Qt, a "filler").
class AccessibleGroup final : public QAccessibleWidget {
public:
    AccessibleGroup(QWidget *widget, QAccessible::Role role);

    // Exposes widget as a group named name. Call it before anything asks for
    // widget's accessible interface (in its constructor): Qt keeps the first.
    static void mark(QWidget *widget, const QString &name);
    // Exposes widget as an alert, on the same terms.
    static void markAsAlert(QWidget *widget);
    // Exposes widget as a notification, on the same terms: Orca reads one
    // out when it appears, an alert only when it takes the keyboard.
    static void markAsNotification(QWidget *widget);

private:
    static void install();
};
