#pragma once

#include "data/models/class_list_student_model.h"

#include <QCoro/QCoroTask>

#include <vector>

// The school's class list students endpoint.
class ClassListStudentApi final {
public:
    // GET "//apis/api_class_list_students/get_all"; fails with "Failed to fetch class list students" on any status but 200.
    QCoro::Task<std::vector<ClassListStudentModel>> fetchClassListStudents();
};
