#include "blocs/window/window_bloc.h"

#include "platform/state/overloaded.h"

WindowBloc::WindowBloc(QObject *owner) : Bloc(WindowInitialState{}, owner) {}

QCoro::Task<> WindowBloc::handle(WindowEvent event)
{
    return std::visit(Overloaded{[this](WindowBlurEvent &) {
                          onBlur();
                          return handled();
                      }},
                      event);
}

void WindowBloc::onBlur()
{
    ++m_blurCount;
    // Only the fourth loss itself: the fifth and later are warned about again.
    if (m_blurCount == LossesBeforeSubmitOnly)
        emit(WindowBlurNoMoreAttempts{});
    else
        emit(WindowBlurState{});
}
