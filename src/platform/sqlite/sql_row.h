#pragma once

#include "platform/sqlite/sql_value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One result row: all its columns by name, in column order. Rows of one query
// share their column names.
class SqlRow final {
public:
    using Columns = std::shared_ptr<const std::vector<std::string>>;

    SqlRow(Columns columns, std::vector<SqlValue> values) : m_columns(std::move(columns)), m_values(std::move(values))
    {
    }

    const std::vector<std::string> &columns() const { return *m_columns; }
    const std::vector<SqlValue> &values() const { return m_values; }

    // The column's value, or nullptr when the row has no such column.
    const SqlValue *value(std::string_view column) const;
    // The column's value when it holds that kind; nothing when it is NULL,
    // of another kind, or not in the row.
    std::optional<std::int64_t> integer(std::string_view column) const;
    std::optional<std::string> text(std::string_view column) const;

private:
    Columns m_columns;
    std::vector<SqlValue> m_values;
};
