/*
 * Writes the synced enrolments and reads one student's enrolments together with their classes. A
 * read queries the rows once, then loadAllRows runs loadEnrolment for them concurrently, each
 * filling its own slot in the result.
 */
#include "data/database/class_list_students_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/concurrent_rows.h"
#include "data/database/database_helper.h"
#include "data/database/record_attaching.h"
#include "data/database/sql_row_fields.h"
#include "data/database/table_schema.h"
#include "platform/console.h"
#include "platform/errors/failure.h"

namespace {

constexpr std::string_view Table = "class_list_students";

// Holds references across a suspension, so row and slot must outlive the task; loadAllRows sizes
// its records beforehand and awaits the tasks before returning.
QCoro::Task<> loadEnrolment(const SqlRow &row, ClassListStudentModel &enrolment)
{
    enrolment = ClassListStudentModel::fromJson(SqlRowFields(row));
    co_await withClass(enrolment);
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

QCoro::Task<std::size_t>
ClassListStudentsDao::insertClassListStudents(const std::vector<ClassListStudentModel> &records)
{
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    co_return insertAll(*database, Table, records, ConflictPolicy::Replace);
}

QCoro::Task<ReadResult<std::vector<ClassListStudentModel>>>
ClassListStudentsDao::getStudentClassList(std::int64_t studentId)
{
    // Outside the try, so a connection failure is thrown and does not become a failed result.
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    try {
        // The order set here survives the concurrent loading, since records are placed by row
        // index and not by finishing time.
        const auto rows = database->query(Table, {.where = "student_id = ? AND deleted_at IS NULL",
                                                  .arguments = {studentId},
                                                  .orderBy = "class_list_id ASC"});
        // Awaited into a named local first: GCC 12 frees the value twice when
        // co_await sits inside a braced co_return.
        std::vector<ClassListStudentModel> enrolments =
            co_await loadAllRows<ClassListStudentModel>(rows, loadEnrolment);
        co_return {std::move(enrolments)};
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
        // One failure drops the whole list: if the second of three enrolments cannot be loaded,
        // the other two are not returned either. A student without enrolments is no failure and
        // gets an empty list.
        co_return ReadResult<std::vector<ClassListStudentModel>>::failed(textFormOf(error));
    }
}
