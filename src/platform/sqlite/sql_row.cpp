/*
 * Finds a value by scanning the column names; the first match wins.
 */
#include "platform/sqlite/sql_row.h"

const SqlValue *SqlRow::value(std::string_view column) const
{
    const auto &names = *m_columns;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == column)
            return &m_values[i];
    }
    return nullptr;
}
