#pragma once

#include "data/models/class_list_model.h"

#include <QCoro/QCoroTask>

#include <vector>

// The school's class list endpoint.
class ClassListApi final {
public:
    // GET "//apis/api_class_list/get_all"; fails with "Failed to fetch class list" on any status but 200.
    QCoro::Task<std::vector<ClassListModel>> fetchClassList();
};
