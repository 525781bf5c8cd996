#pragma once

#include "data/models/record_field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The six audit columns that most tables end with. A row whose deletedAt is
// set counts as deleted.
struct AuditColumns {
    std::optional<std::int64_t> createdBy;
    std::optional<std::string> createdAt;
    std::optional<std::int64_t> updatedBy;
    std::optional<std::string> updatedAt;
    std::optional<std::int64_t> deletedBy;
    std::optional<std::string> deletedAt;

    // Appends the audit fields, in column order, to a record's field list.
    template <typename R>
    static void appendFields(std::vector<RecordField<R>> &fields)
    {
        using F = RecordField<R>;
        fields.push_back(F::optionalInteger("created_by", FieldKind::IntMayBeAbsent, &R::createdBy));
        fields.push_back(F::string("created_at", &R::createdAt));
        fields.push_back(F::optionalInteger("updated_by", FieldKind::IntMayBeAbsent, &R::updatedBy));
        fields.push_back(F::string("updated_at", &R::updatedAt));
        fields.push_back(F::optionalInteger("deleted_by", FieldKind::IntMayBeAbsent, &R::deletedBy));
        fields.push_back(F::string("deleted_at", &R::deletedAt));
    }
};
