/*
 * Pairs the keys of a student's placement with its members. Only id has to parse; a link to a
 * year, level, course or section that is missing, null or unparsable becomes absent without an
 * error.
 */
#include "data/models/student_credential_model.h"

const RecordDescription<StudentCredentialModel> &StudentCredentialModel::recordDescription()
{
    static const RecordDescription<StudentCredentialModel> description = [] {
        using F = RecordField<StudentCredentialModel>;
        using M = StudentCredentialModel;
        std::vector<F> fields{
            F::intRequired("id", &M::id),
            F::intMayBeAbsent("student_id", &M::studentId),
            F::intMayBeAbsent("school_year_id", &M::schoolYearId),
            F::intMayBeAbsent("educational_level_id", &M::educationalLevelId),
            F::intMayBeAbsent("department_id", &M::departmentId),
            F::intMayBeAbsent("course_id", &M::courseId),
            F::intMayBeAbsent("year_level_id", &M::yearLevelId),
            F::intMayBeAbsent("student_section_id", &M::studentSectionId),
            F::intMayBeAbsent("is_active", &M::isActive),
        };
        AuditColumns::appendFields(fields);
        // The constructor throws std::logic_error above 32 fields; the nine named here leave room
        // for 23 more.
        return RecordDescription<StudentCredentialModel>(std::move(fields));
    }();
    return description;
}
