#include "widgets/submitting_response_dialog.h"

#include "blocs/exam_form/exam_form_bloc.h"
#include "platform/console.h"
#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"

#include <QPushButton>

namespace {

// Screen readers name the dialog by this; its text says how the submission went.
const auto Title = QStringLiteral("Submission");

} // namespace

SubmittingResponseDialog::SubmittingResponseDialog(ExamFormBloc *examFormBloc, QWidget *parent)
    : SubmissionProgressView(QStringLiteral("submitting"), Title, parent), m_examFormBloc(examFormBloc)
{
    setObjectName(QStringLiteral("submittingResponseDialog"));
    // Through the window manager, never by closing the window directly: its
    // closeRequested() is what the rest of the app hears before the end.
    connect(closeButton(), &QPushButton::clicked, this, [] { WindowManager::instance().close(); });
    if (m_examFormBloc)
        connect(m_examFormBloc, &BlocNotifier::stateChanged, this, &SubmittingResponseDialog::showState);
    showState();
}

void SubmittingResponseDialog::showState()
{
    if (!m_examFormBloc)
        return;
    const ExamFormState &state = m_examFormBloc->state();
    if (std::holds_alternative<ExamSubmittingResponsesState>(state))
        showSending();
    else if (const auto *success = std::get_if<ExamSubmittingResponsesSuccessState>(&state))
        showSubmitted(success->receipt);
    else if (const auto *failed = std::get_if<ExamSubmittingResponsesFailedState>(&state))
        showFailed(QString::fromStdString(failed->message), failed->notTaken);
    else
        // Saving states (and the initial one) show nothing over the barrier
        // until the next submission state. Before it lies in its dialog this
        // only marks it hidden; the dialog leaves content hidden on purpose alone.
        hide();
}

ModalDialog *submittingResponseDialog(QWidget *context, ExamFormBloc *examFormBloc)
{
    printToConsole("submittingResponseDialog");
    return ModalDialog::open(context, new SubmittingResponseDialog(examFormBloc), ModalDialogOptions{.title = Title});
}
