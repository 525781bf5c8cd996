/*
 * Fills the local students from the server by handing fetchAndStore a fetch and an insert.
 */
#include "data/repositories/student_repository.h"

#include "data/database/student_dao.h"
#include "data/repositories/fetch_and_store.h"

StudentRepository::StudentRepository() : m_dao(StudentDao::instance()) {}

QCoro::Task<std::vector<StudentModel>> StudentRepository::fetchAndStoreStudentsLocally(StoreCountListener onStored)
{
    // Both lambdas use members through this, so destroying the repository before the task ends
    // would leave them dangling.
    return fetchAndStore<StudentModel>([this] { return m_api.fetchStudents(); },
                             [this](const std::vector<StudentModel> &records) { return m_dao.insertStudents(records); },
                             "Failed to fetch students: ", std::move(onStored));
}
