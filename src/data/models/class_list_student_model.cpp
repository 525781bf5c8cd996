#include "data/models/class_list_student_model.h"

#include "data/database/class_list_dao.h"
#include "platform/errors/null_value_error.h"

const RecordDescription<ClassListStudentModel> &ClassListStudentModel::recordDescription()
{
    static const RecordDescription<ClassListStudentModel> description = [] {
        using F = RecordField<ClassListStudentModel>;
        std::vector<F> fields{
            F::optionalInteger("id", FieldKind::IntMayBeAbsent, &ClassListStudentModel::id),
            F::optionalInteger("class_list_id", FieldKind::IntMayBeAbsent, &ClassListStudentModel::classListId),
            F::optionalInteger("student_id", FieldKind::IntMayBeAbsent, &ClassListStudentModel::studentId),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<ClassListStudentModel>(std::move(fields));
    }();
    return description;
}

QCoro::Task<> ClassListStudentModel::withClass()
{
    if (!classListId)
        throw NullValueError("class_list_id of the enrolment");
    classList = co_await ClassListDao::instance().getClass(*classListId);
}
