#pragma once

#include <QAccessibleWidget>

class ModalDialog;

// How screen readers see a dialog inside the app window: a modal dialog
// named by its title. Left to Qt, a child widget is an unnamed pane.
class ModalDialogAccessible final : public QAccessibleWidget {
public:
    explicit ModalDialogAccessible(ModalDialog *dialog);

    QAccessible::State state() const override;

    // Makes Qt build this interface for every ModalDialog; once is enough.
    static void install();
};
