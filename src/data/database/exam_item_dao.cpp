/*
 * Reads and writes exam item rows in the local store. Both ways of writing, a whole list or a
 * streamed one, use shared insert helpers with a replace rule. Reading happens in itemsOf, which
 * needs an open connection; getExamsItems reaches it through DatabaseHelper, while code already
 * holding a connection calls it directly.
 */
#include "data/database/exam_item_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/database_helper.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/nested_failure.h"

namespace {
constexpr std::string_view Table = "exam_items";
}

ExamItemDao &ExamItemDao::instance()
{
    static ExamItemDao _instance;
    return _instance;
}

void ExamItemDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<ExamItemModel>(Table).create(database);
}

StreamedWriteRules ExamItemDao::streamedRules()
{
    return replacingRules<ExamItemModel>(Table);
}

QCoro::Task<std::size_t> ExamItemDao::insertExamItems(const std::vector<ExamItemModel> &records)
{
    return insertAllRaisingCause(Table, records, ConflictPolicy::Replace);
}

QCoro::Task<std::vector<ExamItemModel>> ExamItemDao::getExamsItems(std::int64_t examId)
{
    // The lambda holds its own copy of examId and so does not depend on this coroutine's frame.
    auto statements = DatabaseHelper::instance().run(
        [examId](SqliteDatabase &database) { return itemsOf(database, examId); });
    std::vector<ExamItemModel> items = co_await statements;
    co_return items;
}

std::vector<ExamItemModel> ExamItemDao::itemsOf(SqliteDatabase &database, std::int64_t examId)
{
    try {
        std::vector<ExamItemModel> items;
        // One row that cannot be converted fails the whole read: the catch below raises, and no
        // partial list is returned.
        for (const SqlRow &row :
             database.query(Table, {.where = "exam_id = ? AND deleted_at IS NULL", .arguments = {examId}}))
            items.push_back(ExamItemModel::fromJson(SqlRowFields(row)));
        return items;
    } catch (const std::exception &error) {
        throwWithCause(error, "Failed to get items of exam " + std::to_string(examId) + ": ");
    }
}
