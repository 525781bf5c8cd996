#pragma once

#include "data/models/audit_columns.h"
#include "data/models/record.h"

// A school year (table school_years); stored by the sync and passed on only.
struct SchoolYearModel final : Record<SchoolYearModel>, AuditColumns {
    std::int64_t id = 0;
    std::optional<std::string> code;
    std::optional<std::string> name;
    std::optional<std::int64_t> isActive;

    static const RecordDescription<SchoolYearModel> &recordDescription();
};
