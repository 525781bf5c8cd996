/*
 * Lists the stored fields of an enrolment, which RecordCodec walks both ways.
 */
#include "data/models/class_list_student_model.h"

const RecordDescription<ClassListStudentModel> &ClassListStudentModel::recordDescription()
{
    static const RecordDescription<ClassListStudentModel> description = [] {
        using F = RecordField<ClassListStudentModel>;
        // classList and examCount have no entry here, so filling a record leaves them at their
        // defaults and toJson omits them.
        std::vector<F> fields{
            F::intMayBeAbsent("id", &ClassListStudentModel::id),
            F::intMayBeAbsent("class_list_id", &ClassListStudentModel::classListId),
            F::intMayBeAbsent("student_id", &ClassListStudentModel::studentId),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<ClassListStudentModel>(std::move(fields));
    }();
    return description;
}
