#pragma once

#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/state/bloc_notifier.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <utility>

// A state container: a closed set of events (Event, usually a std::variant)
// handled by one coroutine, and a closed set of states (State) of which the
// latest is kept. add() starts the handler at once: there is no queue, so
// handlers of two events may interleave at their awaits. Every emit() reaches
// the listeners; after close() nothing is emitted any more. See BlocNotifier
// for how a container outlives its running handlers.
//
// handle() dispatches with an exhaustive std::visit over Overloaded handlers
// (overloaded.h), one per event: an event that no handler takes does not
// compile.
template <typename Event, typename State>
class Bloc : public BlocNotifier {
public:
    explicit Bloc(State initialState, QObject *owner = nullptr) : BlocNotifier(owner), m_state(std::move(initialState))
    {
    }

    const State &state() const { return m_state; }

    void add(Event event)
    {
        if (isClosed())
            return;
        // The task is eager: it runs up to its first await right here and
        // finishes on the event loop; dropping the handle is safe.
        run(std::move(event));
    }

protected:
    // Failures are the handler's to turn into states: one that escapes is a
    // fault of ours, said on the console, and the container goes on.
    virtual QCoro::Task<> handle(Event event) = 0;

    // What handle() returns for an event whose handler is done without
    // awaiting anything: a task already finished.
    static QCoro::Task<> handled() { co_return; }

    void emit(State state)
    {
        if (isClosed())
            return;
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }

private:
    QCoro::Task<> run(Event event)
    {
        handlerStarted();
        try {
            co_await handle(std::move(event));
        } catch (const std::exception &error) {
            printToConsole("A state container's handler failed: " + textFormOf(error));
        } catch (...) {
            printToConsole("A state container's handler failed: an exception that is not a std::exception");
        }
        handlerFinished();
    }

    State m_state;
};
