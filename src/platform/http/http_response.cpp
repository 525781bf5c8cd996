/*
 * Gives access to a received response: header lookup by name, the body as UTF-8 text, and the
 * splitting of raw header lines into fields. Both forms of text() look up the Content-Type and
 * hand the body to decode(), which converts, checks or validates it according to the charset. The
 * stored body stays raw, and decoding is repeated on each call.
 */
#include "platform/http/http_response.h"

#include "platform/errors/http_error.h"
#include "platform/http/body_text_decoder.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>

namespace {

// A code from 0x80 up becomes two bytes, the top two bits in the first and the low six in the
// second: 0xE9 turns into 0xC3 0xA9.
std::string latin1ToUtf8(const std::string &bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// Validates and converts in place where needed; yields the UTF-8 text.
std::string decode(std::string body, const std::string &contentType)
{
    const BodyCharset charset = bodyCharsetOf(contentType);
    if (charset == BodyCharset::Latin1)
        return latin1ToUtf8(body); // every byte is a valid Latin-1 character
    if (charset == BodyCharset::Ascii) {
        if (std::any_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
            throw HttpError("The response body holds bytes that are not US-ASCII");
        return body;
    }
    if (!simdjson::validate_utf8(body.data(), body.size()))
        throw HttpError("The response body is not valid UTF-8");
    // Some servers start UTF-8 text with a byte-order mark; JSON lets a reader drop it.
    if (body.starts_with("\xEF\xBB\xBF"))
        body.erase(0, 3);
    return body;
}

} // namespace

std::string HttpResponse::header(std::string_view name) const
{
    for (const auto &[key, value] : headers) {
        if (sameHeaderName(key, name))
            return value;
    }
    return {};
}

std::string HttpResponse::text() const &
{
    return decode(body, header("Content-Type"));
}

// For a response no longer needed: the body is moved into decode(), so a large one is not copied
// when it is already UTF-8 or ASCII. Don't read the body afterwards.
std::string HttpResponse::text() &&
{
    const std::string contentType = header("Content-Type");
    return decode(std::move(body), contentType);
}

std::optional<std::pair<std::string_view, std::string_view>> headerFieldOf(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
    return std::pair(line.substr(0, colon), value);
}
