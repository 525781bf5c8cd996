#include "data/models/student_model.h"

const RecordDescription<StudentModel> &StudentModel::recordDescription()
{
    static const RecordDescription<StudentModel> description = [] {
        using F = RecordField<StudentModel>;
        std::vector<F> fields{
            F::integer("id", FieldKind::IntRequired, &StudentModel::id),
            F::integer("user_id", FieldKind::IntRequired, &StudentModel::userId),
            F::string("prefix", &StudentModel::prefix),
            F::string("suffix", &StudentModel::suffix),
            F::string("first_name", &StudentModel::firstName),
            F::string("middle_name", &StudentModel::middleName),
            F::string("last_name", &StudentModel::lastName),
            F::string("user_code", &StudentModel::userCode),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<StudentModel>(std::move(fields));
    }();
    return description;
}
