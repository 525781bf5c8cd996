/*
 * Creates the student_credentials table from its model and offers two ways to fill it:
 * insertStudentCredentials takes a complete list at once, and streamedRules describes the same
 * replacing write for records that arrive in batches.
 */
#include "data/database/student_credential_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/table_schema.h"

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
    TableSchema::of<StudentCredentialModel>(Table).create(database);
}

StreamedWriteRules StudentCredentialDao::streamedRules()
{
    return replacingRules<StudentCredentialModel>(Table);
}

QCoro::Task<std::size_t>
StudentCredentialDao::insertStudentCredentials(const std::vector<StudentCredentialModel> &records)
{
    return insertAllRaisingCause(Table, records, ConflictPolicy::Replace);
}
