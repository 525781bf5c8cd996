#pragma once

#include "data/database/streamed_write_rules.h"
#include "data/models/exam_model.h"

#include <QCoro/QCoroTask>

#include "data/database/read_result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SqliteDatabase;

// Data access for table exams.
class ExamDao final {
public:
    static ExamDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: how the server's list is written as it arrives, as insertExams
    // writes it whole.
    static StreamedWriteRules streamedRules();
    // Upgrades of files older than version 10; failures are printed and swallowed.
    static void addMinutesRemaining(SqliteDatabase &database);
    static void addReopenPassword(SqliteDatabase &database);

    // Sync: writes the server's list. An exam already stored takes the
    // school's current values of the school's own columns (passwords, times,
    // titles, deleted_at and the rest); the columns this computer writes are
    // never taken from the server, and each student's own state lies in
    // exam_attempts. Any failure is raised as an AppException whose message
    // is the cause. Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertExams(const std::vector<ExamModel> &records);

    // The class's exams that are not deleted, each as this user meets it (the
    // user's attempt on it), with its items (shuffled, with this user's
    // answers), its class and its receipt; nothing, after printing the
    // cause, when any exam cannot be read. A failing connection is passed up.
    QCoro::Task<ReadResult<std::vector<ExamModel>>> getExams(std::int64_t classId, std::int64_t userId);

    // How many exams getExams lists for the class: those stored and not deleted.
    QCoro::Task<std::int64_t> countExams(std::int64_t classId);
    // The same on the connection, for reads that run on the database thread.
    static std::int64_t countOf(SqliteDatabase &database, std::int64_t classId);

    // Whether a read also finds an exam the school deleted: answers already
    // taken still go to the school, though the exam is no longer offered.
    enum class Deleted { Left, Included };

    // The exam, if stored (and not deleted, unless asked), as this user meets
    // it, with its items and this user's answers; nothing, after printing
    // the cause, otherwise.
    QCoro::Task<ReadResult<ExamModel>> getExamWithResponses(std::int64_t examId, std::int64_t userId,
                                                            Deleted deleted = Deleted::Left);

    // The exam, if stored and not deleted, as this user meets it, without
    // attached records; nothing, after printing why, when there is none or
    // it cannot be read.
    QCoro::Task<std::optional<ExamModel>> getExam(std::int64_t examId, std::int64_t userId);

    // The exam as the school sent it (deleted ones too), with its class;
    // nothing when it is not stored. Failures are raised as an AppException.
    QCoro::Task<std::optional<ExamModel>> getStoredExam(std::int64_t examId);

    // Whether a row of this id is stored; nothing, after printing why, when
    // the store cannot be read (locked, damaged).
    QCoro::Task<std::optional<bool>> hasExam(std::int64_t examId);

    // The columns of exams that this computer writes, never the school.
    static const std::vector<std::string_view> &localColumns();

private:
    ExamDao() = default;
};
