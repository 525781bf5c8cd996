#pragma once

#include "data/models/answer_receipt.h"
#include "data/models/responses_log_model.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <string>
#include <vector>

class ExamItemRepository;
class ExamRepository;

// The one rule for sending a student's answers to an exam, for the first
// submission, for every resubmission and for the background delivery: the
// student's attempt says "submitted" only once the school's server has taken
// the answers. Before anything is sent the attempt is marked pending (and,
// with markTaken, taken); a process that ends while the request is under way
// thus leaves the attempt pending, to be sent again later. Other students'
// attempts of the same exam are never touched.
//
// The answers go in the order of user and item, so that the same answers
// always make the same body. When the receipt of the last delivery already
// covers exactly that body, nothing is sent again. Two deliveries of one
// exam never run at once: a second waits for the first.
//
// What the school holds, and whether this computer recorded it: the
// delivery counts as done only once the receipt and the submitted mark are
// both in the file. When they could not be written the attempt stays pending,
// never "submitted" without a receipt, and notRecorded says why; the next
// delivery sends the same bytes again (the school can tell the copy) and
// records them.
struct DeliveredAnswers {
    AnswerReceipt receipt;
    std::string notRecorded; // empty once recorded

    bool isRecorded() const { return notRecorded.empty(); }
};

// Yields what the school holds (see DeliveredAnswers). Fails with "Failed To Update
// Exam Status" when the exam is not stored (nothing is sent); an attempt
// that cannot be written (the store refuses writes) does not keep the
// answers from being sent. Fails with an AnswersNotTaken carrying
// notTakenMessage when the server did not take the answers (the attempt
// stays pending, the answers in the log).
QCoro::Task<DeliveredAnswers> deliverAnswers(ExamRepository &exams, ExamItemRepository &items, std::int64_t examId,
                                             std::int64_t userId, std::vector<ResponsesLogModel> responses,
                                             bool markTaken, std::string notTakenMessage);
