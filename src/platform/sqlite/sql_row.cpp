/*
 * Finds a row's values by column name. The typed readers build on value() and convert nothing: an
 * integer cell read as text gives nothing.
 */
#include "platform/sqlite/sql_row.h"

const SqlValue *SqlRow::value(std::string_view column) const
{
    // Names and values pair up by position; if a name occurs twice, the first wins. The returned
    // pointer is into this row and lasts no longer than it.
    const auto &names = *m_columns;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == column)
            return &m_values[i];
    }
    return nullptr;
}

std::optional<std::int64_t> SqlRow::integer(std::string_view column) const
{
    const SqlValue *found = value(column);
    const auto *number = found ? std::get_if<std::int64_t>(found) : nullptr;
    return number ? std::optional<std::int64_t>(*number) : std::nullopt;
}

std::optional<std::string> SqlRow::text(std::string_view column) const
{
    const SqlValue *found = value(column);
    const auto *characters = found ? std::get_if<std::string>(found) : nullptr;
    return characters ? std::optional<std::string>(*characters) : std::nullopt;
}
