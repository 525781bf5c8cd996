/*
 * Builds the dialog that asks for the reopen password and passes it on. showReopenDialog creates
 * it and gives it to ModalDialog, which opens it over the page. "Go Back" closes that holder,
 * while "Reopen Exam" adds a ReopenExamEvent with the password and the dialog's own copy of the
 * exam.
 */
#include "screens/exam_list/components/reopen_dialog.h"

#include "blocs/exam/exam_bloc.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/raised_button.h"
#include "platform/ui/text_button.h"
#include "widgets/input_field_widget.h"

#include <QPushButton>

namespace {

// Shared by the frame and its opening options, so both carry the same title.
const auto Title = QStringLiteral("Reopen");

} // namespace

ReopenDialog::ReopenDialog(ExamModel exam, ExamBloc *examBloc, QWidget *parent)
    : PromptDialogFrame(Title, {QStringLiteral("Please ask the Teacher for reopening this exam")}, parent),
      m_exam(std::move(exam)),
      m_examBloc(examBloc),
      m_password(new InputFieldWidget(QStringLiteral("Reopen Password"),
                                      QStringLiteral("Please Input the Exam Reopen Password"),
                                      AppIcons::icon(IconGlyph::Lock), this)),
      m_goBack(createTextButton(QStringLiteral("Go Back"), this)),
      m_reopen(createRaisedButton(QStringLiteral("Reopen Exam"), this))
{
    setObjectName(QStringLiteral("reopenDialog"));
    m_password->setObjectName(QStringLiteral("reopenPasswordField"));
    m_password->setTextHidden(true);
    m_goBack->setObjectName(QStringLiteral("goBackButton"));
    m_reopen->setObjectName(QStringLiteral("reopenButton"));
    addField(m_password);
    addActions(m_goBack, m_reopen);

    // Closes the ModalDialog around this content, not just the content itself.
    connect(m_goBack, &QPushButton::clicked, this, [this] { ModalDialog::closeHolding(this); });
    connect(m_reopen, &QPushButton::clicked, this, [this] {
        // The dialog does not own the container; if that has been destroyed, the QPointer is null
        // and a press does nothing.
        if (m_examBloc)
            m_examBloc->add(ReopenExamEvent{m_password->text().toStdString(), m_exam});
    });
}

QAbstractButton *ReopenDialog::confirmButton() const
{
    return m_reopen;
}

QAbstractButton *ReopenDialog::dismissButton() const
{
    return m_goBack;
}

ModalDialog *showReopenDialog(QWidget *context, const ExamModel &exam, ExamBloc *examBloc)
{
    // Made without a parent, as the ModalDialog is what will hold it.
    return ModalDialog::open(context, new ReopenDialog(exam, examBloc), PromptDialogFrame::openingOptions(Title));
}
