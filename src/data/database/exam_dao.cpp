/*
 * Writes the school's exam list into exams and reads it back with one user's state laid over it.
 * insertExams() and streamedRules() share the same column lists, so a whole list and a streamed
 * one are stored alike. Most user-facing reads build the model through examOf(), which adds the
 * attempt from exam_attempts. Failures leave in different ways: getExams() and
 * getExamWithResponses() return them in a ReadResult, getExam() and hasExam() print them and yield
 * nothing, and insertExams() and getStoredExam() raise them.
 */
#include "data/database/exam_dao.h"

#include "data/database/all_rows.h"
#include "data/database/answer_receipt_dao.h"
#include "data/database/database_helper.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/record_attaching.h"
#include "data/database/record_binding.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/nested_failure.h"
#include "platform/sqlite/sql_text.h"
#include "platform/sqlite/sqlite_database.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr std::string_view Table = "exams";

// Every written column but the key and the columns this computer writes.
const std::vector<std::string_view> &schoolColumns()
{
    // Built once, on first use, from the model's written columns. A new column of the model is
    // therefore updated by every sync unless it is listed in localColumns(), which is where a
    // column written by this computer has to go.
    static const std::vector<std::string_view> columns = [] {
        std::vector<std::string_view> school;
        for (const std::string_view column : ExamModel::recordDescription().writtenColumns) {
            if (column != "id" && std::ranges::find(ExamDao::localColumns(), column) == ExamDao::localColumns().end())
                school.push_back(column);
        }
        return school;
    }();
    return columns;
}

// The exam row as this user meets it.
ExamModel examOf(SqliteDatabase &database, const SqlRow &row, std::int64_t userId)
{
    // The model comes first because its id is the key for the attempt. This costs one more query
    // for each exam read.
    ExamModel exam = ExamModel::fromJson(SqlRowFields(row));
    ExamAttempt::showOn(exam, ExamAttemptDao::attemptOf(database, exam.id, userId));
    return exam;
}

void loadExam(SqliteDatabase &database, const SqlRow &row, ExamModel &exam, std::int64_t userId)
{
    // Assigns the whole model, so it has to come before the calls that attach items, class and
    // receipt; anything attached earlier would be overwritten.
    exam = examOf(database, row, userId);
    withExamItemsAndResponses(database, exam, userId);
    withClassList(database, exam);
    exam.receipt = AnswerReceiptDao::receiptOf(database, exam.id, userId);
}

} // namespace

ExamDao &ExamDao::instance()
{
    static ExamDao _instance;
    return _instance;
}

const std::vector<std::string_view> &ExamDao::localColumns()
{
    static const std::vector<std::string_view> columns{"exam_status_id", "transmission_status_id", "minutes_used"};
    return columns;
}

void ExamDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<ExamModel>(Table).create(database);
}

// The column added is minutes_used, which is in localColumns(), so a sync does not update it in a
// stored row.
void ExamDao::addMinutesRemaining(SqliteDatabase &database)
{
    TableSchema::addColumnWhenMissing(database, Table, "minutes_used", "INT");
}

void ExamDao::addReopenPassword(SqliteDatabase &database)
{
    TableSchema::addColumnWhenMissing(database, Table, "reopen_password", "TEXT");
}

StreamedWriteRules ExamDao::streamedRules()
{
    // Must stay in step with insertExams(): the same conflict key and updated columns, and
    // firstOfAnIdWins standing for the filter on seen ids there.
    return {.sql = SqlText::upsert(Table, ExamModel::recordDescription().writtenColumns, "id", schoolColumns()),
            .firstOfAnIdWins = true};
}

