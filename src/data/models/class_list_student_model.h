#pragma once

#include "data/models/attached_record.h"
#include "data/models/audit_columns.h"
#include "data/models/class_list_model.h"
#include "data/models/record.h"

#include <QCoro/QCoroTask>

// One enrolment of a student in a class (table class_list_students).
struct ClassListStudentModel final : Record<ClassListStudentModel>, AuditColumns {
    std::optional<std::int64_t> id;
    std::optional<std::int64_t> classListId;
    std::optional<std::int64_t> studentId;

    AttachedRecord<ClassListModel> classList; // attached by withClass()

    static const RecordDescription<ClassListStudentModel> &recordDescription();

    // Attaches the enrolment's class (an empty one when it is not stored).
    // Fails with NullValueError when classListId is absent.
    QCoro::Task<> withClass();
};
