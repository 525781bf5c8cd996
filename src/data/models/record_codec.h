#pragma once

#include "data/models/field_source.h"
#include "data/models/field_value.h"
#include "data/models/record_description.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The conversions every record shares, driven by the record's field list:
// build from a map and turn into an ordered JSON object.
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

// The member types a field can have, as the kinds hold them.
template <typename Member>
constexpr bool IsText = std::is_same_v<std::remove_cvref_t<Member>, std::optional<std::string>>;
template <typename Member>
constexpr bool IsPlainInt = std::is_same_v<std::remove_cvref_t<Member>, std::int64_t>;

// The one walk over a record's fields, in key order: visit(field, member) for
// each, with the member typed as its kind holds it (const when the record is).
template <typename R, typename Record, typename Visit>
void forEachField(Record &record, Visit &&visit)
{
    for (const RecordField<R> &field : R::recordDescription().fields)
        field.visitMember(record, [&visit, &field](auto &member) { visit(field, member); });
}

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

    const FieldValue *value = values.data();
    forEachField<R>(record, [&value](const RecordField<R> &field, auto &member) {
        if constexpr (IsText<decltype(member)>)
            assignText(member, field.key(), *value);
        else if constexpr (IsPlainInt<decltype(member)>)
            member = convertInteger(field.key(), field.kind(), *value).value_or(0);
        else
            member = convertInteger(field.key(), field.kind(), *value);
        ++value;
    });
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
    forEachField<R>(record, [&object](const RecordField<R> &field, const auto &member) {
        auto &slot = object[std::string(field.key())]; // null unless set below
        if constexpr (IsPlainInt<decltype(member)>)
            slot = member;
        else if (member)
            slot = *member;
    });
    return object;
}

} // namespace RecordCodec
