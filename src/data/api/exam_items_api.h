#pragma once

#include "data/api/school_api.h"
#include "data/models/exam_item_model.h"
#include "data/models/record_list.h"

#include <QCoro/QCoroTask>

// The school's Exam Items endpoint.
class ExamItemsApi final {
public:
    // GET "//apis/api_exam_items/get_all"; fails with "Failed to fetch Exam Items" on any status but 200.
    QCoro::Task<RecordList<ExamItemModel>> fetchExamItems();
    // The same, handing the records to receiver as they arrive.
    QCoro::Task<SchoolApi::FetchedList> fetchExamItems(RecordReceiver<ExamItemModel> &receiver);
};
