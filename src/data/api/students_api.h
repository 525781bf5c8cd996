#pragma once

#include "data/models/student_model.h"
#include "data/models/record_list.h"

#include <QCoro/QCoroTask>

// The school's students endpoint.
class StudentsApi final {
public:
    // GET "//apis/api_students/get_all"; fails with "Failed to fetch students" on any status but 200.
    QCoro::Task<RecordList<StudentModel>> fetchStudents();
};
