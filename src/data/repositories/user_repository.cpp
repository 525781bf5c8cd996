#include "data/repositories/user_repository.h"

#include "data/database/user_dao.h"
#include "data/repositories/fetch_and_store.h"

UserRepository::UserRepository() : m_dao(UserDao::instance()) {}

QCoro::Task<std::vector<UserModel>> UserRepository::fetchAndStoreUsersLocally(StoreCountListener onStored)
{
    return fetchAndStore<UserModel>([this] { return m_api.fetchUsers(); },
                             [this](const RecordList<UserModel> &list) { return storeUsers(list); },
                             "Failed to fetch users: ", std::move(onStored));
}

QCoro::Task<std::size_t> UserRepository::storeUsers(const RecordList<UserModel> &list)
{
    const std::size_t stored = co_await m_dao.insertUsers(list.records);
    // Only a list that was fetched whole and stored may remove anyone, and
    // an empty one is taken for a fault of the server's: removing every
    // account would lock the whole school out of signing in offline.
    // A user whose record could not be read is still on the server: kept.
    // When such a record's id could not be read either, nobody can be told
    // apart from it, and nobody is removed.
    std::vector<std::int64_t> unreadableIds;
    for (const UnreadableRecord &record : list.unreadable) {
        if (!record.id)
            co_return stored;
        unreadableIds.push_back(*record.id);
    }
    if (!list.records.empty())
        co_await m_dao.removeUsersNotIn(list.records, unreadableIds);
    co_return stored;
}
