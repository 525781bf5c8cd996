#pragma once

#include "data/models/audit_columns.h"
#include "data/models/record.h"

// A student's placement in one school year (table student_credentials);
// stored by the sync and passed on only.
struct StudentCredentialModel final : Record<StudentCredentialModel>, AuditColumns {
    std::int64_t id = 0;
    std::optional<std::int64_t> studentId;
    std::optional<std::int64_t> schoolYearId;
    std::optional<std::int64_t> educationalLevelId;
    std::optional<std::int64_t> departmentId;
    std::optional<std::int64_t> courseId;
    std::optional<std::int64_t> yearLevelId;
    std::optional<std::int64_t> studentSectionId;
    std::optional<std::int64_t> isActive;

    static const RecordDescription<StudentCredentialModel> &recordDescription();
};
