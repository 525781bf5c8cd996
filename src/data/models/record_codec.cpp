#include "data/models/record_codec.h"

#include "platform/errors/format_error.h"
#include "platform/errors/type_error.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace RecordCodec {
namespace {

// Unlike std::isspace, this does not depend on the locale and takes bytes above 127 as they come.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string describe(const FieldValue &value)
{
    switch (value.kind) {
    case FieldValue::Kind::Missing:
        return "missing";
    case FieldValue::Kind::Null:
        return "null";
    case FieldValue::Kind::Integer:
        return std::to_string(value.integer);
    case FieldValue::Kind::OtherNumber: {
        // to_chars writes the shortest digits that read back as the same double, at most 24
        // characters, so the buffer suffices. 5.0 comes out as "5" and gets its ".0" below, while
        // 1e+30 is left alone.
        std::array<char, 32> buffer{};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.real).ptr;
        std::string text(buffer.data(), end);
        if (std::isfinite(value.real) && text.find_first_of(".e") == std::string::npos)
            text += ".0"; // a fraction-typed number keeps its point
        return text;
    }
    case FieldValue::Kind::String:
        return "\"" + std::string(value.text) + "\"";
    case FieldValue::Kind::Boolean:
        return value.boolean ? "true" : "false";
    case FieldValue::Kind::Compound:
        return "a list or an object";
    }
    return {};
}

std::string kindName(const FieldValue &value)
{
    switch (value.kind) {
    case FieldValue::Kind::Integer:
    case FieldValue::Kind::OtherNumber:
        return "a number";
    case FieldValue::Kind::Boolean:
        return "a boolean";
    case FieldValue::Kind::Compound:
        return "a list or an object";
    // Only String gets here: both callers deal with Missing and Null first.
    default:
        return "a text";
    }
}

} // namespace

// " -12 " gives -12; a lone sign, a space between digits or a decimal point gives nullopt.
std::optional<std::int64_t> parseInteger(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum int64 fits too.
    std::int64_t result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Tested before the multiplication, since signed overflow is undefined. From
        // -922337203685477580, a digit 8 passes and gives exactly the minimum, while for 9 the
        // bound is -922337203685477579 and the text is refused.
        if (result < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
            return std::nullopt;
        result = result * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" without a minus sign
        // is refused.
        if (result == std::numeric_limits<std::int64_t>::min())
            return std::nullopt;
        result = -result;
    }
    return result;
}

std::optional<std::int64_t> integerOf(const FieldValue &value)
{
    switch (value.kind) {
    case FieldValue::Kind::Integer:
        return value.integer;
    case FieldValue::Kind::String:
        return parseInteger(value.text);
    default:
        // Fractions, booleans ("true"), lists and objects never read as whole numbers.
        return std::nullopt;
    }
}

std::optional<std::int64_t> convertOtherInteger(std::string_view key, FieldKind kind, const FieldValue &value)
{
    const bool absent = value.kind == FieldValue::Kind::Missing || value.kind == FieldValue::Kind::Null;
    if (absent && kind == FieldKind::IntRequired)
        throw FormatError("\"" + std::string(key) + "\" is required but " + describe(value), std::string(key),
                          "is required but " + describe(value));
    if (absent)
        return std::nullopt;

    const auto parsed = integerOf(value);
    // The text "7" reads as 7 for every kind. "abc" throws for the two kinds named here and gives
    // nullopt for the others, which fill turns into 0 in a plain integer member.
    if (!parsed && (kind == FieldKind::IntRequired || kind == FieldKind::IntRequiredWhenPresent))
        throw FormatError("Invalid integer for \"" + std::string(key) + "\": " + describe(value), std::string(key),
                          "must be a whole number, got " + kindName(value));
    return parsed;
}

void assignText(std::optional<std::string> &field, std::string_view key, const FieldValue &value)
{
    switch (value.kind) {
    case FieldValue::Kind::Missing:
    case FieldValue::Kind::Null:
        field.reset();
        return;
    case FieldValue::Kind::String:
        field.emplace(value.text); // straight into the record: no temporary text to move
        return;
    default:
        throw TypeError("\"" + std::string(key) + "\" must be a text, got " + kindName(value) + " (" + describe(value)
                            + ")",
                        std::string(key), "must be a text, got " + kindName(value));
    }
}

} // namespace RecordCodec