QCoro::Task<std::size_t> ExamDao::insertExams(const std::vector<ExamModel> &records)
{
    try {
        // Of records sharing an id (ids that could not be read all become 0)
        // the first is the one stored, as ever.
        std::vector<const ExamModel *> firsts;
        firsts.reserve(records.size());
        std::unordered_set<std::int64_t> seen;
        for (const ExamModel &record : records) {
            // The ids 5, 0, 0 leave two pointers, to the first and second record. Passed on, the
            // third would meet the row just stored for id 0 and overwrite it through the upsert.
            if (seen.insert(record.id).second)
                firsts.push_back(&record);
        }
        // The records stay with the caller, unchanged while it awaits this.
        auto statements = DatabaseHelper::instance().run([firsts = std::move(firsts)](SqliteDatabase &database) {
            // On a conflict over id only schoolColumns() are updated, so the local columns of a
            // stored exam keep their values. The callback receives an index into firsts, not into
            // records.
            return database.upsertRows(Table, ExamModel::recordDescription().writtenColumns, "id", schoolColumns(),
                                       firsts.size(), [&firsts](std::size_t row, SqliteStatement &statement) {
                                           RecordBinding::bindWritten(*firsts[row], statement);
                                       });
        });
        const std::size_t stored = co_await statements;
        co_return stored;
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
}

QCoro::Task<ReadResult<std::vector<ExamModel>>> ExamDao::getExams(std::int64_t classId, std::int64_t userId)
{
    auto statements = DatabaseHelper::instance().run(
        [classId, userId](SqliteDatabase &database) -> ReadResult<std::vector<ExamModel>> {
            // Caught inside the lambda, so a failed query or a broken row becomes a ReadResult. An
            // exception from outside the lambda, such as a connection that cannot be opened, is
            // not caught here and reaches the caller through co_await.
            try {
                const auto rows = database.query(Table, {.where = "classlist_id = ? AND deleted_at IS NULL",
                                                         .arguments = {classId},
                                                         .orderBy = "classlist_id ASC"});
                return {loadAllRows<ExamModel>(rows, [&database, userId](const SqlRow &row, ExamModel &exam) {
                    loadExam(database, row, exam, userId);
                })};
            } catch (const std::exception &) {
                return ReadResult<std::vector<ExamModel>>::failedWithCurrentException();
            }
        });
    ReadResult<std::vector<ExamModel>> read = co_await statements;
    if (!read.value)
        printToConsole(textFormOf(read.failure));
    co_return read;
}

std::int64_t ExamDao::countOf(SqliteDatabase &database, std::int64_t classId)
{
    // The condition has to match the one in getExams(), or the count and the list would disagree.
    // COUNT(*) gives a row even for a class without exams, so the 0 for no rows is only a
    // fallback.
    const auto rows =
        database.rawQuery("SELECT COUNT(*) AS exams FROM exams WHERE classlist_id = ? AND deleted_at IS NULL",
                          {classId});
    return rows.empty() ? 0 : rows.front().integer("exams").value_or(0);
}

QCoro::Task<std::int64_t> ExamDao::countExams(std::int64_t classId)
{
    auto statements = DatabaseHelper::instance().run(
        [classId](SqliteDatabase &database) { return countOf(database, classId); });
    // Nothing is caught here: a failed count reaches the caller as an exception, not as 0.
    const std::int64_t count = co_await statements;
    co_return count;
}

QCoro::Task<ReadResult<ExamModel>> ExamDao::getExamWithResponses(std::int64_t examId, std::int64_t userId,
                                                                 Deleted deleted)
{
    auto statements = DatabaseHelper::instance().run([examId, userId,
                                                      deleted](SqliteDatabase &database) -> ReadResult<ExamModel> {
        try {
            // Deleted::Included only drops the test on deleted_at; the id still has to match.
            const auto rows = database.query(Table,
                                             {.where = deleted == Deleted::Included ? "id = ?"
                                                                                    : "id = ? AND deleted_at IS NULL",
                                              .arguments = {examId}});
            // Thrown inside the try, so a missing exam comes back as a failed ReadResult with this
            // message, the same way as a failed read.
            if (rows.empty())
                throw AppException("No exam with id " + std::to_string(examId));
            ExamModel exam = examOf(database, rows.front(), userId);
            // Unlike loadExam(), this attaches neither the class nor the receipt.
            withExamItemsAndResponses(database, exam, userId);
            return {std::move(exam)};
        } catch (const std::exception &) {
            return ReadResult<ExamModel>::failedWithCurrentException();
        }
    });
    ReadResult<ExamModel> read = co_await statements;
    if (!read.value)
        printToConsole(textFormOf(read.failure));
    co_return read;
}

QCoro::Task<std::optional<bool>> ExamDao::hasExam(std::int64_t examId)
{
    try {
        auto statements = DatabaseHelper::instance().run([examId](SqliteDatabase &database) {
            // There is no test on deleted_at, so an exam the school deleted still counts as
            // stored. Callers must tell three answers apart: true, false, and nothing when the
            // read failed.
            return !database.query(Table, {.where = "id = ?", .arguments = {examId}, .limit = 1}).empty();
        });
        const bool stored = co_await statements;
        co_return stored;
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ExamModel>> ExamDao::getStoredExam(std::int64_t examId)
{
    try {
        auto statements = DatabaseHelper::instance().run(
            [examId](SqliteDatabase &database) -> std::optional<ExamModel> {
                const auto rows = database.query(Table, {.where = "id = ?", .arguments = {examId}, .limit = 1});
                if (rows.empty())
                    return std::nullopt;
                // Does not go through examOf(), so no user's attempt is laid over the row.
                ExamModel stored = ExamModel::fromJson(SqlRowFields(rows.front()));
                // A class that cannot be read is dropped here, and the exam is still returned;
                // without this inner try the outer handler would turn it into a failure of the
                // whole read.
                try {
                    withClassList(database, stored);
                } catch (const std::exception &) {
                    // Its class only names it.
                }
                return stored;
            });
        std::optional<ExamModel> exam = co_await statements;
        co_return exam;
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
}

QCoro::Task<std::optional<ExamModel>> ExamDao::getExam(std::int64_t examId, std::int64_t userId)
{
    try {
        auto statements = DatabaseHelper::instance().run([examId, userId](SqliteDatabase &database) {
            const auto rows =
                database.query(Table, {.where = "id = ? AND deleted_at IS NULL", .arguments = {examId}, .limit = 1});
            // A missing exam takes the path of a failed read: printed below, then nothing is
            // returned. A caller that must tell the two apart can use hasExam().
            if (rows.empty())
                throw AppException("No exam with id " + std::to_string(examId));
            return examOf(database, rows.front(), userId);
        });
        ExamModel exam = co_await statements;
        co_return exam;
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
    co_return std::nullopt;
}
