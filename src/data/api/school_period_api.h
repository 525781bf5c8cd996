#pragma once

#include "data/api/school_api.h"
#include "data/models/record_list.h"
#include "data/models/school_period_model.h"

#include <QCoro/QCoroTask>

// The school's school periods endpoint.
class SchoolPeriodApi final {
public:
    // GET "//apis/api_school_periods/get_all"; fails with "Failed to fetch school periods" on any status but 200.
    QCoro::Task<RecordList<SchoolPeriodModel>> fetchSchoolPeriods();
    // The same, handing the records to receiver as they arrive.
    QCoro::Task<SchoolApi::FetchedList> fetchSchoolPeriods(RecordReceiver<SchoolPeriodModel> &receiver);
};
