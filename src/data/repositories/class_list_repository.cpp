/*
 * Syncs the class list table by handing the shared fetch-and-store routine the API call, write
 * rules and error prefix; the fetch lambda keeps a bare pointer, so the repository must outlive
 * the task.
 */
#include "data/repositories/class_list_repository.h"

#include "data/database/class_list_dao.h"
#include "data/repositories/fetch_and_store.h"

ClassListRepository::ClassListRepository() : m_dao(ClassListDao::instance()) {}

QCoro::Task<StoreCount> ClassListRepository::fetchAndStoreClassListLocally(StoreCountListener onStored)
{
    return fetchAndStore<ClassListModel>(
        "class_list", [this](RecordReceiver<ClassListModel> &receiver) { return m_api.fetchClassList(receiver); },
        ClassListDao::streamedRules(), "Failed to fetch class list: ", std::move(onStored));
}
