#pragma once

#include "blocs/window/window_event.h"
#include "blocs/window/window_state.h"
#include "platform/state/bloc.h"

// Counts the times the app window lost the focus during one visit of the
// exam screen: losses 1 to 3 are warned about, the fourth leaves only
// submitting, and later ones are warned about again.
class WindowBloc final : public Bloc<WindowEvent, WindowState> {
public:
    explicit WindowBloc(QObject *owner = nullptr);

    int blurCount() const { return m_blurCount; }

    static constexpr int LossesBeforeSubmitOnly = 4;

protected:
    QCoro::Task<> handle(WindowEvent event) override;

private:
    void onBlur();

    int m_blurCount = 0;
};
