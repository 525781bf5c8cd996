#pragma once

#include "data/models/user_model.h"

#include <QCoro/QCoroTask>

#include <vector>

// The school's users endpoint.
class UsersApi final {
public:
    // GET "//apis/api_users/get_all"; fails with "Failed to fetch users" on any status but 200.
    QCoro::Task<std::vector<UserModel>> fetchUsers();
};
