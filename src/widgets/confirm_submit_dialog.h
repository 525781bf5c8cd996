#pragma once

#include "platform/ui/dialog_keys.h"

#include <QPushButton>
#include <QWidget>

#include <functional>

class ModalDialog;

// "Are you going to submit your response?": "Cancel" closes it, "Submit"
// runs onConfirm and leaves it open beneath what comes next.
class ConfirmSubmitDialog final : public QWidget, public DialogKeys {
    Q_OBJECT

public:
    explicit ConfirmSubmitDialog(std::function<void()> onConfirm, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *submitButton() const { return m_submit; }
    // Escape cancels; a submission, which cannot be undone, takes a
    // deliberate "Submit".
    QAbstractButton *dismissButton() const override { return m_cancel; }

private:
    std::function<void()> m_onConfirm;
    QPushButton *m_cancel;
    QPushButton *m_submit;
};

// Opens the submit confirmation over the window that holds context.
ModalDialog *showSubmitDialog(QWidget *context, std::function<void()> onConfirm);
