#pragma once

#include "platform/errors/failure.h"

// A value that should have been a whole number was missing or did not parse.
class FormatError final : public Failure {
public:
    explicit FormatError(const std::string &message) : Failure("FormatException: " + message) {}
    // A record field's value: field names it, fault says what is wrong
    // without the value (which may be a password).
    FormatError(const std::string &message, std::string field, std::string fault)
        : Failure("FormatException: " + message), m_field(std::move(field)), m_fault(std::move(fault))
    {
    }

    const std::string &field() const { return m_field; }
    const std::string &fault() const { return m_fault; }

private:
    std::string m_field;
    std::string m_fault;
};
