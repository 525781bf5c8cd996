#include "platform/http/http_transfer.h"

#include "platform/errors/http_error.h"
#include "platform/http/curl_library.h"
#include "platform/http/http_body_sink.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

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

// A gzipped JSON body inflates about sixfold; room for that much is reserved
// ahead (untouched pages cost nothing), so that it is not copied as it grows.
constexpr std::size_t ExpectedInflation = 8;

std::optional<std::string> fileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}

} // namespace

HttpTransfer::HttpTransfer(const CurlLibrary &curl, const HttpRequest &request)
    : m_curl(curl),
      m_handle(curl.easyInit()),
      m_postBody(request.body),
      m_url(request.url),
      m_limits(request.limits),
      m_expectsBody(request.method != HttpRequest::Method::Head),
      m_serverName(request.serverName),
      m_sink(request.bodySink)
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

    if (request.compressed) {
        // "": every encoding this curl can decode (gzip, deflate, br, zstd on Debian).
        m_curl.easySetopt(m_handle, CURLOPT_ACCEPT_ENCODING, "");
    }
    trust(request);
    if (request.proxy) {
        m_curl.easySetopt(m_handle, CURLOPT_PROXY, request.proxy->c_str());
        // A proxy named outright takes every address; none named means none at all.
        m_curl.easySetopt(m_handle, CURLOPT_NOPROXY, request.proxy->empty() ? "*" : "");
    }

    for (const auto &[name, value] : request.headers)
        m_headers = m_curl.slistAppend(m_headers, (name + ": " + value).c_str());
    for (const auto &[name, value] : request.originOnlyHeaders)
        m_headers = m_curl.slistAppend(m_headers, (name + ": " + value).c_str());
    if (request.method == HttpRequest::Method::Post)
        m_headers = m_curl.slistAppend(m_headers, "Expect:"); // no 100-continue round trip
    m_curl.easySetopt(m_handle, CURLOPT_HTTPHEADER, m_headers);
}

void HttpTransfer::trust(const HttpRequest &request)
{
    // OpenSSL's own name for the system's store, where a machine moves it.
    const char *systemFileSet = std::getenv("SSL_CERT_FILE");
    const std::string systemFile = systemFileSet ? systemFileSet : "";
    if (request.extraCaFile.empty()) {
        if (!systemFile.empty())
            m_curl.easySetopt(m_handle, CURLOPT_CAINFO, systemFile.c_str());
        return;
    }
    // In addition to the system's store, not instead of it: curl takes one
    // bundle, so it gets both in one.
    std::string system = systemFile;
    if (system.empty()) {
        char *defaultFile = nullptr;
        if (m_curl.easyGetinfo(m_handle, CURLINFO_CAINFO, &defaultFile) == CURLE_OK && defaultFile)
            system = defaultFile;
    }
    const std::optional<std::string> extra = fileBytes(request.extraCaFile);
    if (!extra)
        throw HttpError("Cannot read the certificates in " + request.extraCaFile);
    m_caBundle = (system.empty() ? std::nullopt : fileBytes(system)).value_or(std::string());
    m_caBundle += "\n" + *extra;
    curl_blob blob{m_caBundle.data(), m_caBundle.size(), CURL_BLOB_NOCOPY};
    if (m_curl.easySetopt(m_handle, CURLOPT_CAINFO_BLOB, &blob) != CURLE_OK)
        throw HttpError("This libcurl cannot take certificates besides the system's (for " + request.extraCaFile + ")");
}

