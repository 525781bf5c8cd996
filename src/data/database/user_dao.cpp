#include "data/database/user_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/database_helper.h"
#include "data/database/table_schema.h"
#include "platform/errors/app_exception.h"

namespace {
constexpr std::string_view Table = "users";
}

UserDao &UserDao::instance()
{
    static UserDao _instance;
    return _instance;
}

void UserDao::createTable(SqliteDatabase &database)
{
    TableSchema{Table, TableSchema::withAuditColumns({
                           {"id", "INTEGER PRIMARY KEY"},
                           {"user_code", "TEXT"},
                           {"username", "TEXT"},
                           {"password", "TEXT"},
                           {"email_address", "TEXT"},
                           {"is_active", "INTEGER"},
                       })}
        .create(database);
}

QCoro::Task<std::size_t> UserDao::insertUsers(const std::vector<UserModel> &records)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        co_return insertAll(*database, Table, records, ConflictPolicy::Replace);
    } catch (const std::exception &error) {
        throw AppException(textFormOf(error));
    }
}
