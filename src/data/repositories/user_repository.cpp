#include "data/repositories/user_repository.h"

#include "data/database/user_dao.h"
#include "data/repositories/fetch_and_store.h"

UserRepository::UserRepository() : m_dao(UserDao::instance()) {}

QCoro::Task<std::vector<UserModel>> UserRepository::fetchAndStoreUsersLocally(StoreCountListener onStored)
{
    return fetchAndStore<UserModel>([this] { return m_api.fetchUsers(); },
                             [this](const std::vector<UserModel> &records) { return m_dao.insertUsers(records); },
                             "Failed to fetch users: ", std::move(onStored));
}
