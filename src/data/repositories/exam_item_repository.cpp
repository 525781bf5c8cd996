/*
 * Moves exam items in from the server and the student's answers out, by way of the local log, the
 * rescue file and the submission request. The methods differ in how they report failure: the sync
 * step and the autosave raise it, while saving and submitting turn it into a result.
 */
#include "data/repositories/exam_item_repository.h"

#include "data/database/exam_item_dao.h"
#include "data/database/rescue_file.h"
#include "data/database/responses_log_dao.h"
#include "data/repositories/fetch_and_store.h"

ExamItemRepository::ExamItemRepository()
    : m_examItemDao(ExamItemDao::instance()), m_responsesLogDao(ResponsesLogDao::instance())
{
}

QCoro::Task<StoreCount> ExamItemRepository::fetchAndStoreExamItemsLocally(StoreCountListener onStored)
{
    return fetchAndStore<ExamItemModel>(
        "exam_items",
        [this](RecordReceiver<ExamItemModel> &receiver) { return m_examItemsApi.fetchExamItems(receiver); },
        ExamItemDao::streamedRules(), "Failed to fetch exam items: ", std::move(onStored));
}

QCoro::Task<bool> ExamItemRepository::saveResponses(std::vector<ResponsesLogModel> responses, std::int64_t userId,
                                                    std::optional<std::int64_t> markExamTaken)
{
    try {
        // Awaited inside the try, since a failed task raises its exception at the co_await.
        co_await m_responsesLogDao.insertResponses(responses, userId, markExamTaken);
        co_return true;
    } catch (const std::exception &) {
        // The failure state of the caller says it; nothing is printed here.
    }
    co_return false;
}

QCoro::Task<> ExamItemRepository::autosaveResponses(std::vector<ResponsesLogModel> responses, std::int64_t userId)
{
    // No exam is named here, so an autosave does not ask for one to be marked taken.
    co_await m_responsesLogDao.insertResponses(responses, userId);
}

bool ExamItemRepository::keepResponsesAside(const std::vector<ResponsesLogModel> &responses)
{
    return RescueFile::write(responses);
}

QCoro::Task<int> ExamItemRepository::storeResponsesKeptAside()
{
    return RescueFile::mergeIntoLog();
}

QCoro::Task<SubmissionOutcome> ExamItemRepository::submitResponses(std::string body)
{
    try {
        co_return co_await m_examsApi.sendSubmissionBody(std::move(body));
    } catch (const std::exception &) {
        // sendSubmission reports its own failures.
    }
    // Reached only after an exception, which thus counts as unreached and not as refused.
    co_return SubmissionOutcome::unreached;
}
