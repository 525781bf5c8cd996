/*
 * Puts the wanted columns of a database row into the typed slots that models are built from. It
 * walks the row's columns, looks each one up among the keys and fills the slot at that key's
 * index. The row is held by reference and must outlive this object.
 */
#include "data/database/sql_row_fields.h"

#include <type_traits>

void SqlRowFields::collect(std::span<const std::string_view> keys, std::span<FieldValue> values) const
{
    const auto &columns = m_row.columns();
    const auto &row = m_row.values();
    std::size_t cursor = 0;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const std::size_t index = indexOf(keys, columns[column], cursor);
        // Not a wanted column. A key that no column matches keeps the value its caller passed in.
        if (index == keys.size())
            continue;
        FieldValue &value = values[index];
        // Keys {name, id} and a row with id 5 and name x give values[0] String x and values[1]
        // Integer 5. A double is OtherNumber even when it is whole, such as 3.0.
        std::visit(
            [&value](const auto &stored) {
                using T = std::decay_t<decltype(stored)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    value.kind = FieldValue::Kind::Null;
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    value.kind = FieldValue::Kind::Integer;
                    value.integer = stored;
                } else if constexpr (std::is_same_v<T, double>) {
                    value.kind = FieldValue::Kind::OtherNumber;
                    value.real = stored;
                } else {
                    value.kind = FieldValue::Kind::String;
                    value.text = stored;
                }
            },
            row[column]);
    }
}
