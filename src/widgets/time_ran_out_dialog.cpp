#include "widgets/time_ran_out_dialog.h"

#include "blocs/exam_timer/exam_timer_bloc.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/spoken_notice.h"
#include "widgets/alert_dialog_widget.h"
#include "widgets/dialog_text.h"
#include "widgets/time_extension_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const auto Title = QStringLiteral("Time Ran Out");
const auto Body = QStringLiteral("Please submit your answers or you can extend your time");

} // namespace

TimeRanOutDialog::TimeRanOutDialog(std::function<void()> onSubmit, ExamModel exam, ExamTimerBloc *examTimerBloc,
                                   QWidget *parent)
    : QWidget(parent), m_onSubmit(std::move(onSubmit)), m_exam(std::move(exam)), m_examTimerBloc(examTimerBloc)
{
    setObjectName(QStringLiteral("timeRanOutDialog"));
    setAccessibleName(Title);

    auto *alert = createWarningAlert(Title, this);
    alert->setBody(createDialogText(Body, 18, true));
    m_extend = alert->addAction(QStringLiteral("Extend"));
    m_extend->setObjectName(QStringLiteral("extendButton"));
    m_submit = alert->addAction(QStringLiteral("Submit"));
    m_submit->setObjectName(QStringLiteral("submitButton"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(alert);

    connect(m_extend, &QPushButton::clicked, this, &TimeRanOutDialog::extend);
    connect(m_submit, &QPushButton::clicked, this, &TimeRanOutDialog::submit);
}

QWidget *TimeRanOutDialog::closeDialog()
{
    // Null when this view does not lie in a modal dialog; there is then nothing to close.
    ModalDialog *dialog = ModalDialog::of(this);
    if (!dialog)
        return nullptr;
    // Asked before close(), while the dialog is certainly still open. extend() needs it as the
    // context for the next dialog, because this view is on its way out by then.
    QWidget *over = dialog->openedOver();
    dialog->close();
    return over;
}

void TimeRanOutDialog::extend()
{
    // This dialog is gone (closed, deleted later) before the next one opens.
    QWidget *over = closeDialog();
    showTimeExtensionDialog(over, m_exam, m_examTimerBloc);
}

void TimeRanOutDialog::submit()
{
    // Closed first, so that whatever onSubmit opens does not come up on top of this dialog. The
    // member onSubmit is still there to call because the closed dialog is deleted later, not
    // within close().
    closeDialog();
    if (m_onSubmit)
        m_onSubmit();
}

ModalDialog *showTimeRanOutDialog(QWidget *context, std::function<void()> onSubmit, const ExamModel &exam,
                                  ExamTimerBloc *examTimerBloc)
{
    auto *content = new TimeRanOutDialog(std::move(onSubmit), exam, examTimerBloc);
    ModalDialog *dialog = ModalDialog::open(context, content, ModalDialogOptions{.title = Title});
    // Heard as it comes, whatever the student was doing.
    SpokenNotice::sayAsShown(content, Title + QStringLiteral(". ") + Body);
    return dialog;
}
