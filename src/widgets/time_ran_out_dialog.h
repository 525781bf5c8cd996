#pragma once

#include "data/models/exam_model.h"

#include <functional>

class ExamTimerBloc;

class ModalDialog;
class QWidget;

// "Time Ran Out": "Extend" opens the time extension dialog, "Submit" runs
// onSubmit; both close this dialog first.
ModalDialog *showTimeRanOutDialog(QWidget *context, std::function<void()> onSubmit, const ExamModel &exam,
                                  ExamTimerBloc *examTimerBloc);
