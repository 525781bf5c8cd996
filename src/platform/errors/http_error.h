#pragma once

#include "platform/errors/failure.h"

// A request that got no response: no connection, name resolution, TLS, too
// many redirects; or a body that cannot be read in its charset.
class HttpError final : public Failure {
public:
    explicit HttpError(const std::string &message) : Failure("HttpException: " + message) {}
};
