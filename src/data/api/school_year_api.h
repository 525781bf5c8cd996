#pragma once

#include "data/models/school_year_model.h"

#include <QCoro/QCoroTask>

#include <vector>

// The school's school year endpoint.
class SchoolYearApi final {
public:
    // GET "//apis/api_school_year/get_all"; fails with "Failed to fetch school year" on any status but 200.
    QCoro::Task<std::vector<SchoolYearModel>> fetchSchoolYear();
};
