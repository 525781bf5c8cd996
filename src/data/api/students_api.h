#pragma once

#include "data/models/student_model.h"

#include <QCoro/QCoroTask>

#include <vector>

// The school's students endpoint.
class StudentsApi final {
public:
    // GET "//apis/api_students/get_all"; fails with "Failed to fetch students" on any status but 200.
    QCoro::Task<std::vector<StudentModel>> fetchStudents();
};
