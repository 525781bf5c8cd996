#pragma once

#include <QWidget>

#include <functional>

class ModalDialog;
class QPushButton;

// "Are you going to submit your response?": "Cancel" closes it, "Submit"
// runs onConfirm and leaves it open beneath what comes next.
class ConfirmSubmitDialog final : public QWidget {
    Q_OBJECT

public:
    explicit ConfirmSubmitDialog(std::function<void()> onConfirm, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *submitButton() const { return m_submit; }

private:
    std::function<void()> m_onConfirm;
    QPushButton *m_cancel;
    QPushButton *m_submit;
};

// Opens the submit confirmation over the window that holds context.
ModalDialog *showSubmitDialog(QWidget *context, std::function<void()> onConfirm);
