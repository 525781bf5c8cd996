/*
 * Reads and writes the exams table through the one connection DatabaseHelper holds. Rows become
 * ExamModel records, and the fuller reads then await the record_attaching helpers for items,
 * answers and class, so one exam costs several further queries. The single-column writes all go
 * through updateColumn. Two status columns steer an exam: once marked taken, getWaitingExams lists
 * it, unless deleted, until its transmission status becomes submitted. Where the connection is
 * awaited decides how a failing open is reported: outside the try it reaches the caller unchanged,
 * inside it is handled like a failed read.
 */
#include "data/database/exam_dao.h"

#include "data/database/answer_receipt_dao.h"
#include "data/database/bulk_insert.h"
#include "data/database/concurrent_rows.h"
#include "data/database/database_helper.h"
#include "data/database/record_attaching.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "enums/exam_status.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"

namespace {

constexpr std::string_view Table = "exams";

// Both references are used across the awaits, so the row and the exam must outlive the task. The
// first step that throws ends the load: an exam without a classlist_id fails in withClassList even
// when it has no items.
QCoro::Task<> loadExam(const SqlRow &row, ExamModel &exam, std::int64_t userId)
{
    exam = ExamModel::fromJson(SqlRowFields(row));
    co_await withExamItemsAndResponses(exam, userId);
    co_await withClassList(exam);
    exam.receipt = co_await AnswerReceiptDao::instance().receiptOf(exam.id, userId);
}

} // namespace

ExamDao &ExamDao::instance()
{
    static ExamDao _instance;
    return _instance;
}

// Takes the connection as an argument because DatabaseHelper calls this while opening the file,
// before it holds the connection. Asking for database() here would start the opening again.
void ExamDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<ExamModel>(Table).create(database);
}

// A file at version 9 runs this step, but one at version 0 gets createTable instead. A column
// added here must therefore also be part of the schema built from ExamModel.
void ExamDao::addMinutesRemaining(SqliteDatabase &database)
{
    TableSchema::addColumnWhenMissing(database, Table, "minutes_used", "INT");
}

void ExamDao::addReopenPassword(SqliteDatabase &database)
{
    TableSchema::addColumnWhenMissing(database, Table, "reopen_password", "TEXT");
}

QCoro::Task<std::size_t> ExamDao::insertExams(const std::vector<ExamModel> &records)
{
    return insertAllRaisingCause(Table, records, ConflictPolicy::Ignore);
}

QCoro::Task<ReadResult<std::vector<ExamModel>>> ExamDao::getExams(std::int64_t classId, std::int64_t userId)
{
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    try {
        const auto rows = database->query(Table, {.where = "classlist_id = ? AND deleted_at IS NULL",
                                                  .arguments = {classId},
                                                  .orderBy = "classlist_id ASC"});
        // Awaited into a named local first: GCC 12 frees the value twice when
        // co_await sits inside a braced co_return.
        std::vector<ExamModel> exams = co_await loadAllRows<ExamModel>(
            rows, [userId](const SqlRow &row, ExamModel &exam) { return loadExam(row, exam, userId); });
        co_return {std::move(exams)};
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
        co_return ReadResult<std::vector<ExamModel>>::failed(textFormOf(error));
    }
}

QCoro::Task<std::int64_t> ExamDao::countExams(std::int64_t classId)
{
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    const auto rows = database->rawQuery("SELECT COUNT(*) AS exams FROM exams WHERE classlist_id = ? AND deleted_at IS NULL",
                                         {classId});
    // COUNT(*) yields one row even for a class without exams, so 0 normally comes from the query
    // itself. The fallback covers a missing row or a value that is not an integer.
    const SqlValue *count = rows.empty() ? nullptr : rows.front().value("exams");
    co_return count && std::holds_alternative<std::int64_t>(*count) ? std::get<std::int64_t>(*count) : 0;
}

