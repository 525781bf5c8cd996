/*
 * Pairs an account's keys with its members; the attached student is left out and so gets no key or
 * column.
 */
#include "data/models/user_model.h"

const RecordDescription<UserModel> &UserModel::recordDescription()
{
    static const RecordDescription<UserModel> description = [] {
        using F = RecordField<UserModel>;
        // An is_active that is present but unparsable raises FormatError, so it cannot pass for a
        // missing flag.
        std::vector<F> fields{
            F::intRequired("id", &UserModel::id),
            F::text("user_code", &UserModel::userCode),
            F::text("username", &UserModel::username),
            F::text("password", &UserModel::password),
            F::text("email_address", &UserModel::emailAddress),
            F::intRequiredWhenPresent("is_active", &UserModel::isActive),
        };
        AuditColumns::appendFields(fields);
        return RecordDescription<UserModel>(std::move(fields));
    }();
    return description;
}
