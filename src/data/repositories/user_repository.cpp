#include "data/repositories/user_repository.h"

#include "data/database/user_dao.h"
#include "data/repositories/fetch_and_store.h"

UserRepository::UserRepository() : m_dao(UserDao::instance()) {}

QCoro::Task<std::vector<UserModel>> UserRepository::fetchAndStoreUsersLocally(StoreCountListener onStored)
{
    return fetchAndStore<UserModel>([this] { return m_api.fetchUsers(); },
                             [this](const std::vector<UserModel> &records) { return storeUsers(records); },
                             "Failed to fetch users: ", std::move(onStored));
}

QCoro::Task<std::size_t> UserRepository::storeUsers(const std::vector<UserModel> &records)
{
    const std::size_t stored = co_await m_dao.insertUsers(records);
    // Only a list that was fetched whole and stored may remove anyone, and
    // an empty one is taken for a fault of the server's: removing every
    // account would lock the whole school out of signing in offline.
    if (!records.empty())
        co_await m_dao.removeUsersNotIn(records);
    co_return stored;
}
