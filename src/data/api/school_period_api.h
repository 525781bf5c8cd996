#pragma once

#include "data/models/school_period_model.h"

#include <QCoro/QCoroTask>

#include <vector>

// The school's school periods endpoint.
class SchoolPeriodApi final {
public:
    // GET "//apis/api_school_periods/get_all"; fails with "Failed to fetch school periods" on any status but 200.
    QCoro::Task<std::vector<SchoolPeriodModel>> fetchSchoolPeriods();
};
