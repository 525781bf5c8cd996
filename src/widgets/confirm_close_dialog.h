#pragma once

#include "platform/ui/dialog_keys.h"

#include <QPushButton>
#include <QWidget>

#include <functional>

class AlertDialogWidget;
class ModalDialog;

// "Confirm Exit": "Cancel" asks to close the dialog, "Exit" runs onConfirm
// and then asks the window manager to close the app window. A note, when
// given, says under the question what leaving will do.
class ConfirmCloseDialog final : public QWidget, public DialogKeys {
    Q_OBJECT

public:
    explicit ConfirmCloseDialog(std::function<void()> onConfirm, const QString &note = {}, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *exitButton() const { return m_exit; }
    // Escape cancels; leaving the app takes a deliberate "Exit".
    QAbstractButton *dismissButton() const override { return m_cancel; }

Q_SIGNALS:
    void cancelled();

private:
    void confirm();

    std::function<void()> m_onConfirm;
    QPushButton *m_cancel;
    QPushButton *m_exit;
};

// Opens the exit confirmation over the window that holds context. The
// returned dialog emits closed() when it is dismissed; "Exit" runs onConfirm,
// then asks the window to close, and leaves the dialog open. The app's bars
// give no onConfirm: the exam screen saves on the close request itself, and
// gives the note that leaving hands its answers in.
ModalDialog *showCloseDialog(QWidget *context, std::function<void()> onConfirm = {}, const QString &note = {});
