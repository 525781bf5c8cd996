#pragma once

#include <string>

// Whether password produces the stored bcrypt hash ($2a$, $2b$ or $2y$, as the
// school's server writes them). Raises a Failure when the stored text is not
// a bcrypt hash the checker takes.
bool bcryptMatches(const std::string &password, const std::string &storedHash);
