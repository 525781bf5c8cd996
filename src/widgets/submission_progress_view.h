#pragma once

#include "data/models/answer_receipt.h"
#include "enums/submission_outcome.h"
#include "platform/ui/dialog_keys.h"

#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// What a dialog that follows a submission shows, in a column: while the
// answers are sent a busy bar and "Submitting your response..."; then the
// outcome, a check with "Submitted" and the receipt's line or an error icon
// with the failure text (and, where the answers wait on this computer, a line
// saying so), and "Close". The dialogs built on it decide which
// state their container is in, what "Close" does and whether a key presses it.
class SubmissionProgressView : public QWidget, public DialogKeys {
    Q_OBJECT

public:
    QPushButton *closeButton() const { return m_close; }
    QString text() const;

protected:
    // namePrefix names the parts ("<prefix>Spinner", "<prefix>Icon",
    // "<prefix>Text", "<prefix>Receipt", "<prefix>Kept", "<prefix>CloseButton"); title is
    // the name screen readers give the dialog.
    SubmissionProgressView(const QString &namePrefix, const QString &title, QWidget *parent);

    void showSending();
    // receipt: what the school took, when it took the answers.
    void showSubmitted(const AnswerReceipt &receipt);
    // notTaken: what the server did, when the answers wait on this computer.
    void showFailed(const QString &message, std::optional<SubmissionOutcome> notTaken);
    // Every part hidden: the dialog's surface stays, empty.
    void showNothing();

private:
    void showParts(bool sending, bool outcome);
    void showOutcomeIcon(bool submitted);
    // Fits the dialog to what is now shown; when the way out has just
    // appeared it takes the keyboard from the dialog.
    void settle();

    QProgressBar *m_spinner;
    QLabel *m_icon;
    QLabel *m_text;
    QLabel *m_receipt;
    QLabel *m_kept;
    QPushButton *m_close;
};
