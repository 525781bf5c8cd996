#include "widgets/resubmitting_response_dialog.h"

#include "blocs/exam_resubmit/exam_resubmit_bloc.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/text_button.h"
#include "widgets/receipt_line.h"
#include "platform/window/window_manager.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Screen readers name the dialog by this; its text says how it went.
const auto Title = QStringLiteral("Resubmission");

} // namespace

ReSubmittingResponseDialog::ReSubmittingResponseDialog(ExamResubmitBloc *examResubmitBloc, QWidget *parent)
    : QWidget(parent), m_examResubmitBloc(examResubmitBloc), m_spinner(new QProgressBar(this)),
      m_icon(new QLabel(this)), m_text(new QLabel(this)), m_receipt(new QLabel(this)), m_close(createTextButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("reSubmittingResponseDialog"));
    setAccessibleName(Title);

    m_spinner->setObjectName(QStringLiteral("resubmittingSpinner"));
    m_spinner->setRange(0, 0); // no known end: a busy indicator
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(160);
    m_spinner->setAccessibleName(QStringLiteral("Submitting"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(QStringLiteral("resubmittingText"));
    m_text->setAlignment(Qt::AlignCenter);
    // The failure text may carry what a server said: never read it as markup.
    PlainText::makePlain(m_text);
    m_text->setWordWrap(true);
    m_text->setMaximumWidth(560);
    QFont font = m_text->font();
    font.setPixelSize(16);
    m_text->setFont(font);
    // Under "Submitted": what the school took, to write down or photograph.
    m_receipt->setObjectName(QStringLiteral("resubmittingReceipt"));
    m_receipt->setAlignment(Qt::AlignCenter);
    PlainText::makePlain(m_receipt);
    m_receipt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_receipt->hide();
    m_close->setObjectName(QStringLiteral("resubmittingCloseButton"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    column->addWidget(m_receipt, 0, Qt::AlignHCenter);
    column->addWidget(m_close, 0, Qt::AlignHCenter);

    connect(m_close, &QPushButton::clicked, this, &ReSubmittingResponseDialog::closeAfterOutcome);
    if (m_examResubmitBloc)
        connect(m_examResubmitBloc, &BlocNotifier::stateChanged, this, &ReSubmittingResponseDialog::showState);
    showState();
}

QString ReSubmittingResponseDialog::text() const
{
    return m_text->text();
}

void ReSubmittingResponseDialog::showState()
{
    const ExamResubmitState state = m_examResubmitBloc ? m_examResubmitBloc->state() : ExamResubmitState{};
    const bool sending = std::holds_alternative<ExamResubmittingState>(state);
    const bool submitted = std::holds_alternative<ExamResubmittingSuccessState>(state);
    const auto *failed = std::get_if<ExamResubmittingFailedState>(&state);
    const bool outcome = submitted || failed;

    m_spinner->setVisible(sending);
    m_icon->setVisible(outcome);
    m_text->setVisible(sending || outcome);
    m_close->setVisible(outcome);
    if (outcome) {
        m_icon->setPixmap(AppIcons::icon(submitted ? IconGlyph::CheckCircle : IconGlyph::Error,
                                         submitted ? QColor(46, 125, 50) : QColor(198, 40, 40))
                              .pixmap(48, 48));
    }
    m_text->setText(sending     ? QStringLiteral("Submitting your response...")
                    : submitted ? QStringLiteral("Submitted")
                    : failed    ? QString::fromStdString(failed->message)
                                : QString());
    const auto *success = std::get_if<ExamResubmittingSuccessState>(&state);
    showReceiptLine(m_receipt, success ? &success->receipt : nullptr);
    adjustSize();
    // While there was nothing to press the dialog itself held the keyboard;
    // now the way out takes it.
    ModalDialog *dialog = ModalDialog::of(this);
    if (outcome && dialog && QApplication::focusWidget() == dialog)
        m_close->setFocus(Qt::OtherFocusReason);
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
    if (ModalDialog *dialog = ModalDialog::of(this))
        dialog->close();
}

ModalDialog *reSubmittingResponseDialog(QWidget *context, ExamResubmitBloc *examResubmitBloc)
{
    return ModalDialog::open(context, new ReSubmittingResponseDialog(examResubmitBloc),
                             ModalDialogOptions{.title = Title});
}
