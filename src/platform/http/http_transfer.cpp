#include "platform/http/http_transfer.h"

#include "platform/errors/http_error.h"
#include "platform/http/curl_library.h"

#include <charconv>

HttpTransfer::HttpTransfer(const CurlLibrary &curl, const HttpRequest &request)
    : m_curl(curl), m_handle(curl.easyInit()), m_postBody(request.body)
{
    if (!m_handle)
        throw HttpError("Could not create a request");
    m_curl.easySetopt(m_handle, CURLOPT_URL, request.url.c_str());
    // The school's paths begin with "//": send them as written.
    m_curl.easySetopt(m_handle, CURLOPT_PATH_AS_IS, 1L);
    m_curl.easySetopt(m_handle, CURLOPT_FOLLOWLOCATION, 1L);
    m_curl.easySetopt(m_handle, CURLOPT_MAXREDIRS, 5L);
    m_curl.easySetopt(m_handle, CURLOPT_NOSIGNAL, 1L);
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

    for (const auto &[name, value] : request.headers)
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
    m_finished = true;
    long status = 0;
    m_curl.easyGetinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    m_response.status = static_cast<int>(status);
    Q_EMIT finished();
}

HttpResponse HttpTransfer::takeResponse()
{
    if (m_curlCode != CURLE_OK) {
        const std::string detail = m_errorText[0] ? std::string(m_errorText.data()) : std::string();
        std::string message = m_curl.easyStrerror(static_cast<CURLcode>(m_curlCode));
        if (!detail.empty())
            message += " (" + detail + ")";
        throw HttpError(message);
    }
    return std::move(m_response);
}

void HttpTransfer::reserveBody(std::string_view contentLength)
{
    // Growing a body of tens of megabytes step by step copies it over and over
    // and holds two copies at each step. A length past the cap is not trusted.
    constexpr std::size_t cap = 256u << 20;
    // The spare bytes let a JSON reader parse the body where it lies: it reads
    // up to 64 bytes past the end of what it parses.
    constexpr std::size_t readerPadding = 64;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(contentLength.data(), contentLength.data() + contentLength.size(), length);
    if (error == std::errc() && end == contentLength.data() + contentLength.size() && length <= cap)
        m_response.body.reserve(length + readerPadding);
}

std::size_t HttpTransfer::onBody(char *data, std::size_t size, std::size_t count, void *self)
{
    auto *transfer = static_cast<HttpTransfer *>(self);
    transfer->m_response.body.append(data, size * count);
    return size * count;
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
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        const std::string_view name = line.substr(0, colon);
        if (sameHeaderName(name, "Content-Length"))
            transfer->reserveBody(value);
        transfer->m_response.headers.emplace_back(std::string(name), std::string(value));
    }
    return line.size();
}
