#include "data/models/user_model.h"

const RecordDescription<UserModel> &UserModel::recordDescription()
{
    static const RecordDescription<UserModel> description = [] {
        using F = RecordField<UserModel>;
        std::vector<F> fields{
            F::integer("id", FieldKind::IntRequired, &UserModel::id),
            F::string("user_code", &UserModel::userCode),
            F::string("username", &UserModel::username),
            F::string("password", &UserModel::password),
            F::string("email_address", &UserModel::emailAddress),
            F::optionalInteger("is_active", FieldKind::IntRequiredWhenPresent, &UserModel::isActive),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<UserModel>(std::move(fields));
    }();
    return description;
}
