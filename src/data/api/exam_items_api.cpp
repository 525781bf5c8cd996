/*
 * Fetches the exam items through SchoolApi, either collected into one list or streamed to a
 * receiver.
 */
#include "data/api/exam_items_api.h"

#include "data/api/school_api.h"

QCoro::Task<RecordList<ExamItemModel>> ExamItemsApi::fetchExamItems()
{
    // When the server reports no change, the list comes back without records and with unchanged
    // set.
    return SchoolApi::fetchList<ExamItemModel>("exam_items", "//apis/api_exam_items/get_all",
                                               "Failed to fetch Exam Items");
}

QCoro::Task<SchoolApi::FetchedList> ExamItemsApi::fetchExamItems(RecordReceiver<ExamItemModel> &receiver)
{
    return SchoolApi::fetchListInto<ExamItemModel>("exam_items", "//apis/api_exam_items/get_all",
                                                   "Failed to fetch Exam Items", receiver);
}
