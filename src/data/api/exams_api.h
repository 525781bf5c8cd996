#pragma once

#include "data/api/school_api.h"
#include "data/models/exam_model.h"
#include "data/models/record_list.h"
#include "data/models/responses_log_model.h"
#include "enums/submission_outcome.h"
#include "enums/transmission_status_enum.h"

#include <QCoro/QCoroTask>

#include <vector>

// The school's exam endpoints: the exam list and the answer submission.
class ExamsApi final {
public:
    // GET "//apis/api_exams/get_all"; fails with "Failed to fetch exams" on any status but 200.
    QCoro::Task<RecordList<ExamModel>> fetchExams();
    // The same, handing the records to receiver as they arrive.
    QCoro::Task<SchoolApi::FetchedList> fetchExams(RecordReceiver<ExamModel> &receiver);

    // POSTs the answers as a compact JSON array. Never fails: submitted on
    // status 200, pending on anything else, with the cause on the console.
    QCoro::Task<TransmissionStatus> sendSubmission(std::vector<ResponsesLogModel> responses);
    // The same with the body as made by submissionBody. It goes on a
    // connection of its own and follows only a redirect that keeps the method
    // and the body at the school's own address (307, 308): a 200 from
    // anywhere else, or to anything but this POST, is no delivery.
    // Tells a refusal (the server answered otherwise) from no answer at all.
    QCoro::Task<SubmissionOutcome> sendSubmissionBody(std::string body);

    // The answers in the given order as one compact JSON array: the same
    // answers always make the same bytes.
    static std::string submissionBody(const std::vector<ResponsesLogModel> &responses);
};
