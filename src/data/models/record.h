#pragma once

#include "data/models/record_codec.h"

// Base of every record R: fromJson builds R from a string-keyed map (a server
// object or a database row), toJson turns it back, both by R::recordDescription().
template <typename R>
struct Record {
    static R fromJson(const FieldSource &map) { return RecordCodec::build<R>(map); }
    nlohmann::ordered_json toJson() const { return RecordCodec::toJson(static_cast<const R &>(*this)); }
};
