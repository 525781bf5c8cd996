/*
 * Asks for a last confirmation before the answers are submitted. "Cancel" closes the dialog that
 * holds this widget, while "Submit" only runs the callback handed through showSubmitDialog(), so
 * what submitting means is left to the caller. Nothing here disables "Submit" after a click: each
 * further click runs the callback again.
 */
#include "widgets/confirm_submit_dialog.h"

#include "platform/ui/modal_dialog.h"
#include "widgets/alert_dialog_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

const auto Title = QStringLiteral("Are you going to submit your response?");

} // namespace

ConfirmSubmitDialog::ConfirmSubmitDialog(std::function<void()> onConfirm, QWidget *parent)
    : QWidget(parent), m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("confirmSubmitDialog"));
    setAccessibleName(Title);

    auto *alert = new AlertDialogWidget(Title, this);
    alert->setMessage(QStringLiteral("Make sure to have stable internet connection in submitting your response."));
    m_cancel = alert->addAction(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_submit = alert->addAction(QStringLiteral("Submit"));
    m_submit->setObjectName(QStringLiteral("submitButton"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(alert);

    connect(m_cancel, &QPushButton::clicked, this, [this] { ModalDialog::closeHolding(this); });
    // The confirmation stays open: the submitting dialog opens over it.
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a dialog made without a callback has a
        // "Submit" that does nothing.
        if (m_onConfirm)
            m_onConfirm();
    });
}

ModalDialog *showSubmitDialog(QWidget *context, std::function<void()> onConfirm)
{
    return ModalDialog::open(context, new ConfirmSubmitDialog(std::move(onConfirm)),
                             ModalDialogOptions{.title = Title});
}
