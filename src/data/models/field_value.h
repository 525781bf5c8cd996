#pragma once

#include <cstdint>
#include <string_view>

// One value of a string-keyed map (a JSON object or a database row), seen as
// the records' conversions need it. Text views point into the map's storage.
struct FieldValue {
    enum class Kind {
        Missing,     // the map has no such key
        Null,
        Integer,     // a whole number that fits 64 bits
        OtherNumber, // a fraction, an exponent or a number too large for 64 bits
        String,
        Boolean,
        Compound,    // a list or an object
    };

    Kind kind = Kind::Missing;
    std::int64_t integer = 0;
    double real = 0;       // OtherNumber
    bool boolean = false;  // Boolean
    std::string_view text; // String
};
