/*
 * Creates the school_years table from its model and offers two ways to fill it, a bulk insert of a
 * complete list and rules for a streamed write, both replacing rows already stored.
 */
#include "data/database/school_year_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/table_schema.h"

namespace {
constexpr std::string_view Table = "school_years";
}

SchoolYearDao &SchoolYearDao::instance()
{
    static SchoolYearDao _instance;
    return _instance;
}

void SchoolYearDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<SchoolYearModel>(Table).create(database);
}

StreamedWriteRules SchoolYearDao::streamedRules()
{
    return replacingRules<SchoolYearModel>(Table);
}

QCoro::Task<std::size_t> SchoolYearDao::insertSchoolYears(const std::vector<SchoolYearModel> &records)
{
    return insertAllRaisingCause(Table, records, ConflictPolicy::Replace);
}