// Attaches neither class nor receipt, unlike getExams. The throw for an absent or deleted id lands
// in this method's own handler, so it comes back as a failed result, just as a read error does.
QCoro::Task<ReadResult<ExamModel>> ExamDao::getExamWithResponses(std::int64_t examId, std::int64_t userId)
{
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    try {
        const auto rows = database->query(Table, {.where = "id = ? AND deleted_at IS NULL", .arguments = {examId}});
        if (rows.empty())
            throw AppException("No exam with id " + std::to_string(examId));
        ExamModel exam = ExamModel::fromJson(SqlRowFields(rows.front()));
        co_await withExamItemsAndResponses(exam, userId);
        co_return {std::move(exam)};
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
        co_return ReadResult<ExamModel>::failed(textFormOf(error));
    }
}

QCoro::Task<bool> ExamDao::updateExamStatus(std::int64_t examId)
{
    return updateColumn(examId, "exam_status_id", ExamStatusTaken);
}

QCoro::Task<bool> ExamDao::updateTransmissionStatus(std::int64_t examId, TransmissionStatus status)
{
    return updateColumn(examId, "transmission_status_id", storedValue(status));
}

// Deleted exams count as stored here, because the query does not test deleted_at: for a
// soft-deleted id 7 this yields true while getExam yields nothing.
QCoro::Task<std::optional<bool>> ExamDao::hasExam(std::int64_t examId)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        co_return !database->query(Table, {.where = "id = ?", .arguments = {examId}, .limit = 1}).empty();
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
    co_return std::nullopt;
}

QCoro::Task<std::vector<ExamModel>> ExamDao::getWaitingExams()
{
    std::vector<ExamModel> exams;
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        // In SQL a comparison with NULL is never true, so without the IS NULL test a taken exam
        // whose transmission status was never set would be left out.
        const auto rows = database->query(
            Table, {.where = "exam_status_id = ? AND (transmission_status_id IS NULL OR transmission_status_id <> ?) "
                             "AND deleted_at IS NULL",
                    .arguments = {ExamStatusTaken, storedValue(TransmissionStatus::submitted)},
                    .orderBy = "id ASC"});
        for (const SqlRow &row : rows)
            exams.push_back(ExamModel::fromJson(SqlRowFields(row)));
    } catch (const std::exception &error) {
        throw AppException(textFormOf(error));
    }
    // Classes are attached outside the first try, so a failed lookup costs one exam its class and
    // does not lose the caller the whole list.
    for (ExamModel &exam : exams) {
        try {
            co_await withClassList(exam);
        } catch (const std::exception &) {
            // Its class only names it; the answers go all the same.
        }
    }
    co_return exams;
}

QCoro::Task<std::optional<ExamModel>> ExamDao::getExam(std::int64_t examId)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        const auto rows =
            database->query(Table, {.where = "id = ? AND deleted_at IS NULL", .arguments = {examId}, .limit = 1});
        if (rows.empty())
            throw AppException("No exam with id " + std::to_string(examId));
        co_return ExamModel::fromJson(SqlRowFields(rows.front()));
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
    co_return std::nullopt;
}

// Overwrites the stored figure instead of adding to it: saving 10 and then 12 leaves 12.
QCoro::Task<bool> ExamDao::saveMinutesUsed(std::int64_t examId, std::int64_t minutes)
{
    return updateColumn(examId, "minutes_used", minutes);
}

QCoro::Task<bool> ExamDao::extendExam(std::int64_t examId, std::string endDateTime)
{
    return updateColumn(examId, "end_date_time", std::move(endDateTime));
}

// The column is only a view, so its text must outlive the task; the callers here pass literals. An
// id without a row gives false with nothing printed, and a deleted exam is still updated because
// only the id is tested.
QCoro::Task<bool> ExamDao::updateColumn(std::int64_t examId, std::string_view column, SqlValue value)
{
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    try {
        co_return database->update(Table, {column}, {std::move(value)}, "id = ?", {examId}) > 0;
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
    co_return false;
}
