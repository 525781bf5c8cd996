#pragma once

#include "data/database/streamed_write_rules.h"
#include "data/models/user_model.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <vector>

class DistinctIds;
class SqliteDatabase;

// Data access for table users.
class UserDao final {
public:
    static UserDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: how the server's list is written as it arrives, as the insert of
    // the whole list writes it.
    static StreamedWriteRules streamedRules();

    // Sync: writes the server's list, replacing stored rows with the same id.
    // Any failure is raised as an AppException whose message is the cause.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertUsers(const std::vector<UserModel> &records);

    // Sync, after insertUsers succeeded with the server's full list: removes
    // every stored user that list no longer holds, so that an account the
    // school removed cannot sign in here any more. alsoListed names users the
    // list holds whose records could not be read: they stay. All or none; any
    // failure is raised as an AppException whose message is the cause.
    QCoro::Task<> removeUsersNotIn(const std::vector<UserModel> &records, std::vector<std::int64_t> alsoListed = {});

    // The same inside a transaction already open, listed holding the ids of
    // the list's users.
    static void removeUsersNotIn(SqliteDatabase &database, const DistinctIds &listed);

private:
    UserDao() = default;
};
