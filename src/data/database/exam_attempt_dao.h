#pragma once

#include "data/models/exam_attempt.h"
#include "enums/transmission_status_enum.h"
#include "platform/sqlite/sql_value.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SqliteBatch;
class SqliteDatabase;

// Data access for table exam_attempts: each student's own state of each exam
// taken on this computer (see ExamAttempt). The table lies beside the
// schema's eleven; every open makes it when missing (see DatabaseHelper), so
// files stay readable by every version and other clients.
//
// Every write names an exam and a user and lands only while the exam is
// stored: a write for an exam that is not stored changes nothing and
// reports false, as an update of its row would.
class ExamAttemptDao final {
public:
    static ExamAttemptDao &instance();

    // Makes the table when the file has none. A file from before the table
    // had each exam's state in its exams row, for everyone: that state
    // becomes the attempt of each student with answers to the exam (in the
    // log, or a receipt), so nothing waiting is lost and nothing delivered
    // goes again. Runs inside a transaction, after the receipts' table is
    // made. Failures are raised.
    static void createTable(SqliteDatabase &database);

    // The attempt, or nothing when this student has none. Failures are
    // raised as an AppException whose message is the cause.
    QCoro::Task<std::optional<ExamAttempt>> attemptOf(std::int64_t examId, std::int64_t userId);
    // The same on a connection at hand, for readers that hold one.
    static std::optional<ExamAttempt> attemptOf(SqliteDatabase &database, std::int64_t examId, std::int64_t userId);

    // Taken, whose answers the school has not confirmed, for exams still
    // stored (deleted by the school included: their answers still go); by
    // exam, then user. Failures are raised as an AppException.
    QCoro::Task<std::vector<ExamAttempt>> waitingAttempts();
    static std::vector<ExamAttempt> waitingAttempts(SqliteDatabase &database);

    // True when the attempt was written; false, after printing why, when it
    // could not be or the exam is not stored.
    QCoro::Task<bool> markTaken(std::int64_t examId, std::int64_t userId);
    QCoro::Task<bool> setTransmissionStatus(std::int64_t examId, std::int64_t userId, TransmissionStatus status);
    QCoro::Task<bool> saveMinutesUsed(std::int64_t examId, std::int64_t userId, std::int64_t minutes);
    // endDateTime: the new end as text, in the form the records keep.
    QCoro::Task<bool> saveEnd(std::int64_t examId, std::int64_t userId, std::string endDateTime);

    // Adds to a batch the write of one column of an attempt, for writes that
    // must land in one transaction with others (the answers and the taken
    // mark; a receipt and the submitted mark).
    static void addWrite(SqliteBatch &batch, std::int64_t examId, std::int64_t userId, std::string_view column,
                         SqlValue value);

private:
    ExamAttemptDao() = default;

    QCoro::Task<bool> write(std::int64_t examId, std::int64_t userId, std::string_view column, SqlValue value);
};
