#pragma once

#include "platform/errors/failure.h"

// An operation that needs something the program's own state lacks, such as
// the first element of an empty list. Its text form is "Bad state: " + message.
class StateError final : public Failure {
public:
    explicit StateError(const std::string &message) : Failure("Bad state: " + message) {}

    // Raised for the first element of an empty list.
    static StateError noElement() { return StateError("No element"); }
};
