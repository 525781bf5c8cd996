#pragma once

#include "platform/errors/failure.h"

// A value had the wrong kind for its field, such as a number where text belongs.
class TypeError final : public Failure {
public:
    explicit TypeError(const std::string &message) : Failure("TypeError: " + message) {}
};
