#include "blocs/auth/auth_bloc.h"

#include "data/database/remembered_credentials_dao.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/pending_writes.h"
#include "platform/settings.h"
#include "platform/state/overloaded.h"

namespace {

// Remembers or forgets the sign-in in the background. The app waits for it
// before it quits, so a remembered sign-in is not cut off halfway.
QCoro::Task<> rememberOrForget(RememberedCredentialsDao &dao, LoginEvent event)
{
    PendingWrites::Token running;
    if (event.rememberMe)
        co_await dao.saveCredentials(std::move(event.username), std::move(event.password));
    else
        co_await dao.clearCredentials();
}

bool rememberSignInAllowed()
{
    try {
        return Settings::rememberSignIn();
    } catch (const std::exception &) {
        return false; // an unreadable setting remembers nothing; start-up names it
    }
}

} // namespace

AuthBloc::AuthBloc(QObject *owner) : AuthBloc(AuthRepository(), owner) {}

AuthBloc::AuthBloc(AuthRepository repository, QObject *owner)
    : Bloc(AuthInitialState{}, owner),
      m_repository(repository),
      m_rememberedCredentials(RememberedCredentialsDao::instance())
{
}

QCoro::Task<std::optional<RememberedSignIn>> AuthBloc::rememberedSignIn()
{
    const auto credentials = co_await m_rememberedCredentials.getCredentials();
    if (!credentials)
        co_return std::nullopt;
    auto textOf = [&credentials](const std::string &key) {
        const auto found = credentials->find(key);
        return found == credentials->end() ? std::string() : found->second;
    };
    co_return RememberedSignIn{textOf("username"), textOf("password")};
}

QCoro::Task<> AuthBloc::handle(AuthEvent event)
{
    return std::visit(Overloaded{[this](LoginEvent &login) { return onLogin(std::move(login)); }}, event);
}

QCoro::Task<> AuthBloc::onLogin(LoginEvent event)
{
    // Started, not awaited: the check below never waits for the store, and
    // its outcome never depends on it.
    // With the rememberSignIn setting off, every sign-in forgets.
    const bool remember = event.rememberMe && rememberSignInAllowed();
    rememberOrForget(m_rememberedCredentials, {event.username, event.password, remember});
    printToConsole(remember ? "saved" : "cleared");

    try {
        std::optional<UserModel> user = co_await m_repository.loginUser(event.username, event.password);
        if (user)
            emit(AuthLoggedInState{std::move(*user)});
        else
            emit(AuthErrorState{"Invalid credentials"});
    } catch (const std::exception &error) {
        emit(AuthErrorState{"Login failed: " + textFormOf(error)});
    }
}
