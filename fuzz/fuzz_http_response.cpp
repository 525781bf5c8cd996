// Feeds a response as it arrives: header lines up to a blank line, then the
// body. The lines are read as the HTTP client reads them, and the body is
// decoded by the charset its Content-Type names, and its Date header read
// as the server's clock. A decoded body is always valid UTF-8; a date that
// is read gives back the same header.
#include "platform/errors/failure.h"
#include "platform/http/http_date.h"
#include "platform/http/http_response.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <simdjson.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t headersEnd = input.find("\r\n\r\n");
    const std::string_view head = input.substr(0, headersEnd);
    HttpResponse response;
    response.status = 200;
    if (headersEnd != std::string_view::npos)
        response.body = std::string(input.substr(headersEnd + 4));

    std::size_t start = 0;
    while (start <= head.size()) {
        const std::size_t end = head.find("\r\n", start);
        const std::string_view line = head.substr(start, end == std::string_view::npos ? end : end + 2 - start);
        if (const auto field = headerFieldOf(line))
            response.headers.emplace_back(std::string(field->first), std::string(field->second));
        if (end == std::string_view::npos)
            break;
        start = end + 2;
    }

    response.header("Content-Length");
    response.header("Location");
    const std::string date = response.header("Date");
    if (const std::optional<qint64> milliseconds = millisecondsOfHttpDate(date)) {
        const QDateTime read = QDateTime::fromMSecsSinceEpoch(*milliseconds, QTimeZone::utc());
        const QString written = QLocale::c().toString(read, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
        if (written.toStdString() != date)
            std::abort(); // a header read as another time than it names
    }
    try {
        const std::string text = std::move(response).text();
        if (!simdjson::validate_utf8(text.data(), text.size()))
            std::abort(); // decoded text that is not UTF-8 would reach the JSON reader
    } catch (const Failure &) {
    }
    return 0;
}
