#pragma once

#include "platform/state/bloc_notifier.h"

#include <QCoro/QCoroTask>

#include <utility>

// A state container: a closed set of events (Event, usually a std::variant)
// handled by one coroutine, and a closed set of states (State) of which the
// latest is kept. add() starts the handler at once: there is no queue, so
// handlers of two events may interleave at their awaits. Every emit() reaches
// the listeners; after close() nothing is emitted any more.
template <typename Event, typename State>
class Bloc : public BlocNotifier {
public:
    explicit Bloc(State initialState, QObject *parent = nullptr)
        : BlocNotifier(parent), m_state(std::move(initialState))
    {
    }

    const State &state() const { return m_state; }
    bool isClosed() const { return m_closed; }

    void add(Event event)
    {
        if (m_closed)
            return;
        // The task is eager: it runs up to its first await right here and
        // finishes on the event loop; dropping the handle is safe.
        handle(std::move(event));
    }

    void close() { m_closed = true; }

protected:
    virtual QCoro::Task<> handle(Event event) = 0;

    void emit(State state)
    {
        if (m_closed)
            return;
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }

private:
    State m_state;
    bool m_closed = false;
};
