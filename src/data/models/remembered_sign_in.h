#pragma once

#include <string>

// A sign-in the student asked to be remembered. The password is empty when
// the secure store could not give it back.
struct RememberedSignIn {
    std::string username;
    std::string password;
};
