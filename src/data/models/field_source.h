#pragma once

#include "data/models/field_value.h"

#include <span>
#include <string_view>

// A string-keyed map that records are built from: a server's JSON object or a
// database row.
class FieldSource {
public:
    virtual ~FieldSource() = default;

    // Sets values[i] to the map's value for keys[i]; keys the map lacks stay Missing.
    virtual void collect(std::span<const std::string_view> keys, std::span<FieldValue> values) const = 0;

protected:
    // Index of key in keys, searching from the position after the previous hit
    // first: maps mostly list their keys in the records' order.
    static std::size_t indexOf(std::span<const std::string_view> keys, std::string_view key, std::size_t &cursor)
    {
        const std::size_t count = keys.size();
        for (std::size_t index = cursor; index < count; ++index) {
            if (keys[index] == key) {
                cursor = index + 1;
                return index;
            }
        }
        for (std::size_t index = 0; index < cursor && index < count; ++index) {
            if (keys[index] == key) {
                cursor = index + 1;
                return index;
            }
        }
        return count;
    }
};
