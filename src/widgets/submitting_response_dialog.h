#pragma once

#include <QPointer>
#include <QWidget>

class ExamFormBloc;

class ModalDialog;
class QLabel;
class QProgressBar;
class QPushButton;

// Follows the submission states of an answers container: a spinner while
// submitting, then "Submitted" or the failure text, each with a "Close" that
// closes the app window. For any other state it hides itself, and only the
// barrier is seen.
class SubmittingResponseDialog final : public QWidget {
    Q_OBJECT

public:
    explicit SubmittingResponseDialog(ExamFormBloc *examFormBloc, QWidget *parent = nullptr);

    QPushButton *closeButton() const { return m_close; }

private:
    void showState();

    QPointer<ExamFormBloc> m_examFormBloc;
    QProgressBar *m_spinner;
    QLabel *m_icon;
    QLabel *m_text;
    QLabel *m_receipt;
    QPushButton *m_close;
};

// Writes "submittingResponseDialog" to the console and opens the submitting
// dialog over the window that holds context, on top of what is open.
ModalDialog *submittingResponseDialog(QWidget *context, ExamFormBloc *examFormBloc);
