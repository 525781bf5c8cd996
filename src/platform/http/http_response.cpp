/*
 * Looks up headers of a received response, turns its raw body into UTF-8 text and splits raw
 * header lines into name and value. Decoding takes the charset from Content-Type, then converts
 * Latin-1, checks US-ASCII or validates the body as UTF-8, and raises HttpError for bytes that do
 * not fit. Both text() overloads share that path; they differ in whether the body is copied or
 * given up.
 */
#include "platform/http/http_response.h"

#include "platform/errors/http_error.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>

namespace {

std::string lowered(std::string_view text)
{
    std::string result(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 0x7F are where char is signed.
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
        // After the last parameter end is npos; the count is then still huge and substr cuts it at
        // the end of the text. In "text/html; charset=UTF-8" start is 9, and the parameter gives
        // "utf-8".
        const std::size_t end = contentType.find(';', start + 1);
        std::string_view parameter = trimmed(contentType.substr(start + 1, end - start - 1));
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && lowered(trimmed(parameter.substr(0, equals))) == "charset") {
            std::string_view value = trimmed(parameter.substr(equals + 1));
            // The size test keeps a lone quote from counting as both ends, which would make size()
            // - 2 wrap around.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return lowered(value);
        }
        start = end;
    }
    return {};
}

bool isLatin1(const std::string &charset)
{
    return charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1" || charset == "iso_8859-1";
}

bool isAscii(const std::string &charset)
{
    return charset == "us-ascii" || charset == "ascii";
}

std::string latin1ToUtf8(const std::string &bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            // A code from 0x80 to 0xFF takes two UTF-8 bytes, the top two bits in the first and
            // the low six in the second: 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// Validates and converts in place where needed; yields the UTF-8 text.
std::string decode(std::string body, const std::string &contentType)
{
    const std::string charset = charsetOf(contentType);
    if (isLatin1(charset))
        return latin1ToUtf8(body); // every byte is a valid Latin-1 character
    if (isAscii(charset)) {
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

std::string HttpResponse::text() &&
{
    // The body is moved into decode, so a large one is not copied on the way in. Afterwards don't
    // rely on this response's body; its headers are untouched.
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
    // Both views point into the caller's line: copy them before its buffer goes away.
    return std::pair(line.substr(0, colon), value);
}
