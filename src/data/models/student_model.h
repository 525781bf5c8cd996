/*
 * Holds one student as a record: the two ids must be present, while the name parts and the code
 * are optional, so absent text stays distinct from empty text.
 */
#pragma once

#include "data/models/audit_columns.h"
#include "data/models/record.h"

// A student (table students), linked to its account by userId.
struct StudentModel final : Record<StudentModel>, AuditColumns {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::optional<std::string> prefix;
    std::optional<std::string> suffix;
    std::optional<std::string> firstName;
    std::optional<std::string> middleName;
    std::optional<std::string> lastName;
    std::optional<std::string> userCode;

    static const RecordDescription<StudentModel> &recordDescription();
};
