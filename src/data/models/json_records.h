#pragma once

#include "data/models/field_source.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads server JSON into records. The text must be UTF-8; errors of the JSON
// reader (not JSON, top level not an array, an element not an object) are
// raised as JsonError, record conversion errors as the record raises them.
namespace JsonRecords {

// Calls onObject for each element of a top-level array, in order; onCount,
// when given, first learns the array's length.
void forEachObject(std::string_view json, const std::function<void(const FieldSource &)> &onObject,
                   const std::function<void(std::size_t)> &onCount = {});

// Calls onObject once for a top-level object.
void readObject(std::string_view json, const std::function<void(const FieldSource &)> &onObject);

template <typename R>
std::vector<R> parseList(std::string_view json)
{
    std::vector<R> records;
    // Records are large; growing the list step by step would move every one of them many times.
    forEachObject(
        json, [&records](const FieldSource &object) { records.push_back(R::fromJson(object)); },
        [&records](std::size_t count) { records.reserve(count); });
    return records;
}

template <typename R>
R parseObject(std::string_view json)
{
    std::optional<R> record;
    readObject(json, [&record](const FieldSource &object) { record = R::fromJson(object); });
    return std::move(*record);
}

} // namespace JsonRecords
