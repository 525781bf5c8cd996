#pragma once

#include <crypt.h>

#include <array>
#include <stdexcept>
#include <string>

// A bcrypt hash of password with the given prefix ("$2b$", "$2y$"), at the
// lowest cost, so that tests stay quick.
inline std::string bcryptHash(const std::string &password, const char *prefix, unsigned long cost = 4)
{
    std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> salt{};
    if (!crypt_gensalt_rn(prefix, cost, nullptr, 0, salt.data(), static_cast<int>(salt.size())))
        throw std::runtime_error(std::string("no salt for ") + prefix);
    crypt_data data{};
    const char *hash = crypt_rn(password.c_str(), salt.data(), &data, sizeof data);
    if (!hash || hash[0] == '*')
        throw std::runtime_error(std::string("no hash for ") + prefix);
    return hash;
}
