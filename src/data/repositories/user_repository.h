#pragma once

#include "data/api/users_api.h"
#include "data/models/user_model.h"

#include <QCoro/QCoroTask>

#include <vector>

class UserDao;

class UserRepository final {
public:
    UserRepository();

    // Sync step: fetches the server's list and writes it; fails with
    // "Failed to fetch users: " and the cause.
    QCoro::Task<std::vector<UserModel>> fetchAndStoreUsersLocally();

private:
    UserDao &m_dao;
    UsersApi m_api;
};
