/*
 * Reads and writes the state of one user in one exam, a row of exam_attempts. The reads pass
 * DatabaseHelper a lambda that calls the static overload taking a connection, and raise what
 * fails. The four setters all go through write(), which upserts a single column; when that throws,
 * it prints the error, hands the change to RescueFile unless it is the minutes, and yields false.
 * addWrite() puts the same upsert into a caller's batch, where failures are the batch owner's to
 * handle and nothing is rescued.
 */
#include "data/database/exam_attempt_dao.h"

#include "data/database/database_helper.h"
#include "data/database/rescue_file.h"
#include "data/database/table_schema.h"
#include "enums/exam_status.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/failure.h"
#include "platform/errors/nested_failure.h"
#include "platform/sqlite/sqlite_database.h"

namespace {

constexpr std::string_view Table = "exam_attempts";

ExamAttempt attemptFrom(const SqlRow &row)
{
    // Only the two key columns fall back to 0. The others stay empty when NULL, so a state never
    // written remains distinct from a stored 0.
    ExamAttempt attempt;
    attempt.examId = row.integer("exam_id").value_or(0);
    attempt.userId = row.integer("user_id").value_or(0);
    attempt.examStatusId = row.integer("exam_status_id");
    attempt.transmissionStatusId = row.integer("transmission_status_id");
    attempt.minutesUsed = row.integer("minutes_used");
    attempt.endDateTime = row.text("end_date_time");
    return attempt;
}

// One column of one attempt, the row made when missing; nothing while the
// exam is not stored. The column name comes from our own code only.
std::string writeStatement(std::string_view column)
{
    // With column minutes_used and the values 7, 3, 40, an existing row for exam 7 and user 3 gets
    // 40 and keeps its other columns, since the conflict branch sets only the named one. Without a
    // row, one is inserted with the rest NULL. If exam 7 is not stored, the SELECT yields no row
    // and nothing changes.
    std::string sql = "INSERT INTO exam_attempts (exam_id, user_id, ";
    sql += column;
    sql += ") SELECT ?1, ?2, ?3 WHERE EXISTS (SELECT 1 FROM exams WHERE id = ?1) "
           "ON CONFLICT (exam_id, user_id) DO UPDATE SET ";
    sql += column;
    sql += " = excluded.";
    sql += column;
    return sql;
}

std::string describe(std::int64_t examId, std::int64_t userId)
{
    return "exam " + std::to_string(examId) + " of user " + std::to_string(userId);
}

} // namespace

ExamAttemptDao &ExamAttemptDao::instance()
{
    static ExamAttemptDao _instance;
    return _instance;
}

// The copy runs only when the table was missing; a repeat would collide with the primary key of
// rows already copied. The UNION drops duplicates, so a student with thirty log rows and a receipt
// for an exam still gives one attempt, as that key demands. Log rows without a user are left out,
// and an exam whose only state is an end_date_time makes no attempt.
void ExamAttemptDao::createTable(SqliteDatabase &database)
{
    if (database.hasTable(Table))
        return;
    TableSchema{Table,
                {{"exam_id", "INTEGER NOT NULL"},
                 {"user_id", "INTEGER NOT NULL"},
                 {"exam_status_id", "INTEGER"},
                 {"transmission_status_id", "INTEGER"},
                 {"minutes_used", "INTEGER"},
                 {"end_date_time", "TEXT"}},
                "PRIMARY KEY (exam_id, user_id)"}
        .createWhenMissing(database);
    // A file without these tables (not made by this app) has nothing to bring along.
    if (!database.hasTable("exams") || !database.hasTable("responses_log"))
        return;
    // The students of each exam: those with answers in the log, and those
    // the school gave a receipt (answers sent, the log since lost).
    database.execute("INSERT INTO exam_attempts (exam_id, user_id, exam_status_id, transmission_status_id, "
                     "minutes_used, end_date_time) "
                     "SELECT exams.id, students.user_id, exams.exam_status_id, exams.transmission_status_id, "
                     "exams.minutes_used, exams.end_date_time FROM exams JOIN ("
                     "SELECT exam_id, user_id FROM responses_log WHERE user_id IS NOT NULL "
                     "UNION SELECT exam_id, user_id FROM answer_receipts) AS students "
                     "ON students.exam_id = exams.id "
                     "WHERE exams.exam_status_id IS NOT NULL OR exams.transmission_status_id IS NOT NULL "
                     "OR exams.minutes_used IS NOT NULL");
}

std::optional<ExamAttempt> ExamAttemptDao::attemptOf(SqliteDatabase &database, std::int64_t examId, std::int64_t userId)
{
    // The primary key covers both columns, so at most one row comes back.
    const std::vector<SqlRow> rows = database.rawQuery("SELECT * FROM exam_attempts WHERE exam_id = ? AND user_id = ?",
                                                       {examId, userId});
    if (rows.empty())
        return std::nullopt;
    return attemptFrom(rows.front());
}

