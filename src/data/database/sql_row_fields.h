#pragma once

#include "data/models/field_source.h"
#include "platform/sqlite/sql_row.h"

// A database row read as a string-keyed map of its columns.
class SqlRowFields final : public FieldSource {
public:
    explicit SqlRowFields(const SqlRow &row) : m_row(row) {}

    void collect(std::span<const std::string_view> keys, std::span<FieldValue> values) const override;

private:
    const SqlRow &m_row;
};
