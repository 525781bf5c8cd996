#pragma once

#include "platform/sqlite/conflict_policy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Builds statement texts from names that come from our own code, never from
// outside input; values always go through bound parameters.
namespace SqlText {

std::string insert(std::string_view table, const std::vector<std::string_view> &columns, ConflictPolicy policy);
// INSERT INTO table (columns) VALUES (...) ON CONFLICT (key) DO UPDATE SET each
// of updated to the new value, only where one of them differs: a row written
// again unchanged is not counted as changed.
std::string upsert(std::string_view table, const std::vector<std::string_view> &columns, std::string_view key,
                   const std::vector<std::string_view> &updated);
std::string update(std::string_view table, const std::vector<std::string_view> &columns, std::string_view condition);
std::string select(std::string_view table, std::string_view condition, std::string_view orderBy,
                   std::optional<std::int64_t> limit);

} // namespace SqlText
