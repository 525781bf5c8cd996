#pragma once

#include "data/models/exam_model.h"

class ExamTimerBloc;

class ModalDialog;
class QWidget;

// "Exam Time Extension": "Extend" asks examTimerBloc for the extension with
// the typed password; "Close" closes the app window.
ModalDialog *showTimeExtensionDialog(QWidget *context, const ExamModel &exam, ExamTimerBloc *examTimerBloc);
