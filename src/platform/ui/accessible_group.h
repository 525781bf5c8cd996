#pragma once

#include <QAccessibleWidget>

// How screen readers see a card: a group named by what it stands for, read
// as the keyboard enters it. Left to Qt, a QFrame is a "frame", which Orca
// takes for an inactive window and then reads nothing inside.
class AccessibleGroup final : public QAccessibleWidget {
public:
    explicit AccessibleGroup(QWidget *widget);

    // Exposes widget as a group named name. Call it before anything asks for
    // widget's accessible interface (in its constructor): Qt keeps the first.
    static void mark(QWidget *widget, const QString &name);
};
