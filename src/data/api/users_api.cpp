/*
 * Fetches the users through SchoolApi, as a whole list or streamed to a receiver that must outlive
 * the returned task.
 */
#include "data/api/users_api.h"

#include "data/api/school_api.h"

QCoro::Task<RecordList<UserModel>> UsersApi::fetchUsers()
{
    return SchoolApi::fetchList<UserModel>("users", "//apis/api_users/get_all", "Failed to fetch users");
}

QCoro::Task<SchoolApi::FetchedList> UsersApi::fetchUsers(RecordReceiver<UserModel> &receiver)
{
    return SchoolApi::fetchListInto<UserModel>("users", "//apis/api_users/get_all", "Failed to fetch users", receiver);
}
