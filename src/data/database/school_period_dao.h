#pragma once

#include "data/database/streamed_write_rules.h"
#include "data/models/school_period_model.h"

#include <QCoro/QCoroTask>

#include <vector>

class SqliteDatabase;

// Data access for table school_periods.
class SchoolPeriodDao final {
public:
    static SchoolPeriodDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: how the server's list is written as it arrives, as the insert of
    // the whole list writes it.
    static StreamedWriteRules streamedRules();

    // Sync: writes the server's list, replacing stored rows with the same id.
    // Any failure is raised as an AppException whose message is the cause.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertSchoolPeriods(const std::vector<SchoolPeriodModel> &records);

private:
    SchoolPeriodDao() = default;
};
