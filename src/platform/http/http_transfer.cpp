#include "platform/http/http_transfer.h"

#include "platform/errors/http_error.h"

#include <curl/curl.h>

HttpTransfer::HttpTransfer(const HttpRequest &request) : m_handle(curl_easy_init()), m_postBody(request.body)
{
    if (!m_handle)
        throw HttpError("Could not create a request");
    curl_easy_setopt(m_handle, CURLOPT_URL, request.url.c_str());
    // The school's paths begin with "//": send them as written.
    curl_easy_setopt(m_handle, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(m_handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_handle, CURLOPT_PRIVATE, this);
    curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, m_errorText.data());
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_handle, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, this);

    switch (request.method) {
    case HttpRequest::Method::Get:
        break;
    case HttpRequest::Method::Head:
        curl_easy_setopt(m_handle, CURLOPT_NOBODY, 1L);
        break;
    case HttpRequest::Method::Post:
        curl_easy_setopt(m_handle, CURLOPT_POST, 1L);
        curl_easy_setopt(m_handle, CURLOPT_POSTFIELDS, m_postBody.data());
        curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_postBody.size()));
        break;
    }

    for (const auto &[name, value] : request.headers)
        m_headers = curl_slist_append(m_headers, (name + ": " + value).c_str());
    if (request.method == HttpRequest::Method::Post)
        m_headers = curl_slist_append(m_headers, "Expect:"); // no 100-continue round trip
    curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, m_headers);
}

HttpTransfer::~HttpTransfer()
{
    curl_easy_cleanup(m_handle);
    curl_slist_free_all(m_headers);
}

void HttpTransfer::finish(int curlCode)
{
    m_curlCode = curlCode;
    m_finished = true;
    long status = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    m_response.status = static_cast<int>(status);
    Q_EMIT finished();
}

HttpResponse HttpTransfer::takeResponse()
{
    if (m_curlCode != CURLE_OK) {
        const std::string detail = m_errorText[0] ? std::string(m_errorText.data()) : std::string();
        std::string message = curl_easy_strerror(static_cast<CURLcode>(m_curlCode));
        if (!detail.empty())
            message += " (" + detail + ")";
        throw HttpError(message);
    }
    return std::move(m_response);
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
        transfer->m_response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return line.size();
}
