#pragma once

#include "data/api/exam_items_api.h"
#include "data/api/exams_api.h"
#include "data/models/exam_item_model.h"
#include "data/models/responses_log_model.h"
#include "data/repositories/store_count.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <vector>

class ExamItemDao;
class ResponsesLogDao;

// Exam items from the server, and the student's answers to them.
class ExamItemRepository final {
public:
    ExamItemRepository();

    // Sync step: fetches the server's items and writes them; fails with
    // "Failed to fetch exam items: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<StoreCount> fetchAndStoreExamItemsLocally(StoreCountListener onStored = {});

    // Writes the answers to the local log, and with markExamTaken marks that
    // exam taken in the same transaction; false when that failed.
    QCoro::Task<bool> saveResponses(std::vector<ResponsesLogModel> responses, std::int64_t userId,
                                    std::optional<std::int64_t> markExamTaken = std::nullopt);

    // The autosave's write: the answers' texts only. Failures are raised
    // with the store's cause, which the screen shows.
    QCoro::Task<> autosaveResponses(std::vector<ResponsesLogModel> responses, std::int64_t userId);

    // Keeps answers that the store refused aside (see RescueFile), with any
    // kept before; false, after printing why, when no place took them.
    bool keepResponsesAside(const std::vector<ResponsesLogModel> &responses);
    // Writes everything kept aside into the store once it takes it again;
    // how many answers went in.
    QCoro::Task<int> storeResponsesKeptAside();

    // Sends a submission body (see ExamsApi::submissionBody) to the server;
    // taken exactly when it took it. Never fails.
    QCoro::Task<SubmissionOutcome> submitResponses(std::string body);

private:
    ExamItemDao &m_examItemDao;
    ExamItemsApi m_examItemsApi;
    ResponsesLogDao &m_responsesLogDao;
    ExamsApi m_examsApi;
};
