#pragma once

#include "blocs/auth/auth_event.h"
#include "blocs/auth/auth_state.h"
#include "platform/state/bloc.h"

// Signs a student in against the local copy of the accounts, and remembers
// or forgets the sign-in as "Remember me" asks.
class AuthBloc final : public Bloc<AuthEvent, AuthState> {
public:
    explicit AuthBloc(QObject *owner = nullptr);

protected:
    QCoro::Task<> handle(AuthEvent event) override;
};
