#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a record field is built from a map's value (see RecordCodec).
enum class FieldKind {
    IntMayBeAbsent,         // missing, null or unparsable: absent
    IntRequired,            // missing, null or unparsable: FormatError
    IntZeroWhenAbsent,      // missing, null or unparsable: 0
    IntRequiredWhenPresent, // missing or null: absent; unparsable: FormatError
    TextMayBeAbsent,        // missing or null: absent; not a string: TypeError
};

// One field of record R: its key (the column and JSON name), its kind and the
// member that holds it. Exactly one of the member pointers is set.
template <typename R>
struct RecordField {
    std::string_view key;
    FieldKind kind;
    std::optional<std::int64_t> R::*optionalInt = nullptr;
    std::int64_t R::*plainInt = nullptr;
    std::optional<std::string> R::*text = nullptr;
    bool stored = true; // false: never written to the local table

    static RecordField optionalInteger(std::string_view key, FieldKind kind, std::optional<std::int64_t> R::*member)
    {
        return {key, kind, member, nullptr, nullptr};
    }
    static RecordField integer(std::string_view key, FieldKind kind, std::int64_t R::*member)
    {
        return {key, kind, nullptr, member, nullptr};
    }
    static RecordField string(std::string_view key, std::optional<std::string> R::*member, bool stored = true)
    {
        return {key, FieldKind::TextMayBeAbsent, nullptr, nullptr, member, stored};
    }
};
