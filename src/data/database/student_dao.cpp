/*
 * Stores the list of students and looks one up by user id. Lists are written with replacement,
 * either whole or by the streamed rules, and both ways report a failed write with the same prefix.
 * A lookup runs findStudent on the connection, and whatever it throws is turned into one "No
 * Student found" message.
 */
#include "data/database/student_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "platform/errors/nested_failure.h"
#include "platform/errors/state_error.h"

namespace {

constexpr std::string_view Table = "students";

StudentModel findStudent(SqliteDatabase &database, std::int64_t userId)
{
    const auto rows =
        database.query(Table, {.where = "user_id = ? AND deleted_at IS NULL", .arguments = {userId}, .limit = 1});
    // The StateError becomes the cause in getStudentByUserId's message, so a missing student and a
    // failed query reach the caller as the same exception type.
    if (rows.empty())
        throw StateError::noElement();
    return StudentModel::fromJson(SqlRowFields(rows.front()));
}

std::string notFound(std::int64_t userId, const std::exception &cause)
{
    return "No Student found for user_id " + std::to_string(userId) + ": " + textFormOf(cause);
}

} // namespace

StudentDao &StudentDao::instance()
{
    static StudentDao _instance;
    return _instance;
}

void StudentDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<StudentModel>(Table).create(database);
}

StreamedWriteRules StudentDao::streamedRules()
{
    return replacingRules<StudentModel>(Table, "Failed to insert Students: ");
}

QCoro::Task<std::size_t> StudentDao::insertStudents(const std::vector<StudentModel> &records)
{
    // The records stay with the caller, unchanged while it awaits this.
    auto statements = DatabaseHelper::instance().run([records = &records](SqliteDatabase &database) {
        // The catch sits inside the lambda so that only a failing write gets the prefix; an
        // exception raised before the lambda runs passes through the co_await unchanged.
        try {
            return insertAll(database, Table, *records, ConflictPolicy::Replace);
        } catch (const std::exception &error) {
            throwWithCause(error, "Failed to insert Students: ");
        }
    });
    const std::size_t stored = co_await statements;
    co_return stored;
}

QCoro::Task<StudentModel> StudentDao::getStudentByUserId(std::int64_t userId)
{
    try {
        auto statements = DatabaseHelper::instance().run(
            [userId](SqliteDatabase &database) { return findStudent(database, userId); });
        StudentModel student = co_await statements;
        co_return student;
    } catch (const std::exception &error) {
        throw AppException(notFound(userId, error));
    }
}
