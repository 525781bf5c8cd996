#include "data/database/exam_item_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/database_helper.h"
#include "data/database/table_schema.h"
#include "data/models/sql_row_fields.h"
#include "platform/errors/app_exception.h"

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
    TableSchema{Table, TableSchema::withAuditColumns({
                           {"id", "INTEGER PRIMARY KEY"},
                           {"exam_id", "INTEGER"},
                           {"description", "TEXT"},
                           {"points", "INTEGER"},
                           {"response", "TEXT"},
                       })}
        .create(database);
}

QCoro::Task<std::size_t> ExamItemDao::insertExamItems(const std::vector<ExamItemModel> &records)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        co_return insertAll(*database, Table, records, ConflictPolicy::Replace);
    } catch (const std::exception &error) {
        throw AppException(textFormOf(error));
    }
}

QCoro::Task<std::vector<ExamItemModel>> ExamItemDao::getExamsItems(std::int64_t examId)
{
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    try {
        std::vector<ExamItemModel> items;
        for (const SqlRow &row :
             database->query(Table, {.where = "exam_id = ? AND deleted_at IS NULL", .arguments = {examId}}))
            items.push_back(ExamItemModel::fromJson(SqlRowFields(row)));
        co_return items;
    } catch (const std::exception &error) {
        throw AppException("Failed to get items of exam " + std::to_string(examId) + ": " + textFormOf(error));
    }
}
