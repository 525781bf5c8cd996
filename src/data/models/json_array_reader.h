#pragma once

#include "data/models/field_source.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace simdjson::dom {
class parser;
}

// Reads a JSON array of objects as its text arrives, without holding it
// whole: the text is cut at commas between elements into pieces of about
// PieceBytes, and each piece is parsed as it is complete. The elements come
// out in order, with the same outcome as JsonRecords::forEachElement on the
// whole text, wherever the text was split: an element that is not an
// object goes to onOtherElement, and text that is not JSON (cut short too)
// or not an array raises JsonError, at the latest from finish().
class JsonArrayReader final {
public:
    using ObjectListener = std::function<void(const FieldSource &)>;

    static constexpr std::size_t PieceBytes = 128 * 1024;

    // onPieceRead, when set, is told after the elements of each piece.
    // pieceBytes other than PieceBytes: for tests, to cut often.
    JsonArrayReader(ObjectListener onObject, std::function<void()> onOtherElement,
                    std::function<void()> onPieceRead = {}, std::size_t pieceBytes = PieceBytes);
    ~JsonArrayReader();
    JsonArrayReader(const JsonArrayReader &) = delete;
    JsonArrayReader &operator=(const JsonArrayReader &) = delete;

    // The next UTF-8 text of the body.
    void append(std::string_view text);
    // The body has ended.
    void finish();

private:
    enum class Place { BeforeArray, InArray, AfterArray, NotAnArray };

    void scan();
    void skipOutside(std::size_t &at);
    // Parses the text up to the closing bracket at end as one array.
    void readPiece(std::size_t end);
    [[noreturn]] void failMalformed() const;

    ObjectListener m_onObject;
    std::function<void()> m_onOtherElement;
    std::function<void()> m_onPieceRead;
    std::size_t m_pieceBytes;
    std::unique_ptr<simdjson::dom::parser> m_parser;
    Place m_place = Place::BeforeArray;
    // In the array: "[" and the text after the last piece read.
    std::string m_text;
    std::size_t m_scanned = 0;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    // Since the last comma between elements (or the opening bracket).
    bool m_valueSinceComma = false;
    bool m_anyComma = false;
};
