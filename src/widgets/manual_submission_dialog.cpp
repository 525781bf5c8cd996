/*
 * Builds warning dialogs whose one button hands control to a callback. Both show functions go
 * through openManualSubmission() and differ in object name, title and the start of the sentence.
 * The callback is moved along that path into the dialog, which keeps it in m_onSubmit and runs it
 * on each click, not just the first.
 */
#include "widgets/manual_submission_dialog.h"

#include "platform/ui/modal_dialog.h"
#include "widgets/alert_dialog_widget.h"
#include "widgets/dialog_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The title serves twice: as the accessible name of the content and as the title in the options
// the dialog is opened with.
ModalDialog *openManualSubmission(QWidget *context, const QString &name, const QString &title, const QString &lead,
                                  std::function<void()> onSubmit)
{
    auto *dialog = new ManualSubmissionDialog(title, lead, std::move(onSubmit));
    dialog->setObjectName(name);
    return ModalDialog::open(context, dialog, ModalDialogOptions{.title = title});
}

} // namespace

ManualSubmissionDialog::ManualSubmissionDialog(const QString &title, const QString &lead,
                                               std::function<void()> onSubmit, QWidget *parent)
    : QWidget(parent), m_onSubmit(std::move(onSubmit))
{
    setAccessibleName(title);
    // Used for the sentence and for the button, so the label quoted in the text matches the one to
    // press.
    const auto buttonName = QStringLiteral("Close and Submit");
    AlertDialogWidget *alert = createWarningAlert(title, this);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(createDialogText(QStringLiteral("Manual Submission Required"), 18, true, body));
    // lead has to end in a space and run on into the quoted label: "Invalid Extension. Please use
    // the " becomes: Invalid Extension. Please use the "Close and Submit" button to submit your
    // answers.
    column->addWidget(
        createDialogText(lead + u'"' + buttonName + u'"'
                             + QStringLiteral(
                                 " button to submit your answers. The application will close after submission. "
                                 "Reopen the application for any further actions."),
                         16, false, body));
    alert->setBody(body);

    m_submit = alert->addAction(buttonName);
    m_submit->setObjectName(QStringLiteral("closeAndSubmitButton"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(alert);
    // The dialog stays open: the submitting dialog opens over it.
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a callback a click does nothing.
        if (m_onSubmit)
            m_onSubmit();
    });
}

ModalDialog *showDeactivateDialog(QWidget *context, std::function<void()> onSubmit)
{
    return openManualSubmission(context, QStringLiteral("deactivateDialog"),
                                QStringLiteral("Excessive Tab Changes Detected"),
                                QStringLiteral("Excessive tab changes detected. Please use the "), std::move(onSubmit));
}

ModalDialog *showInvalidExtension(QWidget *context, std::function<void()> onSubmit)
{
    return openManualSubmission(context, QStringLiteral("invalidExtensionDialog"), QStringLiteral("Invalid Extension"),
                                QStringLiteral("Invalid Extension. Please use the "), std::move(onSubmit));
}
