#pragma once

#include "data/models/field_source.h"
#include "data/models/field_value.h"
#include "data/models/record_description.h"
#include "platform/sqlite/sql_value.h"
#include "platform/sqlite/sqlite_statement.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

// The conversions every record shares, driven by the record's field list:
// build from a map, turn into an ordered JSON object, values for an insert.
namespace RecordCodec {

// A whole integer: optional sign, decimal digits, surrounding white space ignored.
std::optional<std::int64_t> parseInteger(std::string_view text);

// The value read as an integer by its text form; nullopt when that does not parse.
std::optional<std::int64_t> integerOf(const FieldValue &value);

// Converts one value by kind; throws FormatError. convertInteger takes the
// common case, a JSON integer, without any checks.
std::optional<std::int64_t> convertOtherInteger(std::string_view key, FieldKind kind, const FieldValue &value);
inline std::optional<std::int64_t> convertInteger(std::string_view key, FieldKind kind, const FieldValue &value)
{
    if (value.kind == FieldValue::Kind::Integer)
        return value.integer;
    return convertOtherInteger(key, kind, value);
}

// Sets a text field from one value; throws TypeError for a value that is not a text.
void assignText(std::optional<std::string> &field, std::string_view key, const FieldValue &value);

// Sets every field of a default-made record from the map.
template <typename R>
void fill(R &record, const FieldSource &source)
{
    const RecordDescription<R> &description = R::recordDescription();
    // A slot per key of the record, each Missing until collected. Only those
    // slots are made: this runs for every row of a sync.
    alignas(FieldValue) std::byte storage[MaxRecordFields * sizeof(FieldValue)];
    const std::span values(std::launder(reinterpret_cast<FieldValue *>(storage)), description.keys.size());
    std::uninitialized_default_construct(values.begin(), values.end());
    source.collect(description.keys, values);

    for (std::size_t i = 0; i < description.fields.size(); ++i) {
        const RecordField<R> &field = description.fields[i];
        if (field.text) {
            assignText(record.*field.text, field.key, values[i]);
        } else {
            const auto integer = convertInteger(field.key, field.kind, values[i]);
            if (field.plainInt)
                record.*field.plainInt = integer.value_or(0);
            else
                record.*field.optionalInt = integer;
        }
    }
}

template <typename R>
R build(const FieldSource &source)
{
    R record;
    fill(record, source);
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
        SqlValue &value = values.emplace_back(); // NULL unless set below
        if (field.text) {
            if (const auto &text = record.*field.text)
                value.emplace<std::string>(*text);
        } else if (field.plainInt) {
            value.emplace<std::int64_t>(record.*field.plainInt);
        } else if (const auto &integer = record.*field.optionalInt) {
            value.emplace<std::int64_t>(*integer);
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
