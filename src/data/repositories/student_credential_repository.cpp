/*
 * Fills the local student credentials from the server by handing fetchAndStore a fetch and an
 * insert.
 */
#include "data/repositories/student_credential_repository.h"

#include "data/database/student_credential_dao.h"
#include "data/repositories/fetch_and_store.h"

StudentCredentialRepository::StudentCredentialRepository() : m_dao(StudentCredentialDao::instance()) {}

QCoro::Task<std::vector<StudentCredentialModel>>
StudentCredentialRepository::fetchAndStoreStudentCredentialsLocally(StoreCountListener onStored)
{
    // A failing fetch raises before the insert is called, so the stored credentials stay
    // untouched; the repository must outlive the task.
    return fetchAndStore<StudentCredentialModel>([this] { return m_api.fetchStudentCredentials(); },
                             [this](const std::vector<StudentCredentialModel> &records) { return m_dao.insertStudentCredentials(records); },
                             "Failed to fetch student credentials: ", std::move(onStored));
}
