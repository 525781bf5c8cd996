#pragma once

#include "data/models/student_credential_model.h"

#include <QCoro/QCoroTask>

#include <vector>

// The school's student credentials endpoint.
class StudentCredentialApi final {
public:
    // GET "//apis/api_student_credentials/get_all"; fails with "Failed to fetch student credentials" on any status but 200.
    QCoro::Task<std::vector<StudentCredentialModel>> fetchStudentCredentials();
};
