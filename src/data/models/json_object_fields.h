#pragma once

#include "data/models/field_source.h"

#include <simdjson.h>

#include <span>
#include <string_view>

// One object of a parsed JSON document, as the records read their fields
// from it. Lives as long as the document (or the parser) that holds it.
class JsonObjectFields final : public FieldSource {
public:
    explicit JsonObjectFields(simdjson::dom::object object) : m_object(object) {}

    void collect(std::span<const std::string_view> keys, std::span<FieldValue> values) const override;

private:
    simdjson::dom::object m_object;
};
