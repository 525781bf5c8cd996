#include "data/repositories/answer_delivery.h"

#include "data/api/exams_api.h"
#include "data/database/answer_receipt_dao.h"
#include "data/repositories/exam_item_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/exams_in_use.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/failure.h"

#include <algorithm>
#include <tuple>

QCoro::Task<AnswerReceipt> deliverAnswers(ExamRepository &exams, ExamItemRepository &items, std::int64_t examId,
                                          std::vector<ResponsesLogModel> responses, bool markTaken,
                                          std::string notTakenMessage)
{
    const ExamsInUse::Delivery delivering = co_await ExamsInUse::delivery(examId);

    // Both writes run before either result is looked at.
    const bool takenOk = markTaken ? co_await exams.updateExamStatus(examId) : true;
    const bool pendingOk = co_await exams.updateTransmissionStatus(examId, TransmissionStatus::pending);
    if (!takenOk || !pendingOk)
        throw AppException("Failed To Update Exam Status");

    std::ranges::stable_sort(responses, {}, [](const ResponsesLogModel &response) {
        return std::tuple(response.userId.value_or(0), response.examItemId.value_or(0));
    });
    const std::int64_t userId = responses.empty() ? 0 : responses.front().userId.value_or(0);
    const std::string body = ExamsApi::submissionBody(responses);
    AnswerReceipt receipt =
        AnswerReceipt::of(examId, userId, body, static_cast<std::int64_t>(responses.size()));

    const std::optional<AnswerReceipt> held = co_await AnswerReceiptDao::instance().receiptOf(examId, userId);
    if (held && held->bodySha256 == receipt.bodySha256) {
        // The school took exactly these bytes already.
        receipt = *held;
    } else {
        if (!co_await items.submitResponses(body))
            throw AppException(std::move(notTakenMessage));
        try {
            co_await AnswerReceiptDao::instance().save(receipt);
        } catch (const std::exception &error) {
            // The school has the answers; only this computer's proof of it is missing.
            printToConsole("The receipt of exam " + std::to_string(examId)
                           + " could not be kept: " + textFormOf(error));
        }
    }

    // Should this write fail, the exam stays pending and a later delivery
    // finds the receipt and sends nothing: nothing is lost.
    if (!co_await exams.updateTransmissionStatus(examId, TransmissionStatus::submitted))
        printToConsole("The answers of exam " + std::to_string(examId) + " were sent but could not be marked as submitted");
    co_return receipt;
}
