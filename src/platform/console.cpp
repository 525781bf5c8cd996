/*
 * Makes arbitrary bytes fit to print: text is decoded one UTF-8 sequence at a time, and whatever
 * could steer a terminal or is not valid becomes a visible escape. Length is counted in characters
 * as shown, so an escape counts with its full width. printToConsole sends the result on through
 * Qt's logging.
 */
#include "platform/console.h"

#include <QDebug>
#include <QString>

#include <cstdio>

namespace {

// The length of the UTF-8 sequence at the start of text and its code point,
// or 0 when the bytes there are not valid UTF-8.
std::size_t decodeOne(std::string_view text, char32_t &code)
{
    // Plain char may be signed, and a byte such as 0xE2 would then compare as less than 0x80.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Leads 0x80 to 0xC1 are refused below: they are continuation bytes or could only start an
    // overlong pair. C2 9B decodes to (0x02 << 6) | 0x1B = 0x9B.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Refuses longer spellings of a shorter code (E0 80 80 would be 0), surrogates, and values
    // beyond Unicode's last code point.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

std::string escaped(const char *format, unsigned value)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string printableText(std::string_view text)
{
    // A cut text keeps this much, so that with its mark it fits the limit and
    // passes through here again unchanged.
    constexpr std::size_t kept = MaxShownCharacters - 60;
    std::string shown;
    std::size_t shownCharacters = 0;
    std::size_t keptBytes = 0;
    std::size_t characters = 0;

    for (std::size_t at = 0; at < text.size(); ++characters) {
        char32_t code = 0;
        const std::size_t length = decodeOne(text.substr(at), code);
        std::string piece;
        if (length == 0)
            piece = escaped("\\x%02x", static_cast<unsigned char>(text[at]));
        else if (code == '\n')
            piece = "\\n";
        else if (code == '\r')
            piece = "\\r";
        else if (code == '\t')
            piece = "\\t";
        else if (code < 0x20 || code == 0x7F)
            piece = escaped("\\x%02x", static_cast<unsigned>(code));
        else if (code >= 0x80 && code <= 0x9F)
            piece = escaped("\\u%04x", static_cast<unsigned>(code)); // C1 controls steer terminals too
        const bool isEscape = !piece.empty();
        if (!isEscape)
            piece = text.substr(at, length);
        // An invalid sequence moves on by a single byte, so decoding picks up again at the next
        // one: E2 82 before an A shows as \xe2\x82A.
        at += length == 0 ? 1 : length;

        const std::size_t pieceCharacters = isEscape ? piece.size() : 1;
        if (shownCharacters + pieceCharacters <= MaxShownCharacters)
            shown += piece; // past the limit only the count goes on
        // Grows even when the piece was left out, so no shorter piece after it can slip in past
        // the gap.
        shownCharacters += pieceCharacters;
        if (shownCharacters <= kept)
            keptBytes = shown.size();
    }
    if (shownCharacters <= MaxShownCharacters)
        return shown;
    // keptBytes is the end of a whole piece, so the cut splits neither a UTF-8 sequence nor an
    // escape. With 500 plain letters, 340 stay and the mark says 500; 201 line breaks would show
    // as 402 characters, so 170 of them stay and the mark says 201.
    shown.resize(keptBytes);
    return shown + "\u2026 (cut, " + std::to_string(characters) + " characters in all)";
}

void printToConsole(std::string_view line)
{
    const std::string shown = printableText(line);
    // Without noquote, QDebug would put the text in quotes and escape its backslashes a second
    // time.
    qInfo().noquote() << QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}
