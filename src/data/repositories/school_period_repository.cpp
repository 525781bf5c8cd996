/*
 * Syncs the school periods table in one call to the shared fetch-and-store routine, which gets the
 * table name, request, write rules and error prefix; the repository must stay alive until the
 * returned task ends.
 */
#include "data/repositories/school_period_repository.h"

#include "data/database/school_period_dao.h"
#include "data/repositories/fetch_and_store.h"

SchoolPeriodRepository::SchoolPeriodRepository() : m_dao(SchoolPeriodDao::instance()) {}

QCoro::Task<StoreCount> SchoolPeriodRepository::fetchAndStoreSchoolPeriodsLocally(StoreCountListener onStored)
{
    return fetchAndStore<SchoolPeriodModel>(
        "school_periods",
        [this](RecordReceiver<SchoolPeriodModel> &receiver) { return m_api.fetchSchoolPeriods(receiver); },
        SchoolPeriodDao::streamedRules(), "Failed to fetch school periods: ", std::move(onStored));
}
