#include "data/database/user_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/table_schema.h"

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
    TableSchema::of<UserModel>(Table).create(database);
}

QCoro::Task<std::size_t> UserDao::insertUsers(const std::vector<UserModel> &records)
{
    return insertAllRaisingCause(Table, records, ConflictPolicy::Replace);
}
