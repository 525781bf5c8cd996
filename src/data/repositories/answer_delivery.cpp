#include "data/repositories/answer_delivery.h"

#include "data/api/exams_api.h"
#include "data/database/answer_receipt_dao.h"
#include "data/database/rescue_file.h"
#include "data/repositories/answers_not_taken.h"
#include "data/repositories/exam_item_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/exams_in_use.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/failure.h"

#include <algorithm>
#include <tuple>

QCoro::Task<DeliveredAnswers> deliverAnswers(ExamRepository &exams, ExamItemRepository &items, std::int64_t examId,
                                             std::int64_t userId, std::vector<ResponsesLogModel> responses,
                                             bool markTaken, std::string notTakenMessage)
{
    const ExamsInUse::Delivery delivering = co_await ExamsInUse::delivery(examId);

    // Both writes run before either result is looked at. A resend of an exam
    // already marked pending reads the row instead: a read does not wait for
    // the disk as a write does.
    const bool takenOk = markTaken ? co_await exams.updateExamStatus(examId, userId) : true;
    const bool pendingOk = (!markTaken && co_await exams.isMarkedPending(examId, userId))
                           || co_await exams.updateTransmissionStatus(examId, userId, TransmissionStatus::pending);
    if (!takenOk || !pendingOk) {
        // An exam that is not stored is not sent. A store that cannot write
        // (a full disk, a read-only file, a lock held elsewhere) must not keep
        // the answers from the school: they go all the same.
        if (co_await exams.isExamMissing(examId))
            throw AppException("Failed To Update Exam Status");
        printToConsole("The status of exam " + std::to_string(examId)
                       + " could not be written on this computer; sending the answers all the same");
    }

    std::ranges::stable_sort(responses, {}, [](const ResponsesLogModel &response) {
        return std::tuple(response.userId.value_or(0), response.examItemId.value_or(0));
    });
    const std::string body = ExamsApi::submissionBody(responses);
    AnswerReceipt receipt = AnswerReceipt::of(examId, userId, body, static_cast<std::int64_t>(responses.size()));

    const std::optional<AnswerReceipt> held = co_await AnswerReceiptDao::instance().receiptOf(examId, userId);
    if (held && held->bodySha256 == receipt.bodySha256) {
        // The school took exactly these bytes already.
        if (co_await exams.updateTransmissionStatus(examId, userId, TransmissionStatus::submitted))
            co_return DeliveredAnswers{*held, {}};
        printToConsole("The answers of exam " + std::to_string(examId) + " could not be marked as submitted");
        RescueFile::keepReceipt(*held);
        co_return DeliveredAnswers{*held, "the submitted mark could not be written"};
    }

    const SubmissionOutcome sent = co_await items.submitResponses(body);
    if (sent != SubmissionOutcome::taken)
        throw AnswersNotTaken(std::move(notTakenMessage), sent);
    std::string notKept;
    try {
        co_await AnswerReceiptDao::instance().saveAndMarkSubmitted(receipt);
    } catch (const std::exception &error) {
        notKept = textFormOf(error);
    }
    if (!notKept.empty()) {
        // The school has the answers; only this computer's record of them is
        // missing. The attempt stays pending rather than "submitted" without
        // a receipt: a later delivery sends the same bytes again, which the
        // school can recognise, and records them.
        printToConsole("The answers of exam " + std::to_string(examId)
                       + " were sent but their receipt could not be kept: " + notKept);
        RescueFile::keepReceipt(receipt);
    }
    co_return DeliveredAnswers{std::move(receipt), std::move(notKept)};
}
