/*
 * Builds the description of a school period on the first call and returns the same object
 * afterwards.
 */
#include "data/models/school_period_model.h"

const RecordDescription<SchoolPeriodModel> &SchoolPeriodModel::recordDescription()
{
    static const RecordDescription<SchoolPeriodModel> description = [] {
        using F = RecordField<SchoolPeriodModel>;
        std::vector<F> fields{
            F::intRequired("id", &SchoolPeriodModel::id),
            F::text("code", &SchoolPeriodModel::code),
            F::text("name", &SchoolPeriodModel::name),
            F::intMayBeAbsent("is_active", &SchoolPeriodModel::isActive),
        };
        // Must run before the description is built, because its constructor derives keys and
        // column order from the list as it stands then.
        AuditColumns::appendFields(fields);
        return RecordDescription<SchoolPeriodModel>(std::move(fields));
    }();
    return description;
}
