#pragma once

#include "platform/errors/failure.h"

// An error of the program's own: its text form is "Exception: " + message.
// Not final: std::throw_with_nested derives from it to carry a cause (see
// nested_failure.h).
class AppException : public Failure {
public:
    explicit AppException(std::string message) : Failure("Exception: " + message), m_message(std::move(message)) {}

    const std::string &message() const noexcept { return m_message; }

private:
    std::string m_message;
};
