#pragma once

#include "data/models/exam_model.h"
#include "widgets/prompt_dialog_frame.h"

#include <QPointer>

class ExamTimerBloc;
class InputFieldWidget;

class ModalDialog;
class QPushButton;

// "Exam Time Extension": the declaration and a hidden password field.
// "Extend" asks examTimerBloc for the extension with the password as typed
// and closes this dialog; "Close" closes the app window.
class TimeExtensionDialog final : public PromptDialogFrame {
    Q_OBJECT

public:
    TimeExtensionDialog(ExamModel exam, ExamTimerBloc *examTimerBloc, QWidget *parent = nullptr);

    InputFieldWidget *passwordField() const { return m_password; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *extendButton() const { return m_extend; }
    // Return sends the password. Escape does nothing: "Close" closes the
    // app without saving, which only a deliberate press may do.
    QAbstractButton *confirmButton() const override;

private:
    void extend();

    ExamModel m_exam;
    QPointer<ExamTimerBloc> m_examTimerBloc;
    InputFieldWidget *m_password;
    QPushButton *m_close;
    QPushButton *m_extend;
};

// Opens the time extension dialog over the window that holds context.
ModalDialog *showTimeExtensionDialog(QWidget *context, const ExamModel &exam, ExamTimerBloc *examTimerBloc);
