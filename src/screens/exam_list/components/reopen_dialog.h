#pragma once

#include "data/models/exam_model.h"
#include "widgets/prompt_dialog_frame.h"

#include <QPointer>

class ExamBloc;
class InputFieldWidget;
class ModalDialog;
class QPushButton;

// "Reopen": the student types the reopen password the teacher gives.
// "Reopen Exam" hands it to the exam container and leaves the dialog open.
class ReopenDialog final : public PromptDialogFrame {
    Q_OBJECT

public:
    ReopenDialog(ExamModel exam, ExamBloc *examBloc, QWidget *parent = nullptr);

    const ExamModel &exam() const { return m_exam; }
    InputFieldWidget *passwordField() const { return m_password; }
    QPushButton *goBackButton() const { return m_goBack; }
    QPushButton *reopenButton() const { return m_reopen; }
    // Return asks to reopen; Escape goes back.
    QAbstractButton *confirmButton() const override;
    QAbstractButton *dismissButton() const override;

private:
    ExamModel m_exam;
    QPointer<ExamBloc> m_examBloc;
    InputFieldWidget *m_password;
    QPushButton *m_goBack;
    QPushButton *m_reopen;
};

// Opens the reopen dialog for exam over the page that holds context.
ModalDialog *showReopenDialog(QWidget *context, const ExamModel &exam, ExamBloc *examBloc);
