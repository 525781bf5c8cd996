#pragma once

#include "widgets/submission_progress_view.h"

#include <QPointer>

class ExamFormBloc;
class ModalDialog;

// Follows the submission states of an answers container: a spinner while
// submitting, then "Submitted" or the failure text, each with a "Close" that
// closes the app window. For any other state it hides itself, and only the
// barrier is seen.
class SubmittingResponseDialog final : public SubmissionProgressView {
    Q_OBJECT

public:
    explicit SubmittingResponseDialog(ExamFormBloc *examFormBloc, QWidget *parent = nullptr);

private:
    void showState();

    QPointer<ExamFormBloc> m_examFormBloc;
};

// Writes "submittingResponseDialog" to the console and opens the submitting
// dialog over the window that holds context, on top of what is open.
ModalDialog *submittingResponseDialog(QWidget *context, ExamFormBloc *examFormBloc);
