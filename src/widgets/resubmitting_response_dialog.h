#pragma once

#include <QPointer>
#include <QWidget>

class ExamResubmitBloc;
class ModalDialog;
class QLabel;
class QProgressBar;
class QPushButton;

// Follows a resubmission: a spinner while sending, then "Submitted" with a
// "Close" that closes the app window, or the failure text with a "Close"
// that returns to the exam list.
class ReSubmittingResponseDialog final : public QWidget {
    Q_OBJECT

public:
    explicit ReSubmittingResponseDialog(ExamResubmitBloc *examResubmitBloc, QWidget *parent = nullptr);

    QPushButton *closeButton() const { return m_close; }
    QString text() const;

private:
    void showState();
    void closeAfterOutcome();

    QPointer<ExamResubmitBloc> m_examResubmitBloc;
    QProgressBar *m_spinner;
    QLabel *m_icon;
    QLabel *m_text;
    QLabel *m_receipt;
    QPushButton *m_close;
};

// Opens the resubmission dialog on examResubmitBloc over the page that holds context.
ModalDialog *reSubmittingResponseDialog(QWidget *context, ExamResubmitBloc *examResubmitBloc);
