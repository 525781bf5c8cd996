#pragma once

#include "platform/errors/failure.h"

// An error reported by SQLite or by our access layer over it.
class DatabaseError final : public Failure {
public:
    explicit DatabaseError(const std::string &message)
        : Failure("DatabaseException(" + message + ")") {}
};
