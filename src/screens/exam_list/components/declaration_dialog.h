#pragma once

#include "data/models/exam_model.h"
#include "widgets/prompt_dialog_frame.h"

#include <QPointer>

class ExamBloc;
class InputFieldWidget;
class ModalDialog;
class QPushButton;

// "Declaration": the student attests to the statement and types the exam
// password. "Agree & Start Exam" hands the password to the exam container
// and leaves the dialog open; the container's answer decides what follows.
class DeclarationDialog final : public PromptDialogFrame {
    Q_OBJECT

public:
    DeclarationDialog(ExamModel exam, ExamBloc *examBloc, QWidget *parent = nullptr);

    const ExamModel &exam() const { return m_exam; }
    InputFieldWidget *passwordField() const { return m_password; }
    InputFieldWidget *permitNumberField() const { return m_permitNumber; }
    QPushButton *goBackButton() const { return m_goBack; }
    QPushButton *agreeButton() const { return m_agree; }
    // Return agrees and sends the password; Escape goes back.
    QAbstractButton *confirmButton() const override;
    QAbstractButton *dismissButton() const override;

private:
    ExamModel m_exam;
    QPointer<ExamBloc> m_examBloc;
    InputFieldWidget *m_password;
    InputFieldWidget *m_permitNumber;
    QPushButton *m_goBack;
    QPushButton *m_agree;
};

// Opens the declaration dialog for exam over the page that holds context.
ModalDialog *showDeclarationDialog(QWidget *context, const ExamModel &exam, ExamBloc *examBloc);
