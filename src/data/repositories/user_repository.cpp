#include "data/repositories/user_repository.h"

#include "data/database/distinct_ids.h"
#include "data/database/user_dao.h"
#include "data/repositories/fetch_and_store.h"

UserRepository::UserRepository() : m_dao(UserDao::instance()) {}

QCoro::Task<StoreCount> UserRepository::fetchAndStoreUsersLocally(StoreCountListener onStored)
{
    return fetchAndStore<UserModel>(
        "users", [this](RecordReceiver<UserModel> &receiver) { return m_api.fetchUsers(receiver); },
        UserDao::streamedRules(), "Failed to fetch users: ", std::move(onStored), removeUnlisted);
}

void UserRepository::removeUnlisted(SqliteDatabase &database, const DistinctIds &ids,
                                    const std::vector<UnreadableRecord> &unreadable)
{
    // Only a list that was fetched whole and stored may remove anyone, and
    // an empty one is taken for a fault of the server's: removing every
    // account would lock the whole school out of signing in offline.
    // A user whose record could not be read is still on the server: kept.
    // When such a record's id could not be read either, nobody can be told
    // apart from it, and nobody is removed.
    if (ids.count() == 0)
        return;
    DistinctIds listed = ids;
    for (const UnreadableRecord &record : unreadable) {
        if (!record.id)
            return;
        listed.insert(*record.id);
    }
    UserDao::removeUsersNotIn(database, listed);
}
