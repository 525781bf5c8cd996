#include "data/models/school_period_model.h"

const RecordDescription<SchoolPeriodModel> &SchoolPeriodModel::recordDescription()
{
    static const RecordDescription<SchoolPeriodModel> description = [] {
        using F = RecordField<SchoolPeriodModel>;
        std::vector<F> fields{
            F::integer("id", FieldKind::IntRequired, &SchoolPeriodModel::id),
            F::string("code", &SchoolPeriodModel::code),
            F::string("name", &SchoolPeriodModel::name),
            F::optionalInteger("is_active", FieldKind::IntMayBeAbsent, &SchoolPeriodModel::isActive),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<SchoolPeriodModel>(std::move(fields));
    }();
    return description;
}
