#include "widgets/submitting_response_dialog.h"

#include "blocs/exam_form/exam_form_bloc.h"
#include "platform/console.h"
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

// Screen readers name the dialog by this; its text says how the submission went.
const auto Title = QStringLiteral("Submission");

} // namespace

SubmittingResponseDialog::SubmittingResponseDialog(ExamFormBloc *examFormBloc, QWidget *parent)
    : QWidget(parent), m_examFormBloc(examFormBloc), m_spinner(new QProgressBar(this)), m_icon(new QLabel(this)),
      m_text(new QLabel(this)), m_receipt(new QLabel(this)), m_close(createTextButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("submittingResponseDialog"));
    setAccessibleName(Title);

    m_spinner->setObjectName(QStringLiteral("submittingSpinner"));
    m_spinner->setRange(0, 0); // no known end: a busy indicator
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(160);
    m_spinner->setAccessibleName(QStringLiteral("Submitting"));
    m_icon->setObjectName(QStringLiteral("submittingIcon"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(QStringLiteral("submittingText"));
    m_text->setAlignment(Qt::AlignCenter);
    // The failure text may carry what a server said: never read it as markup.
    PlainText::makePlain(m_text);
    m_text->setWordWrap(true);
    m_text->setMaximumWidth(560);
    QFont font = m_text->font();
    font.setPixelSize(16);
    m_text->setFont(font);
    // Under "Submitted": what the school took, to write down or photograph.
    m_receipt->setObjectName(QStringLiteral("submittingReceipt"));
    m_receipt->setAlignment(Qt::AlignCenter);
    PlainText::makePlain(m_receipt);
    m_receipt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_receipt->hide();
    m_close->setObjectName(QStringLiteral("submittingCloseButton"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    column->addWidget(m_receipt, 0, Qt::AlignHCenter);
    column->addWidget(m_close, 0, Qt::AlignHCenter);

    // Through the window manager, never by closing the window directly: its
    // closeRequested() is what the rest of the app hears before the end.
    connect(m_close, &QPushButton::clicked, this, [] { WindowManager::instance().close(); });
    if (m_examFormBloc)
        connect(m_examFormBloc, &BlocNotifier::stateChanged, this, &SubmittingResponseDialog::showState);
    showState();
}

void SubmittingResponseDialog::showState()
{
    if (!m_examFormBloc)
        return;
    const ExamFormState &state = m_examFormBloc->state();
    const bool submitting = std::holds_alternative<ExamSubmittingResponsesState>(state);
    const bool submitted = std::holds_alternative<ExamSubmittingResponsesSuccessState>(state);
    const auto *failed = std::get_if<ExamSubmittingResponsesFailedState>(&state);
    // Saving states (and the initial one) show nothing over the barrier until
    // the next submission state.
    if (!submitting && !submitted && !failed) {
        // Before it lies in its dialog this only marks it hidden; the dialog
        // leaves content hidden on purpose alone.
        hide();
        return;
    }

    m_spinner->setVisible(submitting);
    m_icon->setVisible(!submitting);
    if (!submitting) {
        m_icon->setPixmap(AppIcons::icon(submitted ? IconGlyph::CheckCircle : IconGlyph::Error,
                                         submitted ? QColor(46, 125, 50) : QColor(198, 40, 40))
                              .pixmap(48, 48));
    }
    m_text->setText(submitting ? QStringLiteral("Submitting your response...")
                    : submitted ? QStringLiteral("Submitted")
                                : QString::fromStdString(failed->message));
    m_close->setVisible(!submitting);
    const auto *success = std::get_if<ExamSubmittingResponsesSuccessState>(&state);
    showReceiptLine(m_receipt, success ? &success->receipt : nullptr);
    adjustSize();
    // Shown by its dialog when opened; showing it earlier would make a window of it.
    if (parentWidget())
        show();
    // While there was nothing to press the dialog itself held the keyboard;
    // now the way out takes it.
    ModalDialog *dialog = ModalDialog::of(this);
    if (m_close->isVisible() && dialog && QApplication::focusWidget() == dialog)
        m_close->setFocus(Qt::OtherFocusReason);
}

ModalDialog *submittingResponseDialog(QWidget *context, ExamFormBloc *examFormBloc)
{
    printToConsole("submittingResponseDialog");
    return ModalDialog::open(context, new SubmittingResponseDialog(examFormBloc), ModalDialogOptions{.title = Title});
}
