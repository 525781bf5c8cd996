#include "blocs/window/window_bloc.h"

WindowBloc::WindowBloc(QObject *owner) : Bloc(WindowInitialState{}, owner) {}

QCoro::Task<> WindowBloc::handle(WindowEvent)
{
    ++m_blurCount;
    // Only the fourth loss itself: the fifth and later are warned about again.
    if (m_blurCount == LossesBeforeSubmitOnly)
        emit(WindowBlurNoMoreAttempts{});
    else
        emit(WindowBlurState{});
    co_return;
}
