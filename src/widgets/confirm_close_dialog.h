#pragma once

#include <QWidget>

#include <functional>

class AlertDialogWidget;
class ModalDialog;
class QPushButton;

// "Confirm Exit": "Cancel" asks to close the dialog, "Exit" runs onConfirm
// and then asks the window manager to close the app window.
class ConfirmCloseDialog final : public QWidget {
    Q_OBJECT

public:
    explicit ConfirmCloseDialog(std::function<void()> onConfirm, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *exitButton() const { return m_exit; }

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
// give no onConfirm: the exam screen saves on the close request itself.
ModalDialog *showCloseDialog(QWidget *context, std::function<void()> onConfirm = {});
