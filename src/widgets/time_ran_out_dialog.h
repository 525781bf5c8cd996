#pragma once

#include "data/models/exam_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ExamTimerBloc;

class ModalDialog;
class QPushButton;

// "Time Ran Out": "Extend" closes this dialog and opens the time extension
// dialog, "Submit" closes it and runs onSubmit.
class TimeRanOutDialog final : public QWidget {
    Q_OBJECT

public:
    TimeRanOutDialog(std::function<void()> onSubmit, ExamModel exam, ExamTimerBloc *examTimerBloc,
                     QWidget *parent = nullptr);

    QPushButton *extendButton() const { return m_extend; }
    QPushButton *submitButton() const { return m_submit; }

private:
    void extend();
    void submit();
    // Closes the dialog that holds this one; yields what it was opened over.
    QWidget *closeDialog();

    std::function<void()> m_onSubmit;
    ExamModel m_exam;
    QPointer<ExamTimerBloc> m_examTimerBloc;
    QPushButton *m_extend;
    QPushButton *m_submit;
};

// Opens the time-out dialog over the window that holds context.
ModalDialog *showTimeRanOutDialog(QWidget *context, std::function<void()> onSubmit, const ExamModel &exam,
                                  ExamTimerBloc *examTimerBloc);
