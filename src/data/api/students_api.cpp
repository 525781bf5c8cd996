/*
 * Fetches the students through SchoolApi, complete or in batches.
 */
#include "data/api/students_api.h"

#include "data/api/school_api.h"

QCoro::Task<RecordList<StudentModel>> StudentsApi::fetchStudents()
{
    return SchoolApi::fetchList<StudentModel>("students", "//apis/api_students/get_all", "Failed to fetch students");
}

QCoro::Task<SchoolApi::FetchedList> StudentsApi::fetchStudents(RecordReceiver<StudentModel> &receiver)
{
    // What receiver raises fails this task, and receiver must stay alive until the task is done.
    return SchoolApi::fetchListInto<StudentModel>("students", "//apis/api_students/get_all", "Failed to fetch students",
                                                  receiver);
}
