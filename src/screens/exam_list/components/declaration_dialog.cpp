/*
 * Asks for the exam password before an exam starts and passes it on for a decision made elsewhere.
 * The constructor fills the prompt frame with two fields and two buttons; agreeing sends the typed
 * password and the held exam to the bloc as one event, while going back only closes the dialog.
 * Nothing here reports whether the password was accepted.
 */
#include "screens/exam_list/components/declaration_dialog.h"

#include "blocs/exam/exam_bloc.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/raised_button.h"
#include "platform/ui/text_button.h"
#include "widgets/input_field_widget.h"

#include <QPushButton>

namespace {

// Used for both the frame and the opening options, so the two cannot drift apart.
const auto Title = QStringLiteral("Declaration");

} // namespace

// The exam is taken by value and moved into the member, so the dialog has its own copy to send,
// whatever becomes of the caller's. The bloc is only pointed to, not owned.
DeclarationDialog::DeclarationDialog(ExamModel exam, ExamBloc *examBloc, QWidget *parent)
    : PromptDialogFrame(Title, declarationStatement(), parent),
      m_exam(std::move(exam)),
      m_examBloc(examBloc),
      m_password(new InputFieldWidget(QStringLiteral("Exam password"), QStringLiteral("Please Input the Exam Password"),
                                      AppIcons::icon(IconGlyph::Lock), this)),
      m_permitNumber(new InputFieldWidget(QStringLiteral("(OR) Permit Number"),
                                          QStringLiteral("Please Input the Permit Number"),
                                          AppIcons::icon(IconGlyph::CheckCircle), this)),
      m_goBack(createTextButton(QStringLiteral("Go Back"), this)),
      // "&&" shows one ampersand rather than marking a shortcut key.
      m_agree(createRaisedButton(QStringLiteral("Agree && Start Exam"), this))
{
    setObjectName(QStringLiteral("declarationDialog"));
    m_password->setObjectName(QStringLiteral("examPasswordField"));
    m_password->setTextHidden(true);
    m_permitNumber->setObjectName(QStringLiteral("permitNumberField"));
    m_goBack->setObjectName(QStringLiteral("goBackButton"));
    m_agree->setObjectName(QStringLiteral("agreeButton"));
    addField(m_password);
    addField(m_permitNumber);
    addActions(m_goBack, m_agree);

    // This widget is the content, not the dialog around it, so closing goes through ModalDialog.
    connect(m_goBack, &QPushButton::clicked, this, [this] { ModalDialog::closeHolding(this); });
    // The fields are not checked: the password goes as typed, the permit
    // number plays no part in the decision.
    connect(m_agree, &QPushButton::clicked, this, [this] {
        // The password is read at the click, so later edits count on a second try. Without a bloc
        // the click does nothing, and in either case this handler leaves the dialog open.
        if (m_examBloc)
            m_examBloc->add(ConfirmDeclarationEvent{m_password->text().toStdString(), m_exam});
    });
}

QAbstractButton *DeclarationDialog::confirmButton() const
{
    return m_agree;
}

QAbstractButton *DeclarationDialog::dismissButton() const
{
    return m_goBack;
}

ModalDialog *showDeclarationDialog(QWidget *context, const ExamModel &exam, ExamBloc *examBloc)
{
    // Created without a parent, since the widget is handed straight to ModalDialog along with the
    // context it opens over.
    return ModalDialog::open(context, new DeclarationDialog(exam, examBloc), PromptDialogFrame::openingOptions(Title));
}
