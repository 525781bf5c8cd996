/*
 * Fills the local school years from the server by handing fetchAndStore a fetch and an insert.
 */
#include "data/repositories/school_year_repository.h"

#include "data/database/school_year_dao.h"
#include "data/repositories/fetch_and_store.h"

SchoolYearRepository::SchoolYearRepository() : m_dao(SchoolYearDao::instance()) {}

QCoro::Task<std::vector<SchoolYearModel>>
SchoolYearRepository::fetchAndStoreSchoolYearsLocally(StoreCountListener onStored)
{
    // The lambdas are kept in the task's frame but only point to the repository, which must
    // outlive it.
    return fetchAndStore<SchoolYearModel>([this] { return m_api.fetchSchoolYear(); },
                             [this](const std::vector<SchoolYearModel> &records) { return m_dao.insertSchoolYears(records); },
                             "Failed to fetch school years: ", std::move(onStored));
}
