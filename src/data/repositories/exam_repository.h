#pragma once

#include "data/api/exams_api.h"
#include "data/models/exam_model.h"
#include "data/repositories/store_count.h"
#include "enums/transmission_status_enum.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class ExamAttemptDao;
class ExamDao;

// The exams of the local store, for the screens' state containers.
class ExamRepository final {
public:
    ExamRepository();

    // Sync step: fetches the server's exams and writes the new ones; fails
    // with "Failed to fetch exams: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<StoreCount> fetchAndStoreExamsLocally(StoreCountListener onStored = {});

    // Fail with "Failed to get exams: " (or "Failed to get exam with
    // responses: ") and the cause when nothing can be read.
    QCoro::Task<std::vector<ExamModel>> getExams(std::int64_t classId, std::int64_t userId);
    QCoro::Task<ExamModel> getExamWithResponses(std::int64_t examId, std::int64_t userId);

    // The signed-in student's own state of the exam (see ExamAttempt).
    // True when it was written; false, after printing, on any failure or
    // when the exam is not stored.
    QCoro::Task<bool> updateExamStatus(std::int64_t examId, std::int64_t userId);
    QCoro::Task<bool> updateTransmissionStatus(std::int64_t examId, std::int64_t userId, TransmissionStatus status);
    // True only when the store can be read and holds no such exam.
    QCoro::Task<bool> isExamMissing(std::int64_t examId);
    // Whether the student's attempt says pending already (never set is not
    // pending); false when there is none or it cannot be read.
    QCoro::Task<bool> isMarkedPending(std::int64_t examId, std::int64_t userId);
    // What the school took of the student's answers to the exam, or nothing
    // when there is no receipt or it cannot be read.
    QCoro::Task<std::optional<AnswerReceipt>> getReceipt(std::int64_t examId, std::int64_t userId);

    // The countdown's writes, for one student. True when written; false,
    // after printing, on any failure. Neither touches the repository once
    // called, so a caller may let one run on without waiting for it.
    QCoro::Task<bool> saveMinutesUsed(std::int64_t examId, std::int64_t userId, std::int64_t minutes);
    // Moves this student's end of the exam to minutes after the end they
    // meet, or after now (school time) when that end has passed; other
    // students' ends stay.
    QCoro::Task<bool> extendExam(std::int64_t examId, std::int64_t userId, std::int64_t minutes);

private:
    ExamDao &m_examDao;
    ExamAttemptDao &m_attempts;
    ExamsApi m_examsApi;
};
