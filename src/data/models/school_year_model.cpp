/*
 * Describes a school year by pairing keys with members. Of the fields named here only id is
 * mandatory: without a readable one the record fails with FormatError, while the others may stay
 * absent.
 */
#include "data/models/school_year_model.h"

const RecordDescription<SchoolYearModel> &SchoolYearModel::recordDescription()
{
    static const RecordDescription<SchoolYearModel> description = [] {
        using F = RecordField<SchoolYearModel>;
        std::vector<F> fields{
            F::intRequired("id", &SchoolYearModel::id),
            F::text("code", &SchoolYearModel::code),
            F::text("name", &SchoolYearModel::name),
            F::intMayBeAbsent("is_active", &SchoolYearModel::isActive),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<SchoolYearModel>(std::move(fields));
    }();
    return description;
}
