/*
 * Syncs the enrolment table through the shared fetch-and-store routine and reads one student's
 * enrolments back from it. Both paths raise a prefixed exception on failure instead of yielding an
 * empty result.
 */
#include "data/repositories/class_list_student_repository.h"

#include "data/database/class_list_students_dao.h"
#include "data/repositories/fetch_and_store.h"
#include "data/repositories/repository_read.h"

ClassListStudentRepository &ClassListStudentRepository::instance()
{
    // Built on the first call; the language runs this initialisation once even when several
    // threads arrive together.
    static ClassListStudentRepository _instance;
    return _instance;
}

ClassListStudentRepository::ClassListStudentRepository() : m_classListStudentsDao(ClassListStudentsDao::instance()) {}

QCoro::Task<StoreCount> ClassListStudentRepository::fetchAndStoreClassListStudentsLocally(StoreCountListener onStored)
{
    return fetchAndStore<ClassListStudentModel>(
        "class_list_students",
        [this](RecordReceiver<ClassListStudentModel> &receiver) {
            return m_classListStudentApi.fetchClassListStudents(receiver);
        },
        ClassListStudentsDao::streamedRules(), "Failed to fetch class list students: ", std::move(onStored));
}

QCoro::Task<std::vector<ClassListStudentModel>> ClassListStudentRepository::getStudentClassList(std::int64_t studentId)
{
    // An empty list is still a value here, so a student without enrolments is no failure.
    return requireRead(m_classListStudentsDao.getStudentClassList(studentId), "Failed to get class list students: ");
}
