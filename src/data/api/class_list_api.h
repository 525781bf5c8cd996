#pragma once

#include "data/api/school_api.h"
#include "data/models/class_list_model.h"
#include "data/models/record_list.h"

#include <QCoro/QCoroTask>

// The school's class list endpoint.
class ClassListApi final {
public:
    // GET "//apis/api_class_list/get_all"; fails with "Failed to fetch class list" on any status but 200.
    QCoro::Task<RecordList<ClassListModel>> fetchClassList();
    // The same, handing the records to receiver as they arrive.
    QCoro::Task<SchoolApi::FetchedList> fetchClassList(RecordReceiver<ClassListModel> &receiver);
};
