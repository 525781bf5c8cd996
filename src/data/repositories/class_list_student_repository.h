#pragma once

#include "data/api/class_list_student_api.h"
#include "data/models/class_list_student_model.h"
#include "data/repositories/store_count.h"

#include <QCoro/QCoroTask>

#include <vector>

class ClassListStudentsDao;

// The student's enrolments; one instance shared by the sync and the class list.
class ClassListStudentRepository final {
public:
    static ClassListStudentRepository &instance();

    // Sync step: fetches the server's enrolments and writes them; fails with
    // "Failed to fetch class list students: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<StoreCount> fetchAndStoreClassListStudentsLocally(StoreCountListener onStored = {});

    // Fails with "Failed to get class list students: " and the cause when
    // nothing can be read.
    QCoro::Task<std::vector<ClassListStudentModel>> getStudentClassList(std::int64_t studentId);

private:
    ClassListStudentRepository();

    ClassListStudentsDao &m_classListStudentsDao;
    ClassListStudentApi m_classListStudentApi;
};
