#pragma once

#include "data/models/audit_columns.h"
#include "data/models/record.h"

// One class (table class_list). A record with every field absent stands for a
// class that was not found.
struct ClassListModel final : Record<ClassListModel>, AuditColumns {
    std::optional<std::int64_t> id;
    std::optional<std::string> name;
    std::optional<std::string> code;
    std::optional<std::int64_t> schoolYearId;
    std::optional<std::int64_t> schoolPeriodId;
    std::optional<std::int64_t> teacherEmployeeId;

    static const RecordDescription<ClassListModel> &recordDescription();
};
