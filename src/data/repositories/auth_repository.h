#pragma once

#include "data/models/user_model.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

class DatabaseHelper;

// Checks a sign-in against the local copy of the accounts; no request goes
// to the server.
class AuthRepository final {
public:
    explicit AuthRepository(DatabaseHelper &database);
    AuthRepository();

    // The user with exactly this user name whose bcrypt hash matches the
    // password, with its student attached; nothing when there is no such
    // user, the password does not match, or the account is deactivated
    // (is_active 0) or deleted (deleted_at set). A database that cannot be
    // opened, and a failing student lookup, fail unchanged; any other failure
    // is raised as an AppException whose message is its text form.
    QCoro::Task<std::optional<UserModel>> loginUser(std::string username, std::string password);

private:
    DatabaseHelper &m_database;
};
