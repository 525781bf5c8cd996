#pragma once

#include "blocs/auth/auth_event.h"
#include "blocs/auth/auth_state.h"
#include "data/models/remembered_sign_in.h"
#include "data/repositories/auth_repository.h"
#include "platform/state/bloc.h"

#include <optional>

class RememberedCredentialsDao;

// Signs a student in against the local copy of the accounts, and remembers
// or forgets the sign-in as "Remember me" asks; gives the form what was
// remembered.
class AuthBloc final : public Bloc<AuthEvent, AuthState> {
public:
    explicit AuthBloc(QObject *owner = nullptr);
    explicit AuthBloc(AuthRepository repository, QObject *owner = nullptr);

    // The remembered sign-in, or none. With the rememberSignIn setting off,
    // forgets what an earlier run kept and gives none. A failing read is raised.
    QCoro::Task<std::optional<RememberedSignIn>> rememberedSignIn();

protected:
    QCoro::Task<> handle(AuthEvent event) override;

private:
    QCoro::Task<> onLogin(LoginEvent event);

    AuthRepository m_repository;
    RememberedCredentialsDao &m_rememberedCredentials;
};
