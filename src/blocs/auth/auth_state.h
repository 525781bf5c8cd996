#pragma once

#include "data/models/user_model.h"

#include <string>
#include <variant>

struct AuthInitialState {};
// Signed in: the user, with its student attached.
struct AuthLoggedInState {
    UserModel user;
};
struct AuthErrorState {
    std::string message; // shown by the login screen
};

// The sign-in container's states; there is none for a check in progress.
using AuthState = std::variant<AuthInitialState, AuthLoggedInState, AuthErrorState>;
