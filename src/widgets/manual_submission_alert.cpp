/*
 * Builds the warning frame for dialogs that can only be left by submitting, and connects nothing:
 * the caller takes the button from the alert's actions.
 */
#include "widgets/manual_submission_alert.h"

#include "widgets/alert_dialog_widget.h"
#include "widgets/dialog_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AlertDialogWidget *createManualSubmissionAlert(const QString &title, const QString &lead, QWidget *parent)
{
    // One string serves both the sentence and the button, so the two cannot drift apart. The lead
    // has to end in a space, as in "Please use the ", because the opening quote follows it
    // directly.
    const auto buttonName = QStringLiteral("Close and Submit");
    AlertDialogWidget *alert = createWarningAlert(title, parent);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(createDialogText(QStringLiteral("Manual Submission Required"), 18, true, body));
    column->addWidget(createDialogText(
        lead + u'"' + buttonName + u'"'
            + QStringLiteral(" button to submit your answers. The application will close after submission. "
                             "Reopen the application for any further actions."),
        16, false, body));
    alert->setBody(body);

    alert->addAction(buttonName)->setObjectName(QStringLiteral("closeAndSubmitButton"));
    return alert;
}
