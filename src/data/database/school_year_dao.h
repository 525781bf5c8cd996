#pragma once

#include "data/database/streamed_write_rules.h"
#include "data/models/school_year_model.h"

#include <QCoro/QCoroTask>

#include <vector>

class SqliteDatabase;

// Data access for table school_years.
class SchoolYearDao final {
public:
    static SchoolYearDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: how the server's list is written as it arrives, as the insert of
    // the whole list writes it.
    static StreamedWriteRules streamedRules();

    // Sync: writes the server's list, replacing stored rows with the same id.
    // Any failure is raised as an AppException whose message is the cause.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertSchoolYears(const std::vector<SchoolYearModel> &records);

private:
    SchoolYearDao() = default;
};
