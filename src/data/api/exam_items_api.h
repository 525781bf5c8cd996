#pragma once

#include "data/models/exam_item_model.h"

#include <QCoro/QCoroTask>

#include <vector>

// The school's Exam Items endpoint.
class ExamItemsApi final {
public:
    // GET "//apis/api_exam_items/get_all"; fails with "Failed to fetch Exam Items" on any status but 200.
    QCoro::Task<std::vector<ExamItemModel>> fetchExamItems();
};
