#include "data/database/class_list_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/database_helper.h"
#include "data/database/table_schema.h"
#include "data/models/sql_row_fields.h"
#include "platform/errors/app_exception.h"

namespace {
constexpr std::string_view Table = "class_list";
}

ClassListDao &ClassListDao::instance()
{
    static ClassListDao _instance;
    return _instance;
}

void ClassListDao::createTable(SqliteDatabase &database)
{
    TableSchema{Table, TableSchema::withAuditColumns({
                           {"id", "INTEGER PRIMARY KEY"},
                           {"name", "TEXT"},
                           {"code", "TEXT"},
                           {"school_year_id", "INTEGER"},
                           {"school_period_id", "INTEGER"},
                           {"teacher_employee_id", "INTEGER"},
                       })}
        .create(database);
}

QCoro::Task<std::size_t> ClassListDao::insertClassList(const std::vector<ClassListModel> &records)
{
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    try {
        co_return insertAll(*database, Table, records, ConflictPolicy::Replace);
    } catch (const std::exception &error) {
        throw AppException("Failed to insert Class List: " + textFormOf(error));
    }
}

QCoro::Task<ClassListModel> ClassListDao::getClass(std::int64_t classId)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        const auto rows = database->query(
            Table, {.where = "id = ? AND deleted_at IS NULL", .arguments = {classId}, .limit = 1});
        if (!rows.empty())
            co_return ClassListModel::fromJson(SqlRowFields(rows.front()));
    } catch (const std::exception &) {
        // A class that cannot be read counts as not found.
    }
    co_return ClassListModel{};
}
