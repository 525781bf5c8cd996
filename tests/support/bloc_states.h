#pragma once

#include "platform/state/bloc.h"
#include "support/describe_state.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <utility>
#include <vector>

// Adds the events to a state container and yields every state they led to,
// each named by describe(), once no handler runs any more.
template <typename Event, typename State>
QStringList statesOf(Bloc<Event, State> &bloc, const std::vector<Event> &events)
{
    QStringList states;
    const auto connection = QObject::connect(&bloc, &BlocNotifier::stateChanged, &bloc,
                                             [&states, &bloc] { states << describe(bloc.state()); });
    for (const Event &event : events)
        bloc.add(event);
    if (!QTest::qWaitFor([&bloc] { return bloc.handlersRunning() == 0; }, 20000))
        states << QStringLiteral("<still running>");
    QObject::disconnect(connection);
    return states;
}

// Every state a container emits while the log lives, named by describe().
template <typename Event, typename State>
class StateLog final {
public:
    explicit StateLog(Bloc<Event, State> &bloc)
    {
        QObject::connect(&bloc, &BlocNotifier::stateChanged, &m_context,
                         [this, &bloc] { m_states << describe(bloc.state()); });
    }

    StateLog(const StateLog &) = delete;
    StateLog &operator=(const StateLog &) = delete;

    // The states seen since the last call.
    QStringList take() { return std::exchange(m_states, {}); }

private:
    QObject m_context; // ends the connection with the log
    QStringList m_states;
};
