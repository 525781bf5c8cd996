#pragma once

#include "data/models/attached_record.h"
#include "data/models/audit_columns.h"
#include "data/models/record.h"
#include "data/models/student_model.h"

// One account (table users).
struct UserModel final : Record<UserModel>, AuditColumns {
    std::int64_t id = 0;
    std::optional<std::string> userCode;
    std::optional<std::string> username;
    std::optional<std::string> password; // the bcrypt hash sign-in checks against
    std::optional<std::string> emailAddress;
    std::optional<std::int64_t> isActive;

    AttachedRecord<StudentModel> student; // attached at sign-in

    static const RecordDescription<UserModel> &recordDescription();
};
