#pragma once

#include "data/models/record_field.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Records are built through a fixed-size array of field values on the stack.
constexpr std::size_t MaxRecordFields = 32;

// A record's one field list, in key (toJson) order, and what follows from it:
// its keys, the columns an insert writes and the table's column order.
template <typename R>
struct RecordDescription {
    explicit RecordDescription(std::vector<RecordField<R>> fieldList) : fields(std::move(fieldList))
    {
        if (fields.size() > MaxRecordFields)
            throw std::logic_error("a record has more than " + std::to_string(MaxRecordFields) + " fields");
        for (const auto &field : fields) {
            keys.push_back(field.key());
            if (field.isWritten())
                writtenColumns.push_back(field.key());
        }
        orderColumns();
    }

    std::vector<RecordField<R>> fields;
    std::vector<std::string_view> keys;
    // The columns an insert writes, in key order.
    std::vector<std::string_view> writtenColumns;
    // The fields (indices into fields) in the table's column order.
    std::vector<std::size_t> columnOrder;

private:
    void orderColumns()
    {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].columnAfter().empty())
                columnOrder.push_back(i);
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].columnAfter().empty())
                continue;
            const auto anchor = std::find_if(columnOrder.begin(), columnOrder.end(), [&](std::size_t other) {
                return fields[other].key() == fields[i].columnAfter();
            });
            if (anchor == columnOrder.end())
                throw std::logic_error("no column " + std::string(fields[i].columnAfter()) + " to place "
                                       + std::string(fields[i].key()) + " after");
            columnOrder.insert(anchor + 1, i);
        }
    }
};
