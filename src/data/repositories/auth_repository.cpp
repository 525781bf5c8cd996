#include "data/repositories/auth_repository.h"

#include "data/database/database_helper.h"
#include "data/database/sql_row_fields.h"
#include "data/database/student_dao.h"
#include "data/repositories/password_hash.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/nested_failure.h"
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
    // Only the row comes from the store: the hash is checked here, not on the
    // database thread, so that a slow check holds up no write.
    auto statements = m_database.run([username](SqliteDatabase &database) {
        try {
            return database.query("users", {.where = "username = ? ", .arguments = {username}});
        } catch (const std::exception &error) {
            throwWithCause(error);
        }
    });
    const std::vector<SqlRow> rows = co_await statements;

    std::optional<UserModel> user;
    try {
        if (rows.empty())
            co_return std::nullopt;
        const SqlRow &row = rows.front();
        const std::optional<std::string> hash = row.text("password");
        if (!hash)
            throw TypeError("the stored password is not text");
        if (!bcryptMatches(password, *hash))
            co_return std::nullopt;
        user = UserModel::fromJson(SqlRowFields(row));
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
    if (!maySignIn(*user))
        co_return std::nullopt;

    user->student = co_await StudentDao::instance().getStudentByUserId(user->id);
    co_return user;
}
