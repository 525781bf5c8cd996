#pragma once

#include "platform/errors/failure.h"

// A value that should have been a whole number was missing or did not parse.
class FormatError final : public Failure {
public:
    explicit FormatError(const std::string &message) : Failure("FormatException: " + message) {}
};
