/*
 * Fetches the class list students either as one complete list or in batches through a receiver,
 * leaving the request and the parsing to SchoolApi.
 */
#include "data/api/class_list_student_api.h"

#include "data/api/school_api.h"

QCoro::Task<RecordList<ClassListStudentModel>> ClassListStudentApi::fetchClassListStudents()
{
    return SchoolApi::fetchList<ClassListStudentModel>("class_list_students", "//apis/api_class_list_students/get_all",
                                                       "Failed to fetch class list students");
}

QCoro::Task<SchoolApi::FetchedList>
ClassListStudentApi::fetchClassListStudents(RecordReceiver<ClassListStudentModel> &receiver)
{
    // The table name selects the validators sent along, so both overloads must use the same one.
    return SchoolApi::fetchListInto<ClassListStudentModel>("class_list_students",
                                                           "//apis/api_class_list_students/get_all",
                                                           "Failed to fetch class list students", receiver);
}
