/*
 * Supplies the shared sync routine with what is particular to student credentials, from the API
 * call to the failure prefix.
 */
#include "data/repositories/student_credential_repository.h"

#include "data/database/student_credential_dao.h"
#include "data/repositories/fetch_and_store.h"

StudentCredentialRepository::StudentCredentialRepository() : m_dao(StudentCredentialDao::instance()) {}

// Not a coroutine itself: it hands back the task of fetchAndStore, which the caller awaits for the
// counts or the failure.
QCoro::Task<StoreCount> StudentCredentialRepository::fetchAndStoreStudentCredentialsLocally(StoreCountListener onStored)
{
    return fetchAndStore<StudentCredentialModel>(
        "student_credentials",
        [this](RecordReceiver<StudentCredentialModel> &receiver) { return m_api.fetchStudentCredentials(receiver); },
        StudentCredentialDao::streamedRules(), "Failed to fetch student credentials: ", std::move(onStored));
}
