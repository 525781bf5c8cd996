#pragma once

#include "data/api/school_api.h"
#include "data/models/record_list.h"
#include "data/models/school_year_model.h"

#include <QCoro/QCoroTask>

// The school's school year endpoint.
class SchoolYearApi final {
public:
    // GET "//apis/api_school_year/get_all"; fails with "Failed to fetch school year" on any status but 200.
    QCoro::Task<RecordList<SchoolYearModel>> fetchSchoolYear();
    // The same, handing the records to receiver as they arrive.
    QCoro::Task<SchoolApi::FetchedList> fetchSchoolYear(RecordReceiver<SchoolYearModel> &receiver);
};
