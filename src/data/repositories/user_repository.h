#pragma once

#include "data/api/users_api.h"
#include "data/models/user_model.h"
#include "data/repositories/store_count.h"

#include <QCoro/QCoroTask>

#include <vector>

class DistinctIds;
class SqliteDatabase;
class UserDao;

class UserRepository final {
public:
    UserRepository();

    // Sync step: fetches the server's list, writes it and removes the stored
    // users it no longer holds (one whose record could not be read it still
    // holds); fails with
    // "Failed to fetch users: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<StoreCount> fetchAndStoreUsersLocally(StoreCountListener onStored = {});

private:
    // Inside the list's transaction, once its rows are written: removes the
    // stored users it no longer holds.
    static void removeUnlisted(SqliteDatabase &database, const DistinctIds &ids,
                               const std::vector<UnreadableRecord> &unreadable);

    UserDao &m_dao;
    UsersApi m_api;
};
