#include "screens/exam_list/components/reopen_dialog.h"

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

const auto Title = QStringLiteral("Reopen");

} // namespace

ReopenDialog::ReopenDialog(ExamModel exam, ExamBloc *examBloc, QWidget *parent)
    : QWidget(parent),
      m_exam(std::move(exam)),
      m_examBloc(examBloc),
      m_password(new InputFieldWidget(QStringLiteral("Reopen Password"),
                                      QStringLiteral("Please Input the Exam Reopen Password"),
                                      AppIcons::icon(IconGlyph::Lock), this)),
      m_goBack(createTextButton(QStringLiteral("Go Back"), this)),
      m_reopen(AccessDialogParts::createRaisedButton(QStringLiteral("Reopen Exam"), this))
{
    setObjectName(QStringLiteral("reopenDialog"));
    setAccessibleName(Title);
    m_password->setObjectName(QStringLiteral("reopenPasswordField"));
    m_password->setTextHidden(true);
    m_goBack->setObjectName(QStringLiteral("goBackButton"));
    m_reopen->setObjectName(QStringLiteral("reopenButton"));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    actions->addWidget(m_goBack);
    actions->addWidget(m_reopen);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(AccessDialogParts::createLogo(this), 0, Qt::AlignHCenter);
    column->addWidget(AccessDialogParts::createTitleRow(Title, this));
    column->addWidget(
        AccessDialogParts::createCentredText(QStringLiteral("Please ask the Teacher for reopening this exam"), this));
    column->addWidget(m_password);
    column->addLayout(actions);

    connect(m_goBack, &QPushButton::clicked, this, [this] {
        if (ModalDialog *dialog = ModalDialog::of(this))
            dialog->close();
    });
    connect(m_reopen, &QPushButton::clicked, this, [this] {
        if (m_examBloc)
            m_examBloc->add(ReopenExamEvent{m_password->text().toStdString(), m_exam});
    });
}

ModalDialog *showReopenDialog(QWidget *context, const ExamModel &exam, ExamBloc *examBloc)
{
    ModalDialogOptions options;
    options.title = Title;
    options.surfaceRadius = 10;
    options.widthFactor = 0.4;
    return ModalDialog::open(context, new ReopenDialog(exam, examBloc), options);
}
