/*
 * Fetches the school periods through SchoolApi, whole or in batches; the two overloads differ only
 * in who keeps the records.
 */
#include "data/api/school_period_api.h"

#include "data/api/school_api.h"

QCoro::Task<RecordList<SchoolPeriodModel>> SchoolPeriodApi::fetchSchoolPeriods()
{
    return SchoolApi::fetchList<SchoolPeriodModel>("school_periods", "//apis/api_school_periods/get_all",
                                                   "Failed to fetch school periods");
}

QCoro::Task<SchoolApi::FetchedList> SchoolPeriodApi::fetchSchoolPeriods(RecordReceiver<SchoolPeriodModel> &receiver)
{
    // The returned FetchedList carries no records, only their count, the unreadable ones, the
    // validators and the unchanged flag.
    return SchoolApi::fetchListInto<SchoolPeriodModel>("school_periods", "//apis/api_school_periods/get_all",
                                                       "Failed to fetch school periods", receiver);
}
