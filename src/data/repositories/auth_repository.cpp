/*
 * Checks a username and password against the local users table and yields the account with its
 * student attached. An unknown name, a wrong password and a barred account give the same empty
 * result, while errors in reading or comparing the row surface as AppException.
 */
#include "data/repositories/auth_repository.h"

#include "data/database/database_helper.h"
#include "data/database/record_attaching.h"
#include "data/database/sql_row_fields.h"
#include "data/repositories/password_hash.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/type_error.h"
#include "platform/sqlite/sqlite_database.h"

AuthRepository::AuthRepository(DatabaseHelper &database) : m_database(database) {}

AuthRepository::AuthRepository() : AuthRepository(DatabaseHelper::instance()) {}

namespace {

// An account the school switched off or deleted signs in nowhere, even when
// its hash still matches.
bool maySignIn(const UserModel &user)
{
    // An absent flag counts as active, as does a value other than 0.
    const bool deactivated = user.isActive && *user.isActive == 0;
    return !deactivated && !user.deletedAt;
}

} // namespace

QCoro::Task<std::optional<UserModel>> AuthRepository::loginUser(std::string username, std::string password)
{
    SqliteDatabase *database = co_await m_database.database();

    std::optional<UserModel> user;
    try {
        const auto rows = database->query("users", {.where = "username = ? ", .arguments = {username}});
        if (rows.empty())
            co_return std::nullopt;
        const SqlRow &row = rows.front();
        const SqlValue *hash = row.value("password");
        // Without a text hash nothing can be compared; throwing keeps this apart from a wrong
        // password.
        if (!hash || !std::holds_alternative<std::string>(*hash))
            throw TypeError("the stored password is not text");
        if (!bcryptMatches(password, std::get<std::string>(*hash)))
            co_return std::nullopt;
        user = UserModel::fromJson(SqlRowFields(row));
    } catch (const std::exception &error) {
        throw AppException(textFormOf(error));
    }
    // The user is set by now, since the other paths have returned or thrown.
    if (!maySignIn(*user))
        co_return std::nullopt;

    co_await withStudent(*user);
    co_return user;
}
