#pragma once

#include "data/api/school_api.h"
#include "data/models/record_list.h"
#include "data/models/user_model.h"

#include <QCoro/QCoroTask>

// The school's users endpoint.
class UsersApi final {
public:
    // GET "//apis/api_users/get_all"; fails with "Failed to fetch users" on any status but 200.
    QCoro::Task<RecordList<UserModel>> fetchUsers();
    // The same, handing the records to receiver as they arrive.
    QCoro::Task<SchoolApi::FetchedList> fetchUsers(RecordReceiver<UserModel> &receiver);
};
