/*
 * Tells the student that a time extension was not valid and leaves submitting as the one action.
 * The frame, its text and its button come from createManualSubmissionAlert(); this widget only
 * picks out the button and connects it to the caller's callback.
 */
#include "widgets/invalid_extension_dialog.h"

#include "platform/ui/modal_dialog.h"
#include "widgets/alert_dialog_widget.h"
#include "widgets/manual_submission_alert.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

const auto Title = QStringLiteral("Invalid Extension");

} // namespace

InvalidExtensionDialog::InvalidExtensionDialog(std::function<void()> onSubmit, QWidget *parent)
    : QWidget(parent), m_onSubmit(std::move(onSubmit))
{
    setObjectName(QStringLiteral("invalidExtensionDialog"));
    setAccessibleName(Title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AlertDialogWidget *alert =
        createManualSubmissionAlert(Title, QStringLiteral("Invalid Extension. Please use the "), this);
    // The frame has a single action, so the first is "Close and Submit"; an action added before it
    // there would be connected here instead.
    m_submit = alert->actions().constFirst();
    layout->addWidget(alert);
    // The dialog stays open: the submitting dialog opens over it.
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_onSubmit)
            m_onSubmit();
    });
}

ModalDialog *showInvalidExtension(QWidget *context, std::function<void()> onSubmit)
{
    return ModalDialog::open(context, new InvalidExtensionDialog(std::move(onSubmit)),
                             ModalDialogOptions{.title = Title});
}
