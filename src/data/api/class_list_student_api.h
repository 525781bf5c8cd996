#pragma once

#include "data/api/school_api.h"
#include "data/models/class_list_student_model.h"
#include "data/models/record_list.h"

#include <QCoro/QCoroTask>

// The school's class list students endpoint.
class ClassListStudentApi final {
public:
    // GET "//apis/api_class_list_students/get_all"; fails with "Failed to fetch class list students" on any status but
    // 200.
    QCoro::Task<RecordList<ClassListStudentModel>> fetchClassListStudents();
    // The same, handing the records to receiver as they arrive.
    QCoro::Task<SchoolApi::FetchedList> fetchClassListStudents(RecordReceiver<ClassListStudentModel> &receiver);
};
