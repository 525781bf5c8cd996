// Placeholders until the exam dialogs are built; each is removed with its dialog.
#include "widgets/blur_dialog.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/countdown_widget.h"
#include "widgets/deactivate_dialog.h"
#include "widgets/exam_time_reminder_snackbar.h"
#include "widgets/invalid_extension_dialog.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/time_extension_dialog.h"
#include "widgets/time_ran_out_dialog.h"

// Each opener here ignores its arguments and returns null: no dialog appears, a callback passed in
// is dropped without being run, and a caller has to test the result before it connects to it.
ModalDialog *showBlurDialog(QWidget *) { return nullptr; }
ModalDialog *showDeactivateDialog(QWidget *, std::function<void()>) { return nullptr; }
ModalDialog *showTimeRanOutDialog(QWidget *, std::function<void()>, const ExamModel &, ExamTimerBloc *) { return nullptr; }
ModalDialog *showTimeExtensionDialog(QWidget *, const ExamModel &, ExamTimerBloc *) { return nullptr; }
ModalDialog *showInvalidExtension(QWidget *, std::function<void()>) { return nullptr; }
ModalDialog *showSubmitDialog(QWidget *, std::function<void()>) { return nullptr; }
ModalDialog *submittingResponseDialog(QWidget *, ExamFormBloc *) { return nullptr; }
// Has no result to test, so a caller cannot tell that no reminder was shown. The signature has to
// stay that of the header, or calls would not find this definition when linking.
void showExamTimeReminderSnackbar(QWidget *) {}
CountdownWidget::CountdownWidget(int seconds, std::function<void()> onFinished, QWidget *parent)
    : QWidget(parent), m_count(seconds), m_onFinished(std::move(onFinished))
{
}
