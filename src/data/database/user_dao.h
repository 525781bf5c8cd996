#pragma once

#include "data/models/user_model.h"

#include <QCoro/QCoroTask>

#include <vector>

class SqliteDatabase;

// Data access for table users.
class UserDao final {
public:
    static UserDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: writes the server's list, replacing stored rows with the same id.
    // Any failure is raised as an AppException whose message is the cause.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertUsers(const std::vector<UserModel> &records);

private:
    UserDao() = default;
};
