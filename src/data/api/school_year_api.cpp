/*
 * Fetches the school years through SchoolApi, as one list or batch by batch into a receiver.
 */
#include "data/api/school_year_api.h"

#include "data/api/school_api.h"

QCoro::Task<RecordList<SchoolYearModel>> SchoolYearApi::fetchSchoolYear()
{
    // The table name is plural and the path singular: the first keys the stored validators, the
    // second is the server's.
    return SchoolApi::fetchList<SchoolYearModel>("school_years", "//apis/api_school_year/get_all",
                                                 "Failed to fetch school year");
}

QCoro::Task<SchoolApi::FetchedList> SchoolYearApi::fetchSchoolYear(RecordReceiver<SchoolYearModel> &receiver)
{
    return SchoolApi::fetchListInto<SchoolYearModel>("school_years", "//apis/api_school_year/get_all",
                                                     "Failed to fetch school year", receiver);
}
