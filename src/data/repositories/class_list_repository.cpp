/*
 * Fills the local class list from the server by handing fetchAndStore a fetch and an insert.
 */
#include "data/repositories/class_list_repository.h"

#include "data/database/class_list_dao.h"
#include "data/repositories/fetch_and_store.h"

ClassListRepository::ClassListRepository() : m_dao(ClassListDao::instance()) {}

QCoro::Task<std::vector<ClassListModel>> ClassListRepository::fetchAndStoreClassListLocally(StoreCountListener onStored)
{
    // Both lambdas hold this, so the repository must stay alive until the task ends.
    return fetchAndStore<ClassListModel>([this] { return m_api.fetchClassList(); },
                             [this](const std::vector<ClassListModel> &records) { return m_dao.insertClassList(records); },
                             "Failed to fetch class list: ", std::move(onStored));
}
