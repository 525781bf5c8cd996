#include "data/models/student_model.h"

const RecordDescription<StudentModel> &StudentModel::recordDescription()
{
    static const RecordDescription<StudentModel> description = [] {
        using F = RecordField<StudentModel>;
        std::vector<F> fields{
            F::intRequired("id", &StudentModel::id),         F::intRequired("user_id", &StudentModel::userId),
            F::text("prefix", &StudentModel::prefix),        F::text("suffix", &StudentModel::suffix),
            F::text("first_name", &StudentModel::firstName), F::text("middle_name", &StudentModel::middleName),
            F::text("last_name", &StudentModel::lastName),   F::text("user_code", &StudentModel::userCode),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<StudentModel>(std::move(fields));
    }();
    return description;
}
