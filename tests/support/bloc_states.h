#pragma once

#include "platform/state/bloc.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <vector>

// Adds the events to a state container and yields every state they led to,
// each named by describe, once no handler runs any more.
template <typename Event, typename State, typename Describe>
QStringList statesOf(Bloc<Event, State> &bloc, const std::vector<Event> &events, Describe describe)
{
    QStringList states;
    const auto connection = QObject::connect(&bloc, &BlocNotifier::stateChanged, &bloc,
                                             [&states, &bloc, &describe] { states << describe(bloc.state()); });
    for (const Event &event : events)
        bloc.add(event);
    if (!QTest::qWaitFor([&bloc] { return bloc.handlersRunning() == 0; }, 20000))
        states << QStringLiteral("<still running>");
    QObject::disconnect(connection);
    return states;
}
