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

    // Appends the audit fields, in key and column order, to a record's field list.
    template <typename R>
    static void appendFields(std::vector<RecordField<R>> &fields)
    {
        using F = RecordField<R>;
        fields.push_back(F::intMayBeAbsent("created_by", &R::createdBy));
        fields.push_back(F::text("created_at", &R::createdAt));
        fields.push_back(F::intMayBeAbsent("updated_by", &R::updatedBy));
        fields.push_back(F::text("updated_at", &R::updatedAt));
        fields.push_back(F::intMayBeAbsent("deleted_by", &R::deletedBy));
        fields.push_back(F::text("deleted_at", &R::deletedAt));
    }
};
