#include "widgets/resubmitting_response_dialog.h"

#include "blocs/exam_resubmit/exam_resubmit_bloc.h"
#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"

#include <QPushButton>

namespace {

// Screen readers name the dialog by this; its text says how it went.
const auto Title = QStringLiteral("Resubmission");

} // namespace

ReSubmittingResponseDialog::ReSubmittingResponseDialog(ExamResubmitBloc *examResubmitBloc, QWidget *parent)
    : SubmissionProgressView(QStringLiteral("resubmitting"), Title, parent), m_examResubmitBloc(examResubmitBloc)
{
    setObjectName(QStringLiteral("reSubmittingResponseDialog"));
    connect(closeButton(), &QPushButton::clicked, this, &ReSubmittingResponseDialog::closeAfterOutcome);
    if (m_examResubmitBloc) {
        // Disposed, not deleted, with this dialog: a send still under way
        // finishes first.
        connect(this, &QObject::destroyed, m_examResubmitBloc, &BlocNotifier::dispose);
        connect(m_examResubmitBloc, &BlocNotifier::stateChanged, this, &ReSubmittingResponseDialog::showState);
    }
    showState();
}

void ReSubmittingResponseDialog::showState()
{
    const ExamResubmitState state = m_examResubmitBloc ? m_examResubmitBloc->state() : ExamResubmitState{};
    if (std::holds_alternative<ExamResubmittingState>(state))
        showSending();
    else if (const auto *success = std::get_if<ExamResubmittingSuccessState>(&state))
        showSubmitted(success->receipt);
    else if (const auto *failed = std::get_if<ExamResubmittingFailedState>(&state))
        showFailed(QString::fromStdString(failed->message), failed->notTaken);
    else
        showNothing();
}

QAbstractButton *ReSubmittingResponseDialog::dismissButton() const
{
    const bool failed = m_examResubmitBloc
                        && std::holds_alternative<ExamResubmittingFailedState>(m_examResubmitBloc->state());
    return failed ? closeButton() : nullptr;
}

void ReSubmittingResponseDialog::closeAfterOutcome()
{
    if (m_examResubmitBloc && std::holds_alternative<ExamResubmittingSuccessState>(m_examResubmitBloc->state())) {
        // Through the window manager, never by closing the window directly:
        // its closeRequested() is what the rest of the app hears before the end.
        WindowManager::instance().close();
        return;
    }
    // Back to the exam list; "Resubmit" may be pressed again.
    ModalDialog::closeHolding(this);
}

ModalDialog *reSubmittingResponseDialog(QWidget *context, ExamResubmitBloc *examResubmitBloc)
{
    return ModalDialog::open(context, new ReSubmittingResponseDialog(examResubmitBloc),
                             ModalDialogOptions{.title = Title});
}
