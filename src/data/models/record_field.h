#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a record field is built from a map's value (see RecordCodec).
enum class FieldKind : std::uint8_t {
    IntMayBeAbsent,         // missing, null or unparsable: absent
    IntRequiredWhenPresent, // missing or null: absent; unparsable: FormatError
    IntRequired,            // missing, null or unparsable: FormatError
    IntZeroWhenAbsent,      // missing, null or unparsable: 0
    TextMayBeAbsent,        // missing or null: absent; not a string: TypeError
};

// One field of record R: its key (the column and JSON name), its kind and the
// member that holds it. Each kind has its own factory taking the one member
// type that fits it, so a kind and its member cannot disagree.
template <typename R>
class RecordField final {
public:
    using OptionalInt = std::optional<std::int64_t> R::*;
    using PlainInt = std::int64_t R::*;
    using Text = std::optional<std::string> R::*;

    static RecordField intMayBeAbsent(std::string_view key, OptionalInt member)
    {
        return {key, FieldKind::IntMayBeAbsent, {.optionalInt = member}};
    }
    static RecordField intRequiredWhenPresent(std::string_view key, OptionalInt member)
    {
        return {key, FieldKind::IntRequiredWhenPresent, {.optionalInt = member}};
    }
    static RecordField intRequired(std::string_view key, PlainInt member)
    {
        return {key, FieldKind::IntRequired, {.plainInt = member}};
    }
    static RecordField intZeroWhenAbsent(std::string_view key, PlainInt member)
    {
        return {key, FieldKind::IntZeroWhenAbsent, {.plainInt = member}};
    }
    static RecordField text(std::string_view key, Text member)
    {
        return {key, FieldKind::TextMayBeAbsent, {.text = member}};
    }

    // A column of the table that inserts never write: the record carries what
    // the server sent, the local row keeps NULL.
    RecordField neverWritten() const
    {
        RecordField field = *this;
        field.m_written = false;
        return field;
    }

    // Where the table's column order differs from the key order: the column
    // stands right after the named one.
    RecordField columnAfter(std::string_view column) const
    {
        RecordField field = *this;
        field.m_columnAfter = column;
        return field;
    }

    std::string_view key() const { return m_key; }
    FieldKind kind() const { return m_kind; }
    bool isText() const { return m_kind == FieldKind::TextMayBeAbsent; }
    bool isWritten() const { return m_written; }
    std::string_view columnAfter() const { return m_columnAfter; }

    // Calls visit with the record's member, typed as this field's kind holds it
    // (const when the record is).
    template <typename Record, typename Visit>
    void visitMember(Record &record, Visit &&visit) const
    {
        switch (m_kind) {
        case FieldKind::TextMayBeAbsent:
            visit(record.*m_member.text);
            return;
        case FieldKind::IntRequired:
        case FieldKind::IntZeroWhenAbsent:
            visit(record.*m_member.plainInt);
            return;
        case FieldKind::IntMayBeAbsent:
        case FieldKind::IntRequiredWhenPresent:
            visit(record.*m_member.optionalInt);
            return;
        }
    }

private:
    // The kind says which one is set.
    union Member {
        OptionalInt optionalInt;
        PlainInt plainInt;
        Text text;
    };

    RecordField(std::string_view key, FieldKind kind, Member member) : m_key(key), m_kind(kind), m_member(member) {}

    std::string_view m_key;
    FieldKind m_kind;
    bool m_written = true;
    Member m_member;
    std::string_view m_columnAfter;
};
