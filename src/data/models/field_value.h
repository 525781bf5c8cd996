#pragma once

#include <cstdint>
#include <string_view>

// One value of a string-keyed map (a JSON object or a database row), seen as
// the records' conversions need it. Text views point into the map's storage.
// Only the member that the kind names is meaningful; the others are left
// uninitialised, since records are built from arrays of these, one per row.
struct FieldValue {
    enum class Kind : std::uint8_t {
        Missing, // the map has no such key
        Null,
        Integer,     // a whole number that fits 64 bits
        OtherNumber, // a fraction, an exponent or a number too large for 64 bits
        String,
        Boolean,
        Compound, // a list or an object
    };

    Kind kind = Kind::Missing;
    bool boolean;          // Boolean
    std::int64_t integer;  // Integer
    double real;           // OtherNumber
    std::string_view text; // String
};
