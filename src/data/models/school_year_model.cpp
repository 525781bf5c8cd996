#include "data/models/school_year_model.h"

const RecordDescription<SchoolYearModel> &SchoolYearModel::recordDescription()
{
    static const RecordDescription<SchoolYearModel> description = [] {
        using F = RecordField<SchoolYearModel>;
        std::vector<F> fields{
            F::integer("id", FieldKind::IntRequired, &SchoolYearModel::id),
            F::string("code", &SchoolYearModel::code),
            F::string("name", &SchoolYearModel::name),
            F::optionalInteger("is_active", FieldKind::IntMayBeAbsent, &SchoolYearModel::isActive),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<SchoolYearModel>(std::move(fields));
    }();
    return description;
}
