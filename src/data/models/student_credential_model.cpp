#include "data/models/student_credential_model.h"

const RecordDescription<StudentCredentialModel> &StudentCredentialModel::recordDescription()
{
    static const RecordDescription<StudentCredentialModel> description = [] {
        using F = RecordField<StudentCredentialModel>;
        using M = StudentCredentialModel;
        constexpr auto MayBeAbsent = FieldKind::IntMayBeAbsent;
        std::vector<F> fields{
            F::integer("id", FieldKind::IntRequired, &M::id),
            F::optionalInteger("student_id", MayBeAbsent, &M::studentId),
            F::optionalInteger("school_year_id", MayBeAbsent, &M::schoolYearId),
            F::optionalInteger("educational_level_id", MayBeAbsent, &M::educationalLevelId),
            F::optionalInteger("department_id", MayBeAbsent, &M::departmentId),
            F::optionalInteger("course_id", MayBeAbsent, &M::courseId),
            F::optionalInteger("year_level_id", MayBeAbsent, &M::yearLevelId),
            F::optionalInteger("student_section_id", MayBeAbsent, &M::studentSectionId),
            F::optionalInteger("is_active", MayBeAbsent, &M::isActive),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<StudentCredentialModel>(std::move(fields));
    }();
    return description;
}
