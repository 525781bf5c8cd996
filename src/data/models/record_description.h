#pragma once

#include "data/models/record_field.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Records are built through a fixed-size array of field values on the stack.
constexpr std::size_t MaxRecordFields = 32;

// Everything derived from a record's one field list: its keys in toJson order
// and the columns an insert writes.
template <typename R>
struct RecordDescription {
    explicit RecordDescription(std::vector<RecordField<R>> fieldList) : fields(std::move(fieldList))
    {
        if (fields.size() > MaxRecordFields)
            throw std::logic_error("a record has more than " + std::to_string(MaxRecordFields) + " fields");
        for (const auto &field : fields) {
            keys.push_back(field.key);
            if (field.stored)
                storedColumns.push_back(field.key);
        }
    }

    std::vector<RecordField<R>> fields;
    std::vector<std::string_view> keys;
    std::vector<std::string_view> storedColumns;
};
