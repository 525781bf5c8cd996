#include "data/repositories/password_hash.h"

#include "platform/errors/failure.h"

#include <crypt.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

bool isBcrypt(const std::string &hash)
{
    for (const char *prefix : {"$2a$", "$2b$", "$2y$"}) {
        if (hash.starts_with(prefix))
            return true;
    }
    return false;
}

// Compares in time that depends only on the lengths, which the hash format fixes.
bool sameInConstantTime(const char *left, const char *right)
{
    const std::size_t length = std::strlen(left);
    if (length != std::strlen(right))
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < length; ++i)
        difference |= static_cast<unsigned char>(left[i] ^ right[i]);
    return difference == 0;
}

} // namespace

bool bcryptMatches(const std::string &password, const std::string &storedHash)
{
    if (!isBcrypt(storedHash))
        throw Failure("Invalid argument(s): not a bcrypt hash");
    // crypt_data is about 32 KB: on the heap, and wiped before it goes, since
    // it held the password.
    auto data = std::make_unique<crypt_data>();
    const char *computed = crypt_rn(password.c_str(), storedHash.c_str(), data.get(), sizeof(crypt_data));
    const bool valid = computed && computed[0] != '*';
    const bool matches = valid && sameInConstantTime(computed, storedHash.c_str());
    explicit_bzero(data.get(), sizeof(crypt_data));
    if (!valid)
        throw Failure("Invalid argument(s): the bcrypt hash cannot be read");
    return matches;
}
