#pragma once

#include "data/api/class_list_api.h"
#include "data/models/class_list_model.h"
#include "data/repositories/store_count.h"

#include <QCoro/QCoroTask>

#include <vector>

class ClassListDao;

class ClassListRepository final {
public:
    ClassListRepository();

    // Sync step: fetches the server's list and writes it; fails with
    // "Failed to fetch class list: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<StoreCount> fetchAndStoreClassListLocally(StoreCountListener onStored = {});

private:
    ClassListDao &m_dao;
    ClassListApi m_api;
};
