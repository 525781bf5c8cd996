/*
 * Stores and reads class records in one SQLite table, with the statements run on the database
 * thread through DatabaseHelper::run(). Writing goes two ways, as a whole list or streamed; both
 * update a stored id in place and share one failure prefix. Reading goes through classOf(), which
 * getClass() wraps in a job for callers that await.
 */
#include "data/database/class_list_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "platform/errors/nested_failure.h"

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

StreamedWriteRules ClassListDao::streamedRules()
{
    return replacingRules<ClassListModel>(Table, "Failed to insert Class List: ");
}

QCoro::Task<std::size_t> ClassListDao::insertClassList(const std::vector<ClassListModel> &records)
{
    // The records stay with the caller, unchanged while it awaits this.
    auto statements = DatabaseHelper::instance().run([records = &records](SqliteDatabase &database) {
        // Caught inside the job, so only write failures get the prefix: when the connection cannot
        // be opened, this body never runs and that error leaves the await below unprefixed.
        try {
            return insertAll(database, Table, *records, ConflictPolicy::Replace);
        } catch (const std::exception &error) {
            throwWithCause(error, "Failed to insert Class List: ");
        }
    });
    const std::size_t stored = co_await statements;
    co_return stored;
}

QCoro::Task<ClassListModel> ClassListDao::getClass(std::int64_t classId)
{
    // classOf() swallows its own failures, so this one catches what run() raises without reaching
    // it, such as a database that cannot be opened.
    try {
        auto statements = DatabaseHelper::instance().run(
            [classId](SqliteDatabase &database) { return classOf(database, classId); });
        ClassListModel found = co_await statements;
        co_return found;
    } catch (const std::exception &) {
        // A class that cannot be read counts as not found.
    }
    co_return ClassListModel{};
}

ClassListModel ClassListDao::classOf(SqliteDatabase &database, std::int64_t classId)
{
    try {
        // A class with deleted_at set gives the same empty record as an id never stored.
        const auto rows =
            database.query(Table, {.where = "id = ? AND deleted_at IS NULL", .arguments = {classId}, .limit = 1});
        if (!rows.empty())
            return ClassListModel::fromJson(SqlRowFields(rows.front()));
    } catch (const std::exception &) {
        // A class that cannot be read counts as not found.
    }
    return ClassListModel{};
}
