#pragma once

#include <QWidget>

#include <functional>

class ModalDialog;
class QPushButton;

// A warning that leaves submitting as the only way on: the title in red,
// "Manual Submission Required", then lead followed by "Close and Submit" in
// quotes and what happens after submission. "Close and Submit" runs onSubmit
// and leaves the dialog open beneath what comes next.
class ManualSubmissionDialog final : public QWidget {
    Q_OBJECT

public:
    ManualSubmissionDialog(const QString &title, const QString &lead, std::function<void()> onSubmit,
                           QWidget *parent = nullptr);

    QPushButton *submitButton() const { return m_submit; }

private:
    std::function<void()> m_onSubmit;
    QPushButton *m_submit;
};

// "Excessive Tab Changes Detected": the final focus-loss dialog, over the
// window that holds context.
ModalDialog *showDeactivateDialog(QWidget *context, std::function<void()> onSubmit);
// "Invalid Extension": the extension password was refused.
ModalDialog *showInvalidExtension(QWidget *context, std::function<void()> onSubmit);
