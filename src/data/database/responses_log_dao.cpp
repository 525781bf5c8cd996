#include "data/database/responses_log_dao.h"

#include "data/database/database_helper.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/record_binding.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "enums/exam_status.h"
#include "platform/errors/app_exception.h"
#include "platform/sqlite/sqlite_database.h"

namespace {

constexpr std::string_view Table = "responses_log";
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
                                                                         std::int64_t examItemId,
                                                                         std::int64_t userId)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        const auto rows = database->query(
            Table, {.where = "classlist_id = ? AND exam_id = ? AND exam_item_id = ? AND user_id = ?",
                    .arguments = {classId, examId, examItemId, userId}});
        if (!rows.empty())
            co_return ResponsesLogModel::fromJson(SqlRowFields(rows.front()));
    } catch (const std::exception &error) {
        throw AppException(textFormOf(error));
    }
    ResponsesLogModel fresh;
    fresh.userId = userId;
    fresh.classlistId = classId;
    fresh.examId = examId;
    fresh.examItemId = examItemId;
    co_return fresh;
}

QCoro::Task<std::vector<std::int64_t>> ResponsesLogDao::usersWithAnswers(std::int64_t examId)
{
    std::vector<std::int64_t> users;
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        const auto rows = database->rawQuery(
            "SELECT DISTINCT user_id FROM responses_log WHERE exam_id = ? AND user_id IS NOT NULL ORDER BY user_id",
            {examId});
        for (const SqlRow &row : rows) {
            const SqlValue *value = row.value("user_id");
            if (const auto *id = value ? std::get_if<std::int64_t>(value) : nullptr)
                users.push_back(*id);
        }
    } catch (const std::exception &error) {
        throw AppException(textFormOf(error));
    }
    co_return users;
}

QCoro::Task<> ResponsesLogDao::insertResponses(const std::vector<ResponsesLogModel> &responses,
                                               std::int64_t userId, std::optional<std::int64_t> markExamTaken)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        const auto &columns = ResponsesLogModel::recordDescription().writtenColumns;
        SqliteBatch batch;
        for (const ResponsesLogModel &response : responses) {
            const std::vector<SqlValue> match{sqlValueOf(response.examId), sqlValueOf(response.examItemId), userId};
            // Looked up at once, outside the batch: an answer is updated where stored, added otherwise.
            const bool stored = !database->query(Table, {.where = SameExamItemAndUser, .arguments = match}).empty();
            if (stored)
                batch.update(Table, columns, RecordBinding::writtenValues(response), SameExamItemAndUser, match);
            else
                batch.insert(Table, columns, RecordBinding::writtenValues(response), ConflictPolicy::Replace);
        }
        if (markExamTaken)
            ExamAttemptDao::addWrite(batch, *markExamTaken, userId, "exam_status_id", ExamStatusTaken);
        database->commit(batch);
    } catch (const std::exception &error) {
        throw AppException(textFormOf(error));
    }
}
