#pragma once

#include "data/models/exam_model.h"
#include "enums/transmission_status_enum.h"
#include "platform/sqlite/sql_value.h"

#include <QCoro/QCoroTask>

#include "data/database/read_result.h"

#include <optional>
#include <string>
#include <vector>

class SqliteDatabase;

// Data access for table exams.
class ExamDao final {
public:
    static ExamDao &instance();

    static void createTable(SqliteDatabase &database);
    // Upgrades of files older than version 10; failures are printed and swallowed.
    static void addMinutesRemaining(SqliteDatabase &database);
    static void addReopenPassword(SqliteDatabase &database);

    // Sync: writes the server's list but leaves exams already stored
    // untouched, so the statuses and times written here survive every sync.
    // Any failure is raised as an AppException whose message is the cause.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertExams(const std::vector<ExamModel> &records);

    // The class's exams that are not deleted, each with its items (shuffled,
    // with this user's answers) and its class; nothing, after printing the
    // cause, when any exam cannot be read. A failing connection is passed up.
    QCoro::Task<ReadResult<std::vector<ExamModel>>> getExams(std::int64_t classId, std::int64_t userId);

    // How many exams getExams lists for the class: those stored and not deleted.
    QCoro::Task<std::int64_t> countExams(std::int64_t classId);

    // The exam, if stored and not deleted, with its items and this user's
    // answers; nothing, after printing the cause, otherwise.
    QCoro::Task<ReadResult<ExamModel>> getExamWithResponses(std::int64_t examId, std::int64_t userId);

    // Marks the exam taken. True when a row changed; false, after printing,
    // when the update failed. A failing connection is passed up.
    QCoro::Task<bool> updateExamStatus(std::int64_t examId);
    QCoro::Task<bool> updateTransmissionStatus(std::int64_t examId, TransmissionStatus status);

    // The exams taken on this computer whose answers the school has not
    // confirmed (not deleted), each with its class; by id. Failures are
    // raised as an AppException whose message is the cause.
    QCoro::Task<std::vector<ExamModel>> getWaitingExams();

    // The exam, if stored and not deleted, without attached records; nothing,
    // after printing why, when there is none or it cannot be read.
    QCoro::Task<std::optional<ExamModel>> getExam(std::int64_t examId);

    // Whether a row of this id is stored; nothing, after printing why, when
    // the store cannot be read (locked, damaged).
    QCoro::Task<std::optional<bool>> hasExam(std::int64_t examId);

    // The countdown's writes. True when a row changed; false, after
    // printing, when the update failed. A failing connection is passed up.
    QCoro::Task<bool> saveMinutesUsed(std::int64_t examId, std::int64_t minutes);
    // endDateTime: the new end time as text, in the form the records keep.
    QCoro::Task<bool> extendExam(std::int64_t examId, std::string endDateTime);

private:
    ExamDao() = default;

    QCoro::Task<bool> updateColumn(std::int64_t examId, std::string_view column, SqlValue value);
};
