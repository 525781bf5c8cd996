/*
 * Fetches the student credentials through SchoolApi, either gathered into one list or handed to a
 * receiver while the body is still arriving.
 */
#include "data/api/student_credential_api.h"

#include "data/api/school_api.h"

QCoro::Task<RecordList<StudentCredentialModel>> StudentCredentialApi::fetchStudentCredentials()
{
    return SchoolApi::fetchList<StudentCredentialModel>("student_credentials", "//apis/api_student_credentials/get_all",
                                                        "Failed to fetch student credentials");
}

QCoro::Task<SchoolApi::FetchedList>
StudentCredentialApi::fetchStudentCredentials(RecordReceiver<StudentCredentialModel> &receiver)
{
    // If the fetch fails midway, the receiver may already hold earlier batches, so receiving some
    // is no sign of success.
    return SchoolApi::fetchListInto<StudentCredentialModel>("student_credentials",
                                                            "//apis/api_student_credentials/get_all",
                                                            "Failed to fetch student credentials", receiver);
}
