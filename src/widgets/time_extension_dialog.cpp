#include "widgets/time_extension_dialog.h"

#include "blocs/exam_timer/exam_timer_bloc.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/raised_button.h"
#include "platform/ui/text_button.h"
#include "platform/window/window_manager.h"
#include "widgets/input_field_widget.h"

#include <QPushButton>

namespace {

const auto Title = QStringLiteral("Exam Time Extension");

} // namespace

// declarationStatement() is static, so it can supply the frame's texts before this object is
// built. The exam is kept as the dialog's own copy, and the timer container is only watched, not
// owned.
TimeExtensionDialog::TimeExtensionDialog(ExamModel exam, ExamTimerBloc *examTimerBloc, QWidget *parent)
    : PromptDialogFrame(Title, declarationStatement(), parent),
      m_exam(std::move(exam)),
      m_examTimerBloc(examTimerBloc),
      m_password(new InputFieldWidget(QStringLiteral("Exam Extension password"),
                                      QStringLiteral("Please Input the Exam Extension Password"),
                                      AppIcons::icon(IconGlyph::Lock), this)),
      m_close(createTextButton(QStringLiteral("Close"), this)),
      m_extend(createRaisedButton(QStringLiteral("Extend"), this))
{
    setObjectName(QStringLiteral("timeExtensionDialog"));
    m_password->setObjectName(QStringLiteral("extensionPasswordField"));
    m_password->setTextHidden(true);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_extend->setObjectName(QStringLiteral("extendButton"));
    addField(m_password);
    addActions(m_close, m_extend);

    // The timer container may be destroyed while the dialog is open; extend() then sends nothing
    // and just closes.
    connect(m_extend, &QPushButton::clicked, this, &TimeExtensionDialog::extend);
    // Through the window manager, never by closing the window directly: its
    // closeRequested() is what the rest of the app hears before the end.
    connect(m_close, &QPushButton::clicked, this, [] { WindowManager::instance().close(); });
}

QAbstractButton *TimeExtensionDialog::confirmButton() const
{
    return m_extend;
}

void TimeExtensionDialog::extend()
{
    // Sent as typed, empty or not: the countdown judges the password.
    if (m_examTimerBloc)
        m_examTimerBloc->add(ExamTimerExtend{m_exam, m_password->text().toStdString()});
    // Closes without waiting for an answer, so a refused password is not reported in this dialog.
    ModalDialog::closeHolding(this);
}

ModalDialog *showTimeExtensionDialog(QWidget *context, const ExamModel &exam, ExamTimerBloc *examTimerBloc)
{
    return ModalDialog::open(context, new TimeExtensionDialog(exam, examTimerBloc),
                             PromptDialogFrame::openingOptions(Title));
}
