#pragma once

#include "platform/errors/failure.h"

// JSON text that could not be read as the expected shape.
class JsonError final : public Failure {
public:
    explicit JsonError(const std::string &message) : Failure("FormatException: " + message) {}
};
