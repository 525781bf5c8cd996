/*
 * Joins the student API call and the student DAO's rules in one sync step.
 */
#include "data/repositories/student_repository.h"

#include "data/database/student_dao.h"
#include "data/repositories/fetch_and_store.h"

StudentRepository::StudentRepository() : m_dao(StudentDao::instance()) {}

QCoro::Task<StoreCount> StudentRepository::fetchAndStoreStudentsLocally(StoreCountListener onStored)
{
    // onStored is moved into the call, so nothing here may use it afterwards.
    return fetchAndStore<StudentModel>(
        "students", [this](RecordReceiver<StudentModel> &receiver) { return m_api.fetchStudents(receiver); },
        StudentDao::streamedRules(), "Failed to fetch students: ", std::move(onStored));
}
