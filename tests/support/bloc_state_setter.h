#pragma once

#include "platform/state/bloc.h"

#include <utility>

// Puts a container straight into a state, as if its handler had emitted it:
// for outcomes that the stand-in server cannot easily be made to lead to
// (a failure text of several sentences, say). Listeners hear it as usual.
template <typename Event, typename State>
class BlocStateSetter : public Bloc<Event, State> {
public:
    static void set(Bloc<Event, State> &bloc, State state)
    {
        // emit() is the containers' own; reach it through the base they share.
        (bloc.*(&BlocStateSetter::emit))(std::move(state));
    }

private:
    BlocStateSetter() = delete;
};

template <typename Event, typename State>
void setBlocState(Bloc<Event, State> &bloc, State state)
{
    BlocStateSetter<Event, State>::set(bloc, std::move(state));
}
