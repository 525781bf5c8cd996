#pragma once

#include "data/api/school_period_api.h"
#include "data/models/school_period_model.h"
#include "data/repositories/store_count.h"

#include <QCoro/QCoroTask>

#include <vector>

class SchoolPeriodDao;

class SchoolPeriodRepository final {
public:
    SchoolPeriodRepository();

    // Sync step: fetches the server's list and writes it; fails with
    // "Failed to fetch school periods: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<StoreCount> fetchAndStoreSchoolPeriodsLocally(StoreCountListener onStored = {});

private:
    SchoolPeriodDao &m_dao;
    SchoolPeriodApi m_api;
};
