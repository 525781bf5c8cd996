#include "blocs/auth/auth_bloc.h"

// Placeholder: the sign-in check comes next.
AuthBloc::AuthBloc(QObject *owner) : Bloc(AuthInitialState{}, owner) {}

QCoro::Task<> AuthBloc::handle(AuthEvent)
{
    co_return;
}
