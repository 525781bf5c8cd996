/*
 * Fills the local school periods from the server by handing fetchAndStore a fetch and an insert.
 */
#include "data/repositories/school_period_repository.h"

#include "data/database/school_period_dao.h"
#include "data/repositories/fetch_and_store.h"

SchoolPeriodRepository::SchoolPeriodRepository() : m_dao(SchoolPeriodDao::instance()) {}

QCoro::Task<std::vector<SchoolPeriodModel>>
SchoolPeriodRepository::fetchAndStoreSchoolPeriodsLocally(StoreCountListener onStored)
{
    // The insert runs after the fetch has been awaited and still uses this, so the repository must
    // outlive the task.
    return fetchAndStore<SchoolPeriodModel>([this] { return m_api.fetchSchoolPeriods(); },
                             [this](const std::vector<SchoolPeriodModel> &records) { return m_dao.insertSchoolPeriods(records); },
                             "Failed to fetch school periods: ", std::move(onStored));
}
