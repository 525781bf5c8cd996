#include "data/database/school_period_dao.h"

#include "data/database/bulk_insert.h"
#include "data/database/database_helper.h"
#include "data/database/table_schema.h"
#include "platform/errors/app_exception.h"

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
    TableSchema{Table, TableSchema::withAuditColumns({
                           {"id", "INTEGER PRIMARY KEY"},
                           {"code", "TEXT"},
                           {"name", "TEXT"},
                           {"is_active", "INTEGER"},
                       })}
        .create(database);
}

QCoro::Task<std::size_t> SchoolPeriodDao::insertSchoolPeriods(const std::vector<SchoolPeriodModel> &records)
{
    try {
        SqliteDatabase *database = co_await DatabaseHelper::instance().database();
        co_return insertAll(*database, Table, records, ConflictPolicy::Replace);
    } catch (const std::exception &error) {
        throw AppException(textFormOf(error));
    }
}
