#pragma once

#include "platform/errors/failure.h"

// A value had the wrong kind for its field, such as a number where text belongs.
class TypeError final : public Failure {
public:
    explicit TypeError(const std::string &message) : Failure("TypeError: " + message) {}
    // A record field's value: field names it, fault says what is wrong
    // without the value (which may be a password).
    TypeError(const std::string &message, std::string field, std::string fault)
        : Failure("TypeError: " + message), m_field(std::move(field)), m_fault(std::move(fault))
    {
    }

    const std::string &field() const { return m_field; }
    const std::string &fault() const { return m_fault; }

private:
    std::string m_field;
    std::string m_fault;
};
