#pragma once

#include <QWidget>

#include <functional>

class ModalDialog;
class QPushButton;

// "Excessive Tab Changes Detected": "Close and Submit" runs onSubmit and
// leaves the dialog open beneath what comes next; there is no other way out.
class DeactivateDialog final : public QWidget {
    Q_OBJECT

public:
    explicit DeactivateDialog(std::function<void()> onSubmit, QWidget *parent = nullptr);

    QPushButton *submitButton() const { return m_submit; }

private:
    std::function<void()> m_onSubmit;
    QPushButton *m_submit;
};

// Opens the final focus-loss dialog over the window that holds context.
ModalDialog *showDeactivateDialog(QWidget *context, std::function<void()> onSubmit);
