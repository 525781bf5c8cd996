#include "widgets/submission_progress_view.h"

#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/spoken_notice.h"
#include "platform/ui/text_button.h"
#include "platform/ui/type_scale.h"
#include "widgets/dialog_text.h"
#include "widgets/reassurance_line.h"
#include "widgets/receipt_line.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

SubmissionProgressView::SubmissionProgressView(const QString &namePrefix, const QString &title, QWidget *parent)
    : QWidget(parent),
      m_spinner(new QProgressBar(this)),
      m_icon(new QLabel(this)),
      m_text(new QLabel(this)),
      m_receipt(new QLabel(this)),
      m_kept(new QLabel(this)),
      m_close(createTextButton(QStringLiteral("Close"), this))
{
    setAccessibleName(title);

    m_spinner->setObjectName(namePrefix + QStringLiteral("Spinner"));
    m_spinner->setRange(0, 0); // no known end: a busy indicator
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(160);
    m_spinner->setAccessibleName(QStringLiteral("Submitting"));
    m_icon->setObjectName(namePrefix + QStringLiteral("Icon"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(namePrefix + QStringLiteral("Text"));
    m_text->setAlignment(Qt::AlignCenter);
    // The failure text may carry what a server said: never read it as markup.
    PlainText::makePlain(m_text);
    m_text->setWordWrap(true);
    m_text->setMaximumWidth(560);
    TypeScale::setPixelSize(m_text, 16);
    // Under "Submitted": what the school took, to write down or photograph.
    m_receipt->setObjectName(namePrefix + QStringLiteral("Receipt"));
    m_receipt->setAlignment(Qt::AlignCenter);
    PlainText::makePlain(m_receipt);
    m_receipt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_receipt->hide();
    // Under a failure: the answers are not lost, and nobody has to do anything.
    m_kept->setObjectName(namePrefix + QStringLiteral("Kept"));
    m_kept->setAlignment(Qt::AlignCenter);
    PlainText::makePlain(m_kept);
    m_kept->setWordWrap(true);
    m_kept->setMaximumWidth(560);
    m_kept->hide();
    m_close->setObjectName(namePrefix + QStringLiteral("CloseButton"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    column->addWidget(m_receipt, 0, Qt::AlignHCenter);
    column->addWidget(m_kept, 0, Qt::AlignHCenter);
    column->addWidget(m_close, 0, Qt::AlignHCenter);
}

QString SubmissionProgressView::text() const
{
    return m_text->text();
}

void SubmissionProgressView::showSending()
{
    showParts(true, false);
    m_text->setText(QStringLiteral("Submitting your response..."));
    showReceiptLine(m_receipt, nullptr);
    showAnswersKeptLine(m_kept, std::nullopt);
    settle();
}

void SubmissionProgressView::showSubmitted(const AnswerReceipt &receipt)
{
    showParts(false, true);
    showOutcomeIcon(true);
    m_text->setText(QStringLiteral("Submitted"));
    showReceiptLine(m_receipt, &receipt);
    showAnswersKeptLine(m_kept, std::nullopt);
    settle();
    // Heard with its receipt; said after the keyboard's move to "Close",
    // so what Orca says of that move does not cut it short.
    SpokenNotice::sayAsShown(this, QStringLiteral("Submitted. ") + m_receipt->text());
}

void SubmissionProgressView::showFailed(const QString &message, std::optional<SubmissionOutcome> notTaken)
{
    showParts(false, true);
    showOutcomeIcon(false);
    m_text->setText(message);
    showReceiptLine(m_receipt, nullptr);
    showAnswersKeptLine(m_kept, notTaken);
    settle();
    SpokenNotice::sayAsShown(this, m_kept->isHidden() ? message : message + u' ' + m_kept->text());
}

void SubmissionProgressView::showNothing()
{
    showParts(false, false);
    m_text->setText(QString());
    showReceiptLine(m_receipt, nullptr);
    showAnswersKeptLine(m_kept, std::nullopt);
    settle();
}

void SubmissionProgressView::showParts(bool sending, bool outcome)
{
    m_spinner->setVisible(sending);
    m_icon->setVisible(outcome);
    m_text->setVisible(sending || outcome);
    m_close->setVisible(outcome);
}

void SubmissionProgressView::showOutcomeIcon(bool submitted)
{
    m_icon->setPixmap(AppIcons::icon(submitted ? IconGlyph::CheckCircle : IconGlyph::Error,
                                     submitted ? Theme::successIcon(palette()) : Theme::failureIcon(palette()))
                          .pixmap(48, 48));
}

void SubmissionProgressView::settle()
{
    // Each text as wide as it needs, up to its widest: not a narrow column
    // whose last line the dialog has no height for.
    for (QLabel *label : {m_text, m_kept}) {
        keepToOneLineWhereItFits(label);
        label->setMinimumWidth(std::min(label->minimumWidth(), label->maximumWidth()));
    }
    adjustSize();
    // A dialog that hid this view for a state it does not show brings it
    // back; before it lies in its dialog, showing it would make a window of it.
    if (parentWidget())
        show();
    // While there was nothing to press the dialog itself held the keyboard;
    // now the way out takes it.
    ModalDialog *dialog = ModalDialog::of(this);
    if (!m_close->isHidden() && dialog && QApplication::focusWidget() == dialog)
        m_close->setFocus(Qt::OtherFocusReason);
}
