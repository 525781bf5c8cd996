#pragma once

#include "data/models/school_year_model.h"

#include <QCoro/QCoroTask>

#include <vector>

class SqliteDatabase;

// Data access for table school_years.
class SchoolYearDao final {
public:
    static SchoolYearDao &instance();

    static void createTable(SqliteDatabase &database);

    // Sync: writes the server's list, replacing stored rows with the same id.
    // Any failure is raised as an AppException whose message is the cause.
    // Yields the rows the table gained or changed.
    QCoro::Task<std::size_t> insertSchoolYears(const std::vector<SchoolYearModel> &records);

private:
    SchoolYearDao() = default;
};
