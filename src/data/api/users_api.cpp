#include "data/api/users_api.h"

#include "data/api/school_api.h"

QCoro::Task<RecordList<UserModel>> UsersApi::fetchUsers()
{
    return SchoolApi::fetchList<UserModel>("users", "//apis/api_users/get_all", "Failed to fetch users");
}