QCoro::Task<std::optional<ExamAttempt>> ExamAttemptDao::attemptOf(std::int64_t examId, std::int64_t userId)
{
    try {
        auto statements = DatabaseHelper::instance().run(
            [examId, userId](SqliteDatabase &database) { return attemptOf(database, examId, userId); });
        std::optional<ExamAttempt> attempt = co_await statements;
        co_return attempt;
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
}

std::vector<ExamAttempt> ExamAttemptDao::waitingAttempts(SqliteDatabase &database)
{
    std::vector<ExamAttempt> attempts;
    // NULL is tested by itself because in SQL NULL <> x is not true: an attempt taken but without
    // any transmission status would otherwise drop out of the list. The join leaves out attempts
    // whose exam row is gone, but does not look at deleted_at.
    const std::vector<SqlRow> rows = database.rawQuery(
        "SELECT exam_attempts.* FROM exam_attempts JOIN exams ON exams.id = exam_attempts.exam_id "
        "WHERE exam_attempts.exam_status_id = ? AND (exam_attempts.transmission_status_id IS NULL "
        "OR exam_attempts.transmission_status_id <> ?) ORDER BY exam_attempts.exam_id, exam_attempts.user_id",
        {ExamStatusTaken, storedValue(TransmissionStatus::submitted)});
    for (const SqlRow &row : rows)
        attempts.push_back(attemptFrom(row));
    return attempts;
}

QCoro::Task<std::vector<ExamAttempt>> ExamAttemptDao::waitingAttempts()
{
    try {
        auto statements = DatabaseHelper::instance().run(
            [](SqliteDatabase &database) { return waitingAttempts(database); });
        std::vector<ExamAttempt> attempts = co_await statements;
        co_return attempts;
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
}

QCoro::Task<bool> ExamAttemptDao::markTaken(std::int64_t examId, std::int64_t userId)
{
    return write(examId, userId, "exam_status_id", ExamStatusTaken);
}

QCoro::Task<bool> ExamAttemptDao::setTransmissionStatus(std::int64_t examId, std::int64_t userId,
                                                        TransmissionStatus status)
{
    return write(examId, userId, "transmission_status_id", storedValue(status));
}

QCoro::Task<bool> ExamAttemptDao::saveMinutesUsed(std::int64_t examId, std::int64_t userId, std::int64_t minutes)
{
    return write(examId, userId, "minutes_used", minutes);
}

QCoro::Task<bool> ExamAttemptDao::saveEnd(std::int64_t examId, std::int64_t userId, std::string endDateTime)
{
    return write(examId, userId, "end_date_time", std::move(endDateTime));
}

void ExamAttemptDao::addWrite(SqliteBatch &batch, std::int64_t examId, std::int64_t userId, std::string_view column,
                              SqlValue value)
{
    // The values follow the order of ?1, ?2 and ?3 in writeStatement(). The column name becomes
    // part of the SQL text, so it must be a fixed name from the code, never input.
    batch.add(batch.statement(writeStatement(column)), {examId, userId, std::move(value)});
}

// The column is a view that is read again after the suspension, so the text behind it must outlive
// the task; the setters pass string literals.
QCoro::Task<bool> ExamAttemptDao::write(std::int64_t examId, std::int64_t userId, std::string_view column,
                                        SqlValue value)
{
    try {
        auto statements = DatabaseHelper::instance().run(
            [statement = writeStatement(column), examId, userId, value](SqliteDatabase &database) {
                // Zero changed rows means the exam is not stored. That is no exception, so the
                // task yields false without reaching the rescue below. The value is copied into
                // the lambda, not moved, because the rescue still needs it.
                return database.executeCountingChanges(statement, {examId, userId, value}) > 0;
            });
        const bool written = co_await statements;
        co_return written;
    } catch (const std::exception &error) {
        printToConsole("The " + std::string(column) + " of " + describe(examId, userId)
                       + " could not be written: " + textFormOf(error));
    }
    // What happened to the exam is kept with the rescued answers, so that
    // after the merge it stands where it would had the disk never failed.
    // The minutes used are not worth a file write every second.
    ExamAttempt changes;
    // Only the key and the one column being written are filled; the other fields stay empty, so
    // the rescued attempt claims nothing about them.
    changes.examId = examId;
    changes.userId = userId;
    // The type read must match what the setter passed: integers for the two statuses, text for the
    // end. A mismatch would throw out of this coroutine, past the handler above. A new column
    // needs its own branch here, or its failed writes are dropped like minutes_used.
    if (column == "exam_status_id")
        changes.examStatusId = std::get<std::int64_t>(value);
    else if (column == "transmission_status_id")
        changes.transmissionStatusId = std::get<std::int64_t>(value);
    else if (column == "end_date_time")
        changes.endDateTime = std::get<std::string>(value);
    else
        co_return false;
    RescueFile::keepAttempt(changes);
    // False even though the change was handed to the rescue file: the result tells only whether
    // the database took it.
    co_return false;
}
