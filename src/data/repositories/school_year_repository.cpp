/*
 * Syncs school years by giving the shared fetch-and-store routine a table name, an API call, the
 * DAO's rules and a failure prefix.
 */
#include "data/repositories/school_year_repository.h"

#include "data/database/school_year_dao.h"
#include "data/repositories/fetch_and_store.h"

SchoolYearRepository::SchoolYearRepository() : m_dao(SchoolYearDao::instance()) {}

QCoro::Task<StoreCount> SchoolYearRepository::fetchAndStoreSchoolYearsLocally(StoreCountListener onStored)
{
    // The lambda captures this, so the repository must outlive the returned task.
    return fetchAndStore<SchoolYearModel>(
        "school_years", [this](RecordReceiver<SchoolYearModel> &receiver) { return m_api.fetchSchoolYear(receiver); },
        SchoolYearDao::streamedRules(), "Failed to fetch school years: ", std::move(onStored));
}
