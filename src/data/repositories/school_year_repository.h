#pragma once

#include "data/api/school_year_api.h"
#include "data/models/school_year_model.h"
#include "data/repositories/store_count.h"

#include <QCoro/QCoroTask>

#include <vector>

class SchoolYearDao;

class SchoolYearRepository final {
public:
    SchoolYearRepository();

    // Sync step: fetches the server's list and writes it; fails with
    // "Failed to fetch school years: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<StoreCount> fetchAndStoreSchoolYearsLocally(StoreCountListener onStored = {});

private:
    SchoolYearDao &m_dao;
    SchoolYearApi m_api;
};
