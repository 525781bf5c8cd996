/*
 * Describes how a class maps between its record and a string-keyed map, one entry per key.
 * RecordCodec walks these entries to fill a record or write it out as JSON.
 */
#include "data/models/class_list_model.h"

const RecordDescription<ClassListModel> &ClassListModel::recordDescription()
{
    // Built on the first call and shared by every later one, so the returned reference stays
    // valid.
    static const RecordDescription<ClassListModel> description = [] {
        using F = RecordField<ClassListModel>;
        std::vector<F> fields{
            F::intMayBeAbsent("id", &ClassListModel::id),
            F::text("name", &ClassListModel::name),
            F::text("code", &ClassListModel::code),
            F::intMayBeAbsent("school_year_id", &ClassListModel::schoolYearId),
            F::intMayBeAbsent("school_period_id", &ClassListModel::schoolPeriodId),
            F::intMayBeAbsent("teacher_employee_id", &ClassListModel::teacherEmployeeId),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<ClassListModel>(std::move(fields));
    }();
    return description;
}
