#pragma once

#include <functional>
#include <string>
#include <string_view>

// The character set a body's Content-Type names, as the client reads it:
// UTF-8, ISO-8859-1 or US-ASCII; one that names none, or another one, is
// read as UTF-8, the charset JSON text must use.
enum class BodyCharset { Utf8, Latin1, Ascii };
BodyCharset bodyCharsetOf(std::string_view contentType);

// Turns a body into UTF-8 text piece by piece, as its bytes arrive, by the
// rules of HttpResponse::text(): the same text, the same errors, whatever
// the pieces. A character split between two pieces is held until it is
// whole; the byte-order mark of a UTF-8 body is dropped.
class BodyTextDecoder final {
public:
    using TextListener = std::function<void(std::string_view text)>;

    explicit BodyTextDecoder(std::string_view contentType);

    // Hands the text of the bytes to onText (once, or not at all when they
    // end inside a character). Raises HttpError for bytes not valid in the
    // charset.
    void append(std::string_view bytes, const TextListener &onText);

    // The body has ended: raises HttpError when it ended inside a character.
    void finish();

private:
    void appendUtf8(std::string_view bytes, const TextListener &onText);

    BodyCharset m_charset;
    bool m_atStart = true;
    // The start of a character (or of the byte-order mark) still to come whole.
    std::string m_held;
    std::string m_converted;
};
