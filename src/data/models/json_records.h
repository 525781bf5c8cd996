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

// Calls onObject for each element of a top-level array, in order.
void forEachObject(std::string_view json, const std::function<void(const FieldSource &)> &onObject);

// Calls onObject once for a top-level object.
void readObject(std::string_view json, const std::function<void(const FieldSource &)> &onObject);

template <typename R>
std::vector<R> parseList(std::string_view json)
{
    std::vector<R> records;
    forEachObject(json, [&records](const FieldSource &object) { records.push_back(R::fromJson(object)); });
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
