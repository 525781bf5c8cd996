/*
 * Stores enrolments and reads one student's list of them, each completed with its class. Writes
 * raise their failures to the caller, while the read turns a failed query or row into a ReadResult
 * inside the job. The read's statements, class lookups included, share that one job on the
 * database thread, so no other job's write falls between them.
 */
#include "data/database/class_list_students_dao.h"

#include "data/database/all_rows.h"
#include "data/database/bulk_insert.h"
#include "data/database/database_helper.h"
#include "data/database/record_attaching.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/errors/nested_failure.h"

namespace {

constexpr std::string_view Table = "class_list_students";

void loadEnrolment(SqliteDatabase &database, const SqlRow &row, ClassListStudentModel &enrolment)
{
    enrolment = ClassListStudentModel::fromJson(SqlRowFields(row));
    // Must come second: the assignment above replaces the whole record and would wipe a class
    // attached before it.
    withClass(database, enrolment);
}

} // namespace

ClassListStudentsDao &ClassListStudentsDao::instance()
{
    static ClassListStudentsDao _instance;
    return _instance;
}

void ClassListStudentsDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<ClassListStudentModel>(Table).create(database);
}

StreamedWriteRules ClassListStudentsDao::streamedRules()
{
    return replacingRules<ClassListStudentModel>(Table);
}

QCoro::Task<std::size_t>
ClassListStudentsDao::insertClassListStudents(const std::vector<ClassListStudentModel> &records)
{
    // The records stay with the caller, unchanged while it awaits this.
    auto statements = DatabaseHelper::instance().run([records = &records](SqliteDatabase &database) {
        return insertAll(database, Table, *records, ConflictPolicy::Replace);
    });
    const std::size_t stored = co_await statements;
    co_return stored;
}

QCoro::Task<ReadResult<std::vector<ClassListStudentModel>>>
ClassListStudentsDao::getStudentClassList(std::int64_t studentId)
{
    using Read = ReadResult<std::vector<ClassListStudentModel>>;
    auto statements = DatabaseHelper::instance().run([studentId](SqliteDatabase &database) -> Read {
        try {
            const auto rows = database.query(Table, {.where = "student_id = ? AND deleted_at IS NULL",
                                                     .arguments = {studentId},
                                                     .orderBy = "class_list_id ASC"});
            // A row that fails to load, or whose class does, fails the whole list: with five rows
            // and a bad third, the caller gets none of them.
            return {loadAllRows<ClassListStudentModel>(rows, [&database](const SqlRow &row,
                                                                         ClassListStudentModel &enrolment) {
                loadEnrolment(database, row, enrolment);
            })};
        } catch (const std::exception &) {
            return Read::failedWithCurrentException();
        }
    });
    Read read = co_await statements;
    // Printed after the await, so on the calling thread. A student without enrolments has a value,
    // the empty list, and prints nothing.
    if (!read.value)
        printToConsole(textFormOf(read.failure));
    co_return read;
}
