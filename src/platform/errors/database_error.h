#pragma once

#include "platform/errors/failure.h"

// An error reported by SQLite or by our access layer over it. code is SQLite's
// primary result code, 0 for an error of the access layer itself.
class DatabaseError final : public Failure {
public:
    explicit DatabaseError(std::string message, int code = 0)
        : Failure("DatabaseException(" + message + ")"), m_message(std::move(message)), m_code(code)
    {
    }

    const std::string &message() const noexcept { return m_message; }
    int code() const noexcept { return m_code; }

    // The same error, naming the file it happened on.
    DatabaseError naming(const std::string &path) const { return DatabaseError(m_message + " (" + path + ")", m_code); }

private:
    std::string m_message;
    int m_code = 0;
};
