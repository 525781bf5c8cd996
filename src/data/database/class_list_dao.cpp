/*
 * Writes the synced class list and looks up single classes. The two directions report trouble
 * differently: an insert raises it, while a lookup turns it into an empty record.
 */
#include "data/database/class_list_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"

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
    TableSchema::of<ClassListModel>(Table).create(database);
}

QCoro::Task<std::size_t> ClassListDao::insertClassList(const std::vector<ClassListModel> &records)
{
    // Stays outside the try so that a connection failure keeps its own message, without the insert
    // prefix.
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    try {
        co_return insertAll(*database, Table, records, ConflictPolicy::Replace);
    } catch (const std::exception &error) {
        throw AppException("Failed to insert Class List: " + textFormOf(error));
    }
}

QCoro::Task<ClassListModel> ClassListDao::getClass(std::int64_t classId)
{
    // Includes getting the connection, unlike in insertClassList, so its failure also ends in the
    // empty record.
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        // A class marked deleted is filtered out here and so counts as not found.
        const auto rows = database->query(
            Table, {.where = "id = ? AND deleted_at IS NULL", .arguments = {classId}, .limit = 1});
        if (!rows.empty())
            co_return ClassListModel::fromJson(SqlRowFields(rows.front()));
    } catch (const std::exception &) {
        // A class that cannot be read counts as not found.
    }
    co_return ClassListModel{};
}
