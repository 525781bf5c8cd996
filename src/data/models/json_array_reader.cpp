/*
 * Cuts a JSON array into pieces while its text arrives. A byte scanner tracks strings, escapes and
 * nesting just closely enough to find the commas between elements; simdjson then parses each piece
 * and judges its grammar. The scanner's state lives in members, so a split anywhere in the text,
 * even after a backslash, changes nothing. Elements of earlier pieces have already reached the
 * listeners when later text turns out malformed. Text goes in through append, in order, and finish
 * comes last.
 */
#include "data/models/json_array_reader.h"

#include "data/models/json_object_fields.h"
#include "data/models/json_records.h"
#include "platform/errors/json_error.h"

#include <simdjson.h>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

JsonArrayReader::JsonArrayReader(ObjectListener onObject, std::function<void()> onOtherElement,
                                 std::function<void()> onPieceRead, std::size_t pieceBytes)
    : m_onObject(std::move(onObject)),
      m_onOtherElement(std::move(onOtherElement)),
      m_onPieceRead(std::move(onPieceRead)),
      m_pieceBytes(pieceBytes),
      m_parser(std::make_unique<simdjson::dom::parser>())
{
}

// Defined here, where simdjson's parser is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
JsonArrayReader::~JsonArrayReader() = default;

void JsonArrayReader::append(std::string_view text)
{
    switch (m_place) {
    case Place::BeforeArray: {
        std::size_t start = 0;
        while (start < text.size() && isBlank(text[start]))
            ++start;
        // Leading blanks are dropped and the place is unchanged, so the array may begin in a later
        // append.
        if (start == text.size())
            return;
        // Not an array: kept whole (the body limit bounds it), for the whole
        // text's reader to say what it is.
        m_place = text[start] == '[' ? Place::InArray : Place::NotAnArray;
        m_text.assign(text.substr(start));
        // Scanning starts past the opening bracket, so depth 0 means between the array's own
        // elements.
        m_scanned = m_place == Place::InArray ? 1 : 0;
        if (m_place == Place::InArray)
            scan();
        return;
    }
    case Place::InArray:
        m_text.append(text);
        scan();
        return;
    case Place::AfterArray:
        for (const char c : text) {
            if (!isBlank(c))
                failMalformed();
        }
        return;
    case Place::NotAnArray:
        m_text.append(text);
        return;
    }
}

void JsonArrayReader::finish()
{
    switch (m_place) {
    case Place::AfterArray:
        return;
    case Place::BeforeArray:
    case Place::NotAnArray:
        // Raises what the whole text's reader raises for it.
        JsonRecords::forEachElement(std::move(m_text), m_onObject, m_onOtherElement, {});
        return;
    case Place::InArray: {
        // Cut short: the reader's own word for the unclosed array.
        simdjson::dom::element root;
        // The parser's own error is preferred; the fixed one covers a parse that reports none, so
        // this case always throws.
        const auto error = m_parser->parse(m_text).get(root);
        throw JsonError(std::string("Invalid JSON: ")
                        + simdjson::error_message(error ? error : simdjson::INCOMPLETE_ARRAY_OR_OBJECT));
    }
    }
}

void JsonArrayReader::failMalformed() const
{
    throw JsonError(std::string("Invalid JSON: ") + simdjson::error_message(simdjson::TAPE_ERROR));
}

void JsonArrayReader::scan()
{
    std::size_t at = m_scanned;
    while (m_place == Place::InArray && at < m_text.size()) {
        if (m_escaped) {
            m_escaped = false;
            ++at;
            continue;
        }
        if (m_inString) {
            const char *data = m_text.data();
            const std::size_t size = m_text.size();
            while (at < size && data[at] != '"' && data[at] != '\\')
                ++at;
            // The string goes on in the next append; m_inString stays set and scanning resumes
            // from here.
            if (at == size)
                break;
            if (data[at] == '\\')
                m_escaped = true;
            else
                m_inString = false;
            ++at;
            continue;
        }
        skipOutside(at);
    }
    m_scanned = at;
}

// One byte outside a string; a comma or bracket between elements may read a piece.
void JsonArrayReader::skipOutside(std::size_t &at)
{
    const char c = m_text[at];
    switch (c) {
    case '"':
        m_inString = true;
        m_valueSinceComma = true;
        break;
    case '[':
    case '{':
        ++m_depth;
        m_valueSinceComma = true;
        break;
    case ']':
    case '}':
        // Bracket kinds are not matched here: "[{]]" passes the scan, and the parser rejects it
        // when the piece is read.
        if (m_depth > 0) {
            --m_depth;
            break;
        }
        // At depth 0 only "]" may close. "[]" has had no comma and passes, while "[1,]" has a
        // comma with no value after it and fails.
        if (c != ']' || (m_anyComma && !m_valueSinceComma))
            failMalformed();
        readPiece(at);
        m_place = Place::AfterArray;
        {
            // The rest is copied out before the buffer is released, then sent through append,
            // which now accepts only blanks.
            const std::string rest = m_text.substr(at + 1);
            std::string().swap(m_text);
            append(rest);
        }
        return;
    case ',':
        if (m_depth > 0)
            break;
        // Catches "[,1]" and "[1,,2]" at the comma itself, as a cut there could hide the empty
        // place from the parser.
        if (!m_valueSinceComma)
            failMalformed();
        m_valueSinceComma = false;
        m_anyComma = true;
        // With pieceBytes 4, "[1,22,3" is cut at the comma at index 5: "[1,22]" is parsed, the
        // erase leaves "[3", and scanning resumes at index 1.
        if (at >= m_pieceBytes) {
            m_text[at] = ']';
            readPiece(at);
            // "[" and what follows the comma stay.
            m_text.erase(1, at);
            at = 1;
            return;
        }
        break;
    default:
        if (!isBlank(c))
            m_valueSinceComma = true;
        break;
    }
    ++at;
}

void JsonArrayReader::readPiece(std::size_t end)
{
    const std::size_t length = end + 1;
    // Parsed where it lies: the parser reads a little past the end of what it parses.
    if (m_text.capacity() < length + simdjson::SIMDJSON_PADDING)
        m_text.reserve(length + simdjson::SIMDJSON_PADDING);
    simdjson::dom::element root;
    const auto error = m_parser->parse(m_text.data(), length, false).get(root);
    if (error)
        throw JsonError(std::string("Invalid JSON: ") + simdjson::error_message(error));
    simdjson::dom::array array;
    if (root.get_array().get(array))
        failMalformed();
    // The objects and their text views belong to the parser and hold only until its next parse, so
    // a listener must copy what it keeps.
    for (const auto element : array) {
        simdjson::dom::object object;
        if (element.get_object().get(object))
            m_onOtherElement();
        else
            m_onObject(JsonObjectFields(object));
    }
    if (m_onPieceRead)
        m_onPieceRead();
}
