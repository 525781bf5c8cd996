/*
 * Turns a parsed JSON object into the typed values that records read. It walks the object's fields
 * once and looks each key up among those asked for.
 */
#include "data/models/json_object_fields.h"

namespace {

FieldValue fieldValueOf(simdjson::dom::element element)
{
    FieldValue value{};
    switch (element.type()) {
    case simdjson::dom::element_type::INT64:
        value.kind = FieldValue::Kind::Integer;
        value.integer = element.get_int64().value_unsafe();
        break;
    // simdjson gives this type only to whole numbers above the signed range, from
    // 9223372036854775808 up; as a double they may lose digits.
    case simdjson::dom::element_type::UINT64:
        value.kind = FieldValue::Kind::OtherNumber;
        value.real = static_cast<double>(element.get_uint64().value_unsafe());
        break;
    case simdjson::dom::element_type::DOUBLE:
        value.kind = FieldValue::Kind::OtherNumber;
        value.real = element.get_double().value_unsafe();
        break;
    case simdjson::dom::element_type::STRING:
        value.kind = FieldValue::Kind::String;
        // A view into the parsed document, not a copy.
        value.text = element.get_string().value_unsafe();
        break;
    case simdjson::dom::element_type::BOOL:
        value.kind = FieldValue::Kind::Boolean;
        value.boolean = element.get_bool().value_unsafe();
        break;
    case simdjson::dom::element_type::NULL_VALUE:
        value.kind = FieldValue::Kind::Null;
        break;
    case simdjson::dom::element_type::ARRAY:
    case simdjson::dom::element_type::OBJECT:
        value.kind = FieldValue::Kind::Compound;
        break;
    }
    return value;
}

} // namespace

void JsonObjectFields::collect(std::span<const std::string_view> keys, std::span<FieldValue> values) const
{
    // For keys id, name, code and an object ordered name, code, id, the first two hit going
    // forward and id is found by wrapping round.
    std::size_t cursor = 0;
    for (const auto field : m_object) {
        const std::size_t index = indexOf(keys, field.key, cursor);
        // An index equal to the key count means nobody asked for this key.
        if (index < keys.size())
            values[index] = fieldValueOf(field.value); // a repeated key: the last one wins
    }
}
