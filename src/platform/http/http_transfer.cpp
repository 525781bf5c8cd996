#include "platform/http/http_transfer.h"

#include "platform/errors/http_error.h"
#include "platform/http/curl_library.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace {

// Below this a fetch counts as stalled once the stall limit has passed.
constexpr long StallBytesPerSecond = 1024;

std::string sizeText(std::size_t bytes)
{
    if (bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string limitName(const std::string &setting)
{
    return setting.empty() ? std::string() : " (the limit " + setting + ")";
}

} // namespace

HttpTransfer::HttpTransfer(const CurlLibrary &curl, const HttpRequest &request)
    : m_curl(curl), m_handle(curl.easyInit()), m_postBody(request.body), m_url(request.url), m_limits(request.limits),
      m_expectsBody(request.method != HttpRequest::Method::Head)
{
    if (!m_handle)
        throw HttpError("Could not create a request");
    m_curl.easySetopt(m_handle, CURLOPT_URL, request.url.c_str());
    // The school's paths begin with "//": send them as written.
    m_curl.easySetopt(m_handle, CURLOPT_PATH_AS_IS, 1L);
    // Redirects are followed by the client, which decides where the API key may go.
    m_curl.easySetopt(m_handle, CURLOPT_FOLLOWLOCATION, 0L);
    m_curl.easySetopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    if (request.freshConnection) {
        m_curl.easySetopt(m_handle, CURLOPT_FRESH_CONNECT, 1L);
        m_curl.easySetopt(m_handle, CURLOPT_FORBID_REUSE, 1L);
    }
    m_curl.easySetopt(m_handle, CURLOPT_PRIVATE, this);
    m_curl.easySetopt(m_handle, CURLOPT_ERRORBUFFER, m_errorText.data());
    m_curl.easySetopt(m_handle, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    m_curl.easySetopt(m_handle, CURLOPT_WRITEDATA, this);
    m_curl.easySetopt(m_handle, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    m_curl.easySetopt(m_handle, CURLOPT_HEADERDATA, this);

    switch (request.method) {
    case HttpRequest::Method::Get:
        break;
    case HttpRequest::Method::Head:
        m_curl.easySetopt(m_handle, CURLOPT_NOBODY, 1L);
        break;
    case HttpRequest::Method::Post:
        m_curl.easySetopt(m_handle, CURLOPT_POST, 1L);
        m_curl.easySetopt(m_handle, CURLOPT_POSTFIELDS, m_postBody.data());
        m_curl.easySetopt(m_handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_postBody.size()));
        break;
    }

    if (m_limits.deadline) {
        using namespace std::chrono;
        const auto left = duration_cast<milliseconds>(*m_limits.deadline - steady_clock::now()).count();
        m_curl.easySetopt(m_handle, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(left, 1)));
    }
    if (m_limits.stall.count() > 0) {
        const long seconds = static_cast<long>(m_limits.stall.count());
        m_curl.easySetopt(m_handle, CURLOPT_LOW_SPEED_LIMIT, StallBytesPerSecond);
        m_curl.easySetopt(m_handle, CURLOPT_LOW_SPEED_TIME, seconds);
        m_curl.easySetopt(m_handle, CURLOPT_CONNECTTIMEOUT, seconds);
    }

    for (const auto &[name, value] : request.headers)
        m_headers = m_curl.slistAppend(m_headers, (name + ": " + value).c_str());
    for (const auto &[name, value] : request.originOnlyHeaders)
        m_headers = m_curl.slistAppend(m_headers, (name + ": " + value).c_str());
    if (request.method == HttpRequest::Method::Post)
        m_headers = m_curl.slistAppend(m_headers, "Expect:"); // no 100-continue round trip
    m_curl.easySetopt(m_handle, CURLOPT_HTTPHEADER, m_headers);
}

HttpTransfer::~HttpTransfer()
{
    m_curl.easyCleanup(m_handle);
    m_curl.slistFreeAll(m_headers);
}

void HttpTransfer::finish(int curlCode)
{
    m_curlCode = curlCode;
    long status = 0;
    m_curl.easyGetinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    m_response.status = static_cast<int>(status);
}

HttpResponse HttpTransfer::takeResponse()
{
    if (m_bodyTooLarge) {
        throw HttpError("The response body is larger than " + sizeText(m_limits.bodyBytes)
                        + limitName(m_limits.bodySetting));
    }
    if (m_curlCode == CURLE_OPERATION_TIMEDOUT && (m_limits.deadline || m_limits.stall.count() > 0))
        throw HttpError(timeoutText());
    if (m_curlCode != CURLE_OK) {
        const std::string detail = m_errorText[0] ? std::string(m_errorText.data()) : std::string();
        std::string message = m_curl.easyStrerror(static_cast<CURLcode>(m_curlCode));
        if (!detail.empty())
            message += " (" + detail + ")";
        throw HttpError(message);
    }
    m_response.url = m_url;
    return std::move(m_response);
}

std::string HttpTransfer::timeoutText() const
{
    // curl says only that time ran out; name the limit that did it.
    const bool pastDeadline = m_limits.deadline
                              && std::chrono::steady_clock::now() + std::chrono::milliseconds(100) >= *m_limits.deadline;
    if (pastDeadline || m_limits.stall.count() == 0) {
        return "No complete answer within " + std::to_string(m_limits.total.count()) + " s"
               + limitName(m_limits.totalSetting);
    }
    // Nothing sent yet means no connection came up (a reused one counts as up).
    long requestBytes = 0;
    m_curl.easyGetinfo(m_handle, CURLINFO_REQUEST_SIZE, &requestBytes);
    const std::string seconds = std::to_string(m_limits.stall.count()) + " s";
    if (requestBytes == 0)
        return "No connection within " + seconds + limitName(m_limits.stallSetting);
    return "Less than 1 KB/s arrived for " + seconds + limitName(m_limits.stallSetting);
}

bool HttpTransfer::acceptLength(std::string_view contentLength)
{
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(contentLength.data(), contentLength.data() + contentLength.size(), length);
    if (error != std::errc() || end != contentLength.data() + contentLength.size())
        return true; // not a length: the body limit still holds as the bytes come
    if (m_limits.bodyBytes > 0 && length > m_limits.bodyBytes) {
        m_bodyTooLarge = true;
        return false;
    }
    // Growing a body of tens of megabytes step by step copies it over and over
    // and holds two copies at each step. Without a body limit, a length past
    // this cap is not trusted.
    constexpr std::size_t untrustedPast = 256u << 20;
    // The spare bytes let a JSON reader parse the body where it lies: it reads
    // up to 64 bytes past the end of what it parses.
    constexpr std::size_t readerPadding = 64;
    if (m_limits.bodyBytes > 0 || length <= untrustedPast)
        m_response.body.reserve(length + readerPadding);
    return true;
}

std::size_t HttpTransfer::onBody(char *data, std::size_t size, std::size_t count, void *self)
{
    auto *transfer = static_cast<HttpTransfer *>(self);
    const std::size_t bytes = size * count;
    const std::size_t limit = transfer->m_limits.bodyBytes;
    if (limit > 0 && bytes > limit - std::min(limit, transfer->m_response.body.size())) {
        // Stop here rather than hold a body without end: anything short of
        // the bytes offered makes curl abort the transfer.
        transfer->m_bodyTooLarge = true;
        return 0;
    }
    transfer->m_response.body.append(data, bytes);
    return bytes;
}

std::size_t HttpTransfer::onHeader(char *data, std::size_t size, std::size_t count, void *self)
{
    auto *transfer = static_cast<HttpTransfer *>(self);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or a 100 Continue): keep only the last one's.
        transfer->m_response.headers.clear();
        transfer->m_response.body.clear();
        return line.size();
    }
    if (const auto field = headerFieldOf(line)) {
        const auto [name, value] = *field;
        if (transfer->m_expectsBody && sameHeaderName(name, "Content-Length") && !transfer->acceptLength(value))
            return 0; // refused before a byte of the body comes
        transfer->m_response.headers.emplace_back(std::string(name), std::string(value));
    }
    return line.size();
}
