#pragma once

#include "data/models/field_source.h"
#include "data/models/field_value.h"
#include "data/models/record_description.h"
#include "platform/sqlite/sql_value.h"
#include "platform/sqlite/sqlite_statement.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The conversions every record shares, driven by the record's field list:
// build from a map, turn into an ordered JSON object, values for an insert.
namespace RecordCodec {

constexpr std::size_t MaxFields = 32;

// A whole integer: optional sign, decimal digits, surrounding white space ignored.
std::optional<std::int64_t> parseInteger(std::string_view text);

// The value read as an integer by its text form; nullopt when that does not parse.
std::optional<std::int64_t> integerOf(const FieldValue &value);

// Converts one value by kind; throws FormatError or TypeError.
std::optional<std::int64_t> convertInteger(std::string_view key, FieldKind kind, const FieldValue &value);
std::optional<std::string> convertText(std::string_view key, const FieldValue &value);

template <typename R>
R build(const FieldSource &source)
{
    const RecordDescription<R> &description = R::recordDescription();
    std::array<FieldValue, MaxFields> values{};
    source.collect(description.keys, std::span(values.data(), description.keys.size()));

    R record;
    for (std::size_t i = 0; i < description.fields.size(); ++i) {
        const RecordField<R> &field = description.fields[i];
        if (field.text) {
            record.*field.text = convertText(field.key, values[i]);
        } else {
            const auto integer = convertInteger(field.key, field.kind, values[i]);
            if (field.plainInt)
                record.*field.plainInt = integer.value_or(0);
            else
                record.*field.optionalInt = integer;
        }
    }
    return record;
}

template <typename R>
nlohmann::ordered_json toJson(const R &record)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const RecordField<R> &field : R::recordDescription().fields) {
        auto &slot = object[std::string(field.key)];
        if (field.text) {
            if (const auto &text = record.*field.text)
                slot = *text;
        } else if (field.plainInt) {
            slot = record.*field.plainInt;
        } else if (const auto &integer = record.*field.optionalInt) {
            slot = *integer;
        }
    }
    return object;
}

// The values of the stored fields, in the order of recordDescription().storedColumns.
template <typename R>
std::vector<SqlValue> storedValues(const R &record)
{
    std::vector<SqlValue> values;
    values.reserve(R::recordDescription().storedColumns.size());
    for (const RecordField<R> &field : R::recordDescription().fields) {
        if (!field.stored)
            continue;
        if (field.text) {
            const auto &text = record.*field.text;
            values.push_back(text ? SqlValue(*text) : SqlValue());
        } else if (field.plainInt) {
            values.push_back(SqlValue(record.*field.plainInt));
        } else {
            const auto &integer = record.*field.optionalInt;
            values.push_back(integer ? SqlValue(*integer) : SqlValue());
        }
    }
    return values;
}

// Binds the stored fields to parameters 1..n, in the order of storedColumns.
// Texts are bound without a copy: the record must outlive the statement's run.
template <typename R>
void bindStored(const R &record, SqliteStatement &statement)
{
    int position = 0;
    for (const RecordField<R> &field : R::recordDescription().fields) {
        if (!field.stored)
            continue;
        ++position;
        if (field.text) {
            const auto &text = record.*field.text;
            text ? statement.bindText(position, *text) : statement.bindNull(position);
        } else if (field.plainInt) {
            statement.bindInteger(position, record.*field.plainInt);
        } else {
            const auto &integer = record.*field.optionalInt;
            integer ? statement.bindInteger(position, *integer) : statement.bindNull(position);
        }
    }
}

} // namespace RecordCodec
