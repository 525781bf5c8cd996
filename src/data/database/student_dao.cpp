/*
 * Stores the synced students and finds the student, not marked deleted, that belongs to a user.
 * Both methods put their own wording before the cause of a failure, and the lookup reports an
 * absent student in the same way as a failing database.
 */
#include "data/database/student_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "platform/errors/state_error.h"

namespace {
constexpr std::string_view Table = "students";
}

StudentDao &StudentDao::instance()
{
    static StudentDao _instance;
    return _instance;
}

void StudentDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<StudentModel>(Table).create(database);
}

QCoro::Task<std::size_t> StudentDao::insertStudents(const std::vector<StudentModel> &records)
{
    // Fetched outside the try, so that a failure to open the database keeps its own type and
    // message.
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    try {
        co_return insertAll(*database, Table, records, ConflictPolicy::Replace);
    } catch (const std::exception &error) {
        throw AppException("Failed to insert Students: " + textFormOf(error));
    }
}

QCoro::Task<StudentModel> StudentDao::getStudentByUserId(std::int64_t userId)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        const auto rows = database->query(
            Table, {.where = "user_id = ? AND deleted_at IS NULL", .arguments = {userId}, .limit = 1});
        // This lands in the catch below: for user 42 the caller gets an AppException that starts
        // with "No Student found for user_id 42: ".
        if (rows.empty())
            throw StateError::noElement();
        co_return StudentModel::fromJson(SqlRowFields(rows.front()));
    } catch (const std::exception &error) {
        throw AppException("No Student found for user_id " + std::to_string(userId) + ": " + textFormOf(error));
    }
}
