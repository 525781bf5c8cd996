#include "data/models/class_list_model.h"

const RecordDescription<ClassListModel> &ClassListModel::recordDescription()
{
    static const RecordDescription<ClassListModel> description = [] {
        using F = RecordField<ClassListModel>;
        std::vector<F> fields{
            F::optionalInteger("id", FieldKind::IntMayBeAbsent, &ClassListModel::id),
            F::string("name", &ClassListModel::name),
            F::string("code", &ClassListModel::code),
            F::optionalInteger("school_year_id", FieldKind::IntMayBeAbsent, &ClassListModel::schoolYearId),
            F::optionalInteger("school_period_id", FieldKind::IntMayBeAbsent, &ClassListModel::schoolPeriodId),
            F::optionalInteger("teacher_employee_id", FieldKind::IntMayBeAbsent, &ClassListModel::teacherEmployeeId),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<ClassListModel>(std::move(fields));
    }();
    return description;
}
