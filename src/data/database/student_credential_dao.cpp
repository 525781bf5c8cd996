#include "data/database/student_credential_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/database_helper.h"
#include "data/database/table_schema.h"
#include "platform/errors/app_exception.h"

namespace {
constexpr std::string_view Table = "student_credentials";
}

StudentCredentialDao &StudentCredentialDao::instance()
{
    static StudentCredentialDao _instance;
    return _instance;
}

void StudentCredentialDao::createTable(SqliteDatabase &database)
{
    TableSchema{Table, TableSchema::withAuditColumns({
                           {"id", "INTEGER PRIMARY KEY"},
                           {"student_id", "INTEGER"},
                           {"school_year_id", "INTEGER"},
                           {"educational_level_id", "INTEGER"},
                           {"department_id", "INTEGER"},
                           {"course_id", "INTEGER"},
                           {"year_level_id", "INTEGER"},
                           {"student_section_id", "INTEGER"},
                           {"is_active", "INTEGER"},
                       })}
        .create(database);
}

QCoro::Task<std::size_t>
StudentCredentialDao::insertStudentCredentials(const std::vector<StudentCredentialModel> &records)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        co_return insertAll(*database, Table, records, ConflictPolicy::Replace);
    } catch (const std::exception &error) {
        throw AppException(textFormOf(error));
    }
}
