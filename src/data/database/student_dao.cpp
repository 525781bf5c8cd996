#include "data/database/student_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/table_schema.h"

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
    SqliteDatabase *database = co_await DatabaseHelper::instance().database();
    try {
        co_return insertAll(*database, Table, records, ConflictPolicy::Replace);
    } catch (const std::exception &error) {
        throw AppException("Failed to insert Students: " + textFormOf(error));
    }
}
