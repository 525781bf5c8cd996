#include "blocs/exam_timer/exam_timer_bloc.h"

// Placeholder: the countdown's rules come next.
ExamTimerBloc::ExamTimerBloc(QObject *owner) : Bloc(ExamTimerInitial{}, owner) {}

void ExamTimerBloc::tickForTesting() {}

QCoro::Task<> ExamTimerBloc::handle(ExamTimerEvent)
{
    co_return;
}
