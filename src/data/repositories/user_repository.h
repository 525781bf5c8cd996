#pragma once

#include "data/api/users_api.h"
#include "data/models/user_model.h"
#include "data/repositories/store_count.h"

#include <QCoro/QCoroTask>

#include <vector>

class UserDao;

class UserRepository final {
public:
    UserRepository();

    // Sync step: fetches the server's list, writes it and removes the stored
    // users it no longer holds (one whose record could not be read it still
    // holds); fails with
    // "Failed to fetch users: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<std::vector<UserModel>> fetchAndStoreUsersLocally(StoreCountListener onStored = {});

private:
    // Writes the list, then removes the users it no longer holds.
    QCoro::Task<std::size_t> storeUsers(const RecordList<UserModel> &list);

    UserDao &m_dao;
    UsersApi m_api;
};
