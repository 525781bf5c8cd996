#pragma once

#include <string>
#include <variant>

// A sign-in request; both texts trimmed by the login form.
struct LoginEvent {
    std::string username;
    std::string password;
    bool rememberMe = false;
};

// The sign-in container's events.
using AuthEvent = std::variant<LoginEvent>;