HttpTransfer::~HttpTransfer()
{
    if (m_toSink)
        m_sink->setResume({});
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
    if (m_sinkFailure)
        std::rethrow_exception(m_sinkFailure);
    if (m_bodyTooLarge) {
        throw HttpError("The response body is larger than " + sizeText(m_limits.bodyBytes)
                        + limitName(m_limits.bodySetting));
    }
    if (m_curlCode == CURLE_OPERATION_TIMEDOUT && (m_limits.deadline || m_limits.stall.count() > 0))
        throw HttpError(timeoutText());
    if (m_curlCode != CURLE_OK) {
        const std::string detail = m_errorText[0] ? std::string(m_errorText.data()) : std::string();
        if (m_curlCode == CURLE_PEER_FAILED_VERIFICATION) {
            // An unknown authority, another host's name, an expired or a
            // self-signed certificate: curl's reason says which.
            std::string name = m_serverName;
            if (!name.empty())
                name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            throw HttpError(name + "'s certificate is not trusted ("
                            + (detail.empty() ? m_curl.easyStrerror(CURLE_PEER_FAILED_VERIFICATION) : detail) + ")");
        }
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
                              && std::chrono::steady_clock::now() + std::chrono::milliseconds(100)
                                     >= *m_limits.deadline;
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
    const auto [end, error] = std::from_chars(contentLength.data(), contentLength.data() + contentLength.size(),
                                              length);
    if (error != std::errc() || end != contentLength.data() + contentLength.size())
        return true; // not a length: the body limit still holds as the bytes come
    if (m_limits.bodyBytes > 0 && length > m_limits.bodyBytes) {
        m_bodyTooLarge = true;
        return false;
    }
    m_declaredLength = length;
    return true;
}

void HttpTransfer::reserveBody()
{
    if (!m_declaredLength)
        return;
    // Growing a body of tens of megabytes step by step copies it over and over
    // and holds two copies at each step. Without a body limit, a length past
    // this cap is not trusted.
    constexpr std::size_t untrustedPast = 256u << 20;
    // The spare bytes let a JSON reader parse the body where it lies: it reads
    // up to 64 bytes past the end of what it parses.
    constexpr std::size_t readerPadding = 64;
    std::size_t room = *m_declaredLength;
    const std::string encoding = m_response.header("Content-Encoding");
    if (!encoding.empty() && !sameHeaderName(encoding, "identity")) {
        // The length is of the encoded bytes; the body is kept decoded.
        room *= ExpectedInflation;
        if (m_limits.bodyBytes > 0)
            room = std::min(room, m_limits.bodyBytes);
    }
    if (m_limits.bodyBytes > 0 || room <= untrustedPast)
        m_response.body.reserve(room + readerPadding);
}

bool HttpTransfer::startBody()
{
    if (!m_sink)
        return true;
    long status = 0;
    m_curl.easyGetinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    m_response.status = static_cast<int>(status);
    m_response.url = m_url;
    try {
        m_toSink = m_sink->takes(m_response);
    } catch (...) {
        m_sinkFailure = std::current_exception();
        return false;
    }
    if (m_toSink)
        m_sink->setResume([this] { resumeBody(); });
    return true;
}

void HttpTransfer::resumeBody()
{
    if (!m_paused)
        return;
    m_paused = false;
    // curl offers the held bytes again from inside this call, or soon after
    // from the loop: it sets its timer to go off at once.
    m_curl.easyPause(m_handle, CURLPAUSE_CONT);
}

std::size_t HttpTransfer::onBody(char *data, std::size_t size, std::size_t count, void *self)
{
    auto *transfer = static_cast<HttpTransfer *>(self);
    const std::size_t bytes = size * count;
    const std::size_t limit = transfer->m_limits.bodyBytes;
    if (limit > 0 && bytes > limit - std::min(limit, transfer->m_bodyBytes)) {
        // Stop here rather than take a body without end: anything short of
        // the bytes offered makes curl abort the transfer.
        transfer->m_bodyTooLarge = true;
        return 0;
    }
    if (transfer->m_toSink) {
        try {
            if (!transfer->m_sink->write(std::string_view(data, bytes))) {
                transfer->m_paused = true;
                return CURL_WRITEFUNC_PAUSE;
            }
        } catch (...) {
            transfer->m_sinkFailure = std::current_exception();
            return 0;
        }
    } else {
        transfer->m_response.body.append(data, bytes);
    }
    transfer->m_bodyBytes += bytes;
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
        transfer->m_declaredLength.reset();
        transfer->m_bodyBytes = 0;
        if (std::exchange(transfer->m_toSink, false))
            transfer->m_sink->setResume({});
        return line.size();
    }
    if ((line == "\r\n" || line == "\n") && transfer->m_expectsBody) {
        if (!transfer->startBody())
            return 0;
        if (!transfer->m_toSink)
            transfer->reserveBody();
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
