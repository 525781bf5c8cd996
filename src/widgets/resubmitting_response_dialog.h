#pragma once

#include "widgets/submission_progress_view.h"

class ExamResubmitBloc;
class ModalDialog;

// Follows a resubmission: a spinner while sending, then "Submitted" with a
// "Close" that closes the app window, or the failure text with a "Close"
// that returns to the exam list. It owns its container, so the resubmission
// goes on whatever becomes of the card that started it.
class ReSubmittingResponseDialog final : public SubmissionProgressView {
    Q_OBJECT

public:
    // Takes ownership of examResubmitBloc.
    explicit ReSubmittingResponseDialog(ExamResubmitBloc *examResubmitBloc, QWidget *parent = nullptr);

    // After a failure "Close" returns to the exam list, and Escape presses
    // it. After a success it closes the app, which only a deliberate press
    // may do: then, as while sending, Escape does nothing.
    QAbstractButton *dismissButton() const override;

private:
    void showState();
    void closeAfterOutcome();

    ExamResubmitBloc *m_examResubmitBloc;
};

// Opens the resubmission dialog on examResubmitBloc over the page that holds
// context; the dialog takes ownership of the container.
ModalDialog *reSubmittingResponseDialog(QWidget *context, ExamResubmitBloc *examResubmitBloc);
