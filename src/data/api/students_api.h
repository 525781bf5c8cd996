#pragma once

#include "data/api/school_api.h"
#include "data/models/record_list.h"
#include "data/models/student_model.h"

#include <QCoro/QCoroTask>

// The school's students endpoint.
class StudentsApi final {
public:
    // GET "//apis/api_students/get_all"; fails with "Failed to fetch students" on any status but 200.
    QCoro::Task<RecordList<StudentModel>> fetchStudents();
    // The same, handing the records to receiver as they arrive.
    QCoro::Task<SchoolApi::FetchedList> fetchStudents(RecordReceiver<StudentModel> &receiver);
};
