#pragma once

#include "data/api/exams_api.h"
#include "data/models/exam_model.h"
#include "data/repositories/store_count.h"
#include "enums/transmission_status_enum.h"

#include <QCoro/QCoroTask>

#include <vector>

class ExamDao;

// The exams of the local store, for the screens' state containers.
class ExamRepository final {
public:
    ExamRepository();

    // Sync step: fetches the server's exams and writes the new ones; fails
    // with "Failed to fetch exams: " and the cause.
    // onStored, when set, learns the counts once the rows are committed.
    QCoro::Task<std::vector<ExamModel>> fetchAndStoreExamsLocally(StoreCountListener onStored = {});

    // Fail with "Failed to get exams: " (or "Failed to get exam with
    // responses: ") and the cause when nothing can be read.
    QCoro::Task<std::vector<ExamModel>> getExams(std::int64_t classId, std::int64_t userId);
    QCoro::Task<ExamModel> getExamWithResponses(std::int64_t examId, std::int64_t userId);

    // True when the row changed; false, after printing, on any failure.
    QCoro::Task<bool> updateExamStatus(std::int64_t examId);
    QCoro::Task<bool> updateTransmissionStatus(std::int64_t examId, TransmissionStatus status);
    // True only when the store can be read and holds no such exam.
    QCoro::Task<bool> isExamMissing(std::int64_t examId);
    // Whether the stored exam says pending already (never set is not pending);
    // false when there is no such exam or it cannot be read.
    QCoro::Task<bool> isMarkedPending(std::int64_t examId);

    // The countdown's writes. True when the row changed; false, after
    // printing, on any failure. Neither touches the repository once called,
    // so a caller may let one run on without waiting for it.
    QCoro::Task<bool> saveMinutesUsed(std::int64_t examId, std::int64_t minutes);
    // Moves the stored end time of the exam to minutes after its end, or
    // after now (school time) when the end has passed.
    QCoro::Task<bool> extendExam(std::int64_t examId, std::int64_t minutes);

private:
    ExamDao &m_examDao;
    ExamsApi m_examsApi;
};
