/*
 * Creates the school_periods table from its model and offers two ways to fill it, a bulk insert of
 * a complete list and rules for a streamed write, both replacing rows that are already stored.
 */
#include "data/database/school_period_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/table_schema.h"

namespace {
constexpr std::string_view Table = "school_periods";
}

SchoolPeriodDao &SchoolPeriodDao::instance()
{
    static SchoolPeriodDao _instance;
    return _instance;
}

void SchoolPeriodDao::createTable(SqliteDatabase &database)
{
    TableSchema::of<SchoolPeriodModel>(Table).create(database);
}

StreamedWriteRules SchoolPeriodDao::streamedRules()
{
    return replacingRules<SchoolPeriodModel>(Table);
}

QCoro::Task<std::size_t> SchoolPeriodDao::insertSchoolPeriods(const std::vector<SchoolPeriodModel> &records)
{
    return insertAllRaisingCause(Table, records, ConflictPolicy::Replace);
}
