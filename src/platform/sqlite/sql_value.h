#pragma once

#include <cstdint>
#include <string>
#include <variant>

// One value bound to or read from SQLite: NULL, INTEGER, REAL or TEXT (UTF-8).
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
