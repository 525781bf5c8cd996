#pragma once

class ExamFormBloc;

class ModalDialog;
class QWidget;

// Follows the submission states of examFormBloc: a spinner while submitting,
// then "Submitted" or the failure text, with a "Close" that closes the app window.
ModalDialog *submittingResponseDialog(QWidget *context, ExamFormBloc *examFormBloc);
