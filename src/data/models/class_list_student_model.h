#pragma once

#include "data/models/attached_record.h"
#include "data/models/audit_columns.h"
#include "data/models/class_list_model.h"
#include "data/models/record.h"

// One enrolment of a student in a class (table class_list_students).
struct ClassListStudentModel final : Record<ClassListStudentModel>, AuditColumns {
    std::optional<std::int64_t> id;
    std::optional<std::int64_t> classListId;
    std::optional<std::int64_t> studentId;

    AttachedRecord<ClassListModel> classList; // attached by withClass (database layer)
    std::int64_t examCount = 0;               // the class's exams, counted by withClass; not a column

    static const RecordDescription<ClassListStudentModel> &recordDescription();
};
