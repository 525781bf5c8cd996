#pragma once

#include "data/models/record_codec.h"
#include "platform/sqlite/sql_value.h"
#include "platform/sqlite/sqlite_statement.h"

#include <vector>

// A record's written fields as an insert's values, in the order of its
// description's writtenColumns (key order).
namespace RecordBinding {

// Binds the written fields to parameters 1..n. Texts are bound without a
// copy: the record must outlive the statement's run.
template <typename R>
void bindWritten(const R &record, SqliteStatement &statement)
{
    int position = 0;
    RecordCodec::forEachField<R>(record, [&](const RecordField<R> &field, const auto &member) {
        if (!field.isWritten())
            return;
        ++position;
        if constexpr (RecordCodec::IsPlainInt<decltype(member)>)
            statement.bindInteger(position, member);
        else if (!member)
            statement.bindNull(position);
        else if constexpr (RecordCodec::IsText<decltype(member)>)
            statement.bindText(position, *member);
        else
            statement.bindInteger(position, *member);
    });
}

// The written fields as values, for a batch.
template <typename R>
std::vector<SqlValue> writtenValues(const R &record)
{
    std::vector<SqlValue> values;
    values.reserve(R::recordDescription().writtenColumns.size());
    RecordCodec::forEachField<R>(record, [&values](const RecordField<R> &field, const auto &member) {
        if (!field.isWritten())
            return;
        SqlValue &value = values.emplace_back(); // NULL unless set below
        if constexpr (RecordCodec::IsPlainInt<decltype(member)>)
            value = member;
        else if (member)
            value = *member;
    });
    return values;
}

} // namespace RecordBinding
