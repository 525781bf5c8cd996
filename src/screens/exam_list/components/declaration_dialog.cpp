#include "screens/exam_list/components/declaration_dialog.h"

#include "blocs/exam/exam_bloc.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_button.h"
#include "screens/exam_list/components/access_dialog_parts.h"
#include "widgets/input_field_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const auto Title = QStringLiteral("Declaration");

} // namespace

DeclarationDialog::DeclarationDialog(ExamModel exam, ExamBloc *examBloc, QWidget *parent)
    : QWidget(parent),
      m_exam(std::move(exam)),
      m_examBloc(examBloc),
      m_password(new InputFieldWidget(QStringLiteral("Exam password"), QStringLiteral("Please Input the Exam Password"),
                                      AppIcons::icon(IconGlyph::Lock), this)),
      m_permitNumber(new InputFieldWidget(QStringLiteral("(OR) Permit Number"),
                                          QStringLiteral("Please Input the Permit Number"),
                                          AppIcons::icon(IconGlyph::CheckCircle), this)),
      m_goBack(createTextButton(QStringLiteral("Go Back"), this)),
      // "&&" shows one ampersand rather than marking a shortcut key.
      m_agree(AccessDialogParts::createRaisedButton(QStringLiteral("Agree && Start Exam"), this))
{
    setObjectName(QStringLiteral("declarationDialog"));
    setAccessibleName(Title);
    m_password->setObjectName(QStringLiteral("examPasswordField"));
    m_password->setTextHidden(true);
    m_permitNumber->setObjectName(QStringLiteral("permitNumberField"));
    m_goBack->setObjectName(QStringLiteral("goBackButton"));
    m_agree->setObjectName(QStringLiteral("agreeButton"));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    actions->addWidget(m_goBack);
    actions->addWidget(m_agree);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(AccessDialogParts::createLogo(this), 0, Qt::AlignHCenter);
    column->addWidget(AccessDialogParts::createTitleRow(Title, this));
    column->addWidget(AccessDialogParts::createCentredText(
        QStringLiteral("Declaration: (Statement placed before the entry of details for OR/Permit No.)"), this));
    column->addWidget(AccessDialogParts::createCentredText(
        QStringLiteral("I hereby attest to the truthfulness of the details I am stating herein. Any false statement or "
                       "misrepresentation shall be dealt with accordingly and may be a ground for a disciplinary "
                       "action"),
        this));
    column->addWidget(m_password);
    column->addWidget(m_permitNumber);
    column->addLayout(actions);

    connect(m_goBack, &QPushButton::clicked, this, [this] {
        if (ModalDialog *dialog = ModalDialog::of(this))
            dialog->close();
    });
    // The fields are not checked: the password goes as typed, the permit
    // number plays no part in the decision.
    connect(m_agree, &QPushButton::clicked, this, [this] {
        if (m_examBloc)
            m_examBloc->add(ConfirmDeclarationEvent{m_password->text().toStdString(), m_exam});
    });
}

ModalDialog *showDeclarationDialog(QWidget *context, const ExamModel &exam, ExamBloc *examBloc)
{
    ModalDialogOptions options;
    options.title = Title;
    options.surfaceRadius = 10;
    options.widthFactor = 0.4;
    return ModalDialog::open(context, new DeclarationDialog(exam, examBloc), options);
}
