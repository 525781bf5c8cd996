#pragma once

#include "platform/errors/failure.h"

// A value that an operation needs was absent.
class NullValueError final : public Failure {
public:
    explicit NullValueError(const std::string &what) : Failure("Null check operator used on a null value: " + what) {}
};
