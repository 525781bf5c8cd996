/*
 * Serves exams from the local store and writes one student's state of an exam to the attempt
 * store. Exam reads go through requireRead and raise a prefixed exception, while the attempt
 * writes print a raised std::exception and yield false. The helper coroutines take the data-access
 * objects or a running task as parameters, not the repository, so they can go on without it.
 */
#include "data/repositories/exam_repository.h"

#include "data/database/answer_receipt_dao.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/exam_dao.h"
#include "data/models/date_time_text.h"
#include "data/repositories/fetch_and_store.h"
#include "data/repositories/repository_read.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"

namespace {

// Takes the task by value, so the coroutine's own frame keeps it alive until the write has ended.
// A false from the write itself passes through without being printed here.
QCoro::Task<bool> falseOnFailure(QCoro::Task<bool> update)
{
    try {
        const bool changed = co_await update;
        co_return changed;
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
    co_return false;
}

// Reads the exam as this student meets it, works out the new end and saves it to the student's
// attempt only. The exceptions thrown for a missing or unreadable end time are caught below, so
// they too end as a printed line and false.
QCoro::Task<bool> moveEndLater(ExamDao &examDao, ExamAttemptDao &attempts, std::int64_t examId, std::int64_t userId,
                               std::int64_t minutes)
{
    try {
        const std::optional<ExamModel> exam = co_await examDao.getExam(examId, userId);
        if (!exam)
            co_return false; // getExam printed why
        if (!exam->endDateTime)
            throw AppException("Exam " + std::to_string(examId) + " has no end time");
        // An end that cannot be parsed gives no value; going on without the check would read an
        // empty optional.
        const std::optional<QDateTime> end = dateTimeFromText(*exam->endDateTime);
        if (!end)
            throw AppException("The end time of exam " + std::to_string(examId)
                               + " is not a date and time: " + *exam->endDateTime);
        // From the end, or from now when the end has passed (the student may
        // have waited at the time-out): the extension is time from now on.
        // Kept in the form the server sent, zone and all.
        const QDateTime now = end->timeSpec() == Qt::OffsetFromUTC ? Clock::now().toOffsetFromUtc(end->offsetFromUtc())
                                                                   : Clock::now().toTimeSpec(end->timeSpec());
        // Either value may win and its zone is the one written out, which is why now was first
        // brought into the end's zone. The comparison goes by instant. With an end of 10:00 and 15
        // minutes, a call at 09:50 gives 10:15, and a call at 10:05 gives 10:20.
        const QDateTime from = std::max(*end, now);
        const bool written = co_await attempts.saveEnd(examId, userId, textOfDateTime(from.addSecs(minutes * 60)));
        co_return written;
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
    co_return false;
}

} // namespace

ExamRepository::ExamRepository() : m_examDao(ExamDao::instance()), m_attempts(ExamAttemptDao::instance()) {}

QCoro::Task<StoreCount> ExamRepository::fetchAndStoreExamsLocally(StoreCountListener onStored)
{
    return fetchAndStore<ExamModel>(
        "exams", [this](RecordReceiver<ExamModel> &receiver) { return m_examsApi.fetchExams(receiver); },
        ExamDao::streamedRules(), "Failed to fetch exams: ", std::move(onStored));
}

QCoro::Task<std::vector<ExamModel>> ExamRepository::getExams(std::int64_t classId, std::int64_t userId)
{
    return requireRead(m_examDao.getExams(classId, userId), "Failed to get exams: ");
}

QCoro::Task<ExamModel> ExamRepository::getExamWithResponses(std::int64_t examId, std::int64_t userId)
{
    return requireRead(m_examDao.getExamWithResponses(examId, userId), "Failed to get exam with responses: ");
}

QCoro::Task<bool> ExamRepository::updateExamStatus(std::int64_t examId, std::int64_t userId)
{
    return falseOnFailure(m_attempts.markTaken(examId, userId));
}

QCoro::Task<bool> ExamRepository::updateTransmissionStatus(std::int64_t examId, std::int64_t userId,
                                                           TransmissionStatus status)
{
    return falseOnFailure(m_attempts.setTransmissionStatus(examId, userId, status));
}

QCoro::Task<bool> ExamRepository::isExamMissing(std::int64_t examId)
{
    // Three answers are possible: no value when the store could not be read, true when the exam is
    // there, false when it is not. Only the last one counts as missing, so a failed read is not
    // mistaken for a deleted exam.
    const std::optional<bool> stored = co_await m_examDao.hasExam(examId);
    co_return stored.has_value() && !*stored;
}

QCoro::Task<bool> ExamRepository::isMarkedPending(std::int64_t examId, std::int64_t userId)
{
    try {
        const std::optional<ExamAttempt> attempt = co_await m_attempts.attemptOf(examId, userId);
        // Without an attempt the test stops at the first operand and the status is not looked at.
        co_return attempt && attempt->transmissionStatusId == storedValue(TransmissionStatus::pending);
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
    co_return false;
}

QCoro::Task<std::optional<AnswerReceipt>> ExamRepository::getReceipt(std::int64_t examId, std::int64_t userId)
{
    // The data-access object prints a failed read and yields nothing.
    co_return co_await AnswerReceiptDao::instance().receiptOf(examId, userId);
}

QCoro::Task<bool> ExamRepository::saveMinutesUsed(std::int64_t examId, std::int64_t userId, std::int64_t minutes)
{
    return falseOnFailure(m_attempts.saveMinutesUsed(examId, userId, minutes));
}

QCoro::Task<bool> ExamRepository::extendExam(std::int64_t examId, std::int64_t userId, std::int64_t minutes)
{
    return moveEndLater(m_examDao, m_attempts, examId, userId, minutes);
}
