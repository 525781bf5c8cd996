/*
 * Turns the bytes of a response body into UTF-8 text, piece by piece, by the charset picked once
 * from the Content-Type at construction. Latin-1 and ASCII pieces stand alone, since there one
 * byte is one character. UTF-8 pieces may break inside a character, so the unfinished bytes are
 * kept and put in front of the next piece. Call finish() after the last piece, as only it notices
 * a character left incomplete. The listener gets a view of the caller's bytes or of the decoder's
 * own buffers, so it must copy what it wants to keep.
 */
#include "platform/http/body_text_decoder.h"

#include "platform/errors/http_error.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The charset parameter of a Content-Type value, lower-cased, or "".
std::string charsetOf(std::string_view contentType)
{
    std::size_t start = contentType.find(';');
    while (start != std::string_view::npos) {
        const std::size_t end = contentType.find(';', start + 1);
        // For the last parameter end is npos; the length is then still larger than what is left,
        // and substr cuts it to the end of the text.
        std::string_view parameter = trimmed(contentType.substr(start + 1, end - start - 1));
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && lowered(trimmed(parameter.substr(0, equals))) == "charset") {
            std::string_view value = trimmed(parameter.substr(equals + 1));
            // The size check keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return lowered(value);
        }
        start = end;
    }
    return {};
}

// How many bytes at the end of text begin a character that is not whole yet.
std::size_t unfinishedTail(std::string_view text)
{
    // A character has at most four bytes, so an unfinished one shows at most three.
    const std::size_t lookBack = std::min<std::size_t>(3, text.size());
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        if (byte < 0xC0)
            return 0;
        // Text ending in E2 82 finds its lead at back 2; that lead wants 3 bytes, so 2 are held.
        // Once AC follows, back is 3 and nothing is held.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return length > back ? back : 0;
    }
    return 0;
}

const std::string NotUtf8 = "The response body is not valid UTF-8";

} // namespace

BodyCharset bodyCharsetOf(std::string_view contentType)
{
    const std::string charset = charsetOf(contentType);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1" || charset == "iso_8859-1")
        return BodyCharset::Latin1;
    if (charset == "us-ascii" || charset == "ascii")
        return BodyCharset::Ascii;
    return BodyCharset::Utf8;
}

BodyTextDecoder::BodyTextDecoder(std::string_view contentType) : m_charset(bodyCharsetOf(contentType)) {}

void BodyTextDecoder::append(std::string_view bytes, const TextListener &onText)
{
    switch (m_charset) {
    case BodyCharset::Latin1:
        m_converted.clear();
        for (const char byte : bytes) {
            const auto code = static_cast<unsigned char>(byte);
            if (code < 0x80) {
                m_converted += byte;
            } else {
                // Codes 80 to FF each take two bytes: E9 becomes C3 A9.
                m_converted += static_cast<char>(0xC0 | (code >> 6));
                m_converted += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        if (!m_converted.empty())
            onText(m_converted);
        return;
    case BodyCharset::Ascii:
        if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
            throw HttpError("The response body holds bytes that are not US-ASCII");
        if (!bytes.empty())
            onText(bytes);
        return;
    case BodyCharset::Utf8:
        appendUtf8(bytes, onText);
        return;
    }
}

void BodyTextDecoder::appendUtf8(std::string_view bytes, const TextListener &onText)
{
    std::string_view text = bytes;
    if (!m_held.empty()) {
        m_held.append(bytes);
        text = m_held;
    }
    if (m_atStart) {
        // Some servers start UTF-8 text with a byte-order mark; JSON lets a reader drop it.
        const std::size_t compared = std::min(text.size(), ByteOrderMark.size());
        // Compares only the bytes present: EF BB alone is held with m_atStart still true, and the
        // next piece decides.
        if (text.substr(0, compared) == ByteOrderMark.substr(0, compared)) {
            if (text.size() < ByteOrderMark.size()) {
                // Otherwise text is a view of m_held, which already has the new bytes.
                if (m_held.empty())
                    m_held.assign(text);
                return;
            }
            text.remove_prefix(ByteOrderMark.size());
        }
        m_atStart = false;
    }
    const std::size_t tail = unfinishedTail(text);
    const std::string_view whole = text.substr(0, text.size() - tail);
    // Each piece can be checked alone because the cut falls between characters.
    if (!simdjson::validate_utf8(whole.data(), whole.size()))
        throw HttpError(NotUtf8);
    if (!whole.empty())
        onText(whole);
    // Kept apart from the text handed on, which may be the held bytes themselves.
    std::string rest(text.substr(text.size() - tail));
    m_held = std::move(rest);
}

void BodyTextDecoder::finish()
{
    // Whatever is held begins a character (a byte-order mark's start too) that never came whole.
    if (!m_held.empty())
        throw HttpError(NotUtf8);
}
