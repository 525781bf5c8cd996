/*
 * Reads and saves users' answers to exam items. Both reads and the save hand a lambda to
 * DatabaseHelper::run, await it, and pass a caught std::exception to throwWithCause. A single
 * answer is read by class, exam, item and user, whereas a save picks between update and insert by
 * exam, item and user alone. The save collects its writes in one batch, with an optional status
 * write from ExamAttemptDao, and commits them together.
 */
#include "data/database/responses_log_dao.h"

#include "data/database/database_helper.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/record_binding.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "enums/exam_status.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/nested_failure.h"
#include "platform/sqlite/sqlite_database.h"

namespace {

constexpr std::string_view Table = "responses_log";
// The placeholders are bound by position, so each entry of matches in insertResponses must keep
// this order: exam, item, user. The class is left out, so an answer stored under another class is
// updated rather than added a second time.
constexpr std::string_view SameExamItemAndUser = "exam_id = ? AND exam_item_id = ? AND user_id = ?";

SqlValue sqlValueOf(const std::optional<std::int64_t> &value)
{
    return value ? SqlValue(*value) : SqlValue();
}

} // namespace

ResponsesLogDao &ResponsesLogDao::instance()
{
    static ResponsesLogDao _instance;
    return _instance;
}

void ResponsesLogDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<ResponsesLogModel>(Table).create(database);
}

QCoro::Task<ResponsesLogModel> ResponsesLogDao::getResponseByExamAndUser(std::int64_t examId, std::int64_t classId,
                                                                         std::int64_t examItemId, std::int64_t userId)
{
    try {
        auto statements = DatabaseHelper::instance().run(
            [examId, classId, examItemId, userId](SqliteDatabase &database) {
                return responseOf(database, examId, classId, examItemId, userId);
            });
        ResponsesLogModel response = co_await statements;
        co_return response;
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
}

ResponsesLogModel ResponsesLogDao::responseOf(SqliteDatabase &database, std::int64_t examId, std::int64_t classId,
                                              std::int64_t examItemId, std::int64_t userId)
{
    const auto rows = database.query(Table,
                                     {.where = "classlist_id = ? AND exam_id = ? AND exam_item_id = ? AND user_id = ?",
                                      .arguments = {classId, examId, examItemId, userId}});
    // With several matching rows the first one returned is taken, and the query asks for no
    // particular order.
    if (!rows.empty())
        return ResponsesLogModel::fromJson(SqlRowFields(rows.front()));
    // Only the four keys of the lookup are set here; the other fields keep the model's defaults.
    ResponsesLogModel fresh;
    fresh.userId = userId;
    fresh.classlistId = classId;
    fresh.examId = examId;
    fresh.examItemId = examItemId;
    return fresh;
}

QCoro::Task<std::vector<std::int64_t>> ResponsesLogDao::usersWithAnswers(std::int64_t examId)
{
    try {
        auto statements = DatabaseHelper::instance().run([examId](SqliteDatabase &database) {
            std::vector<std::int64_t> found;
            // A user with several answers is listed once: rows of users 7, 4, 7 and NULL yield 4,
            // 7.
            const auto rows = database.rawQuery("SELECT DISTINCT user_id FROM responses_log WHERE exam_id = ? AND "
                                                "user_id IS NOT NULL ORDER BY user_id",
                                                {examId});
            for (const SqlRow &row : rows) {
                if (const std::optional<std::int64_t> id = row.integer("user_id"))
                    found.push_back(*id);
            }
            return found;
        });
        std::vector<std::int64_t> users = co_await statements;
        co_return users;
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
}

QCoro::Task<> ResponsesLogDao::insertResponses(const std::vector<ResponsesLogModel> &responses, std::int64_t userId,
                                               std::optional<std::int64_t> markExamTaken)
{
    try {
        // The values to write are taken now: the caller's records may change
        // while the statements wait for their turn.
        std::vector<std::vector<SqlValue>> values;
        values.reserve(responses.size());
        std::vector<std::vector<SqlValue>> matches;
        matches.reserve(responses.size());
        // values[i] and matches[i] belong to the same response, so both lists must grow together.
        // The match uses the userId parameter, not the record's own field, so the records are
        // expected to be that user's.
        for (const ResponsesLogModel &response : responses) {
            values.push_back(RecordBinding::writtenValues(response));
            matches.push_back({sqlValueOf(response.examId), sqlValueOf(response.examItemId), userId});
        }
        auto statements = DatabaseHelper::instance().run([values = std::move(values), matches = std::move(matches),
                                                          userId, markExamTaken](SqliteDatabase &database) {
            const auto &columns = ResponsesLogModel::recordDescription().writtenColumns;
            SqliteBatch batch;
            for (std::size_t i = 0; i < values.size(); ++i) {
                // Looked up at once, outside the batch: an answer is updated where stored, added otherwise.
                const bool stored =
                    !database.query(Table, {.where = SameExamItemAndUser, .arguments = matches[i]}).empty();
                // The lookup sees only rows stored before this commit, because the batch has not
                // run yet. With item 5 stored and item 6 new, the batch gets one update and one
                // insert.
                if (stored)
                    batch.update(Table, columns, values[i], SameExamItemAndUser, matches[i]);
                else
                    batch.insert(Table, columns, values[i], ConflictPolicy::Replace);
            }
            // The presence of the value decides, not the value itself, which is the exam's id.
            if (markExamTaken)
                ExamAttemptDao::addWrite(batch, *markExamTaken, userId, "exam_status_id", ExamStatusTaken);
            // An empty list of responses still gets here, so the exam can be marked taken without
            // any answer to save.
            database.commit(batch);
        });
        co_await statements;
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
}
