#pragma once

#include "data/api/school_api.h"
#include "data/models/record_list.h"
#include "data/models/student_credential_model.h"

#include <QCoro/QCoroTask>

// The school's student credentials endpoint.
class StudentCredentialApi final {
public:
    // GET "//apis/api_student_credentials/get_all"; fails with "Failed to fetch student credentials" on any status but
    // 200.
    QCoro::Task<RecordList<StudentCredentialModel>> fetchStudentCredentials();
    // The same, handing the records to receiver as they arrive.
    QCoro::Task<SchoolApi::FetchedList> fetchStudentCredentials(RecordReceiver<StudentCredentialModel> &receiver);
};
