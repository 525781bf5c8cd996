#include "data/repositories/answer_delivery.h"

#include "data/repositories/exam_item_repository.h"
#include "data/repositories/exam_repository.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"

QCoro::Task<> deliverAnswers(ExamRepository &exams, ExamItemRepository &items, std::int64_t examId,
                             std::vector<ResponsesLogModel> responses, bool markTaken, std::string notTakenMessage)
{
    // Both writes run before either result is looked at.
    const bool takenOk = markTaken ? co_await exams.updateExamStatus(examId) : true;
    const bool pendingOk = co_await exams.updateTransmissionStatus(examId, TransmissionStatus::pending);
    if (!takenOk || !pendingOk) {
        // An exam that is not stored is not sent. A store that cannot write
        // (a full disk, a read-only file, a lock held elsewhere) must not keep
        // the answers from the school: they go all the same.
        if (co_await exams.isExamMissing(examId))
            throw AppException("Failed To Update Exam Status");
        printToConsole("The status of exam " + std::to_string(examId)
                       + " could not be written on this computer; sending the answers all the same");
    }

    const bool sent = co_await items.submitResponses(std::move(responses));
    if (!sent)
        throw AppException(std::move(notTakenMessage));

    // The school has the answers. Should this write fail, the exam stays
    // pending and a later resubmission sends them again: nothing is lost.
    if (!co_await exams.updateTransmissionStatus(examId, TransmissionStatus::submitted))
        printToConsole("The answers of exam " + std::to_string(examId) + " were sent but could not be marked as submitted");
}
