#pragma once

#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef void CURL;
class CurlLibrary;
struct curl_slist;

// One request in flight: its curl easy handle and what has arrived so far.
// The client tells it when curl is done with it.
class HttpTransfer final {
public:
    HttpTransfer(const CurlLibrary &curl, const HttpRequest &request);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer &) = delete;
    HttpTransfer &operator=(const HttpTransfer &) = delete;

    CURL *handle() const { return m_handle; }
    // Its body waits for the sink to take more.
    bool isPaused() const { return m_paused; }

    // Called by the client when curl reports the transfer done.
    void finish(int curlCode);

    // The response, or an HttpError when the request failed.
    HttpResponse takeResponse();

private:
    static std::size_t onBody(char *data, std::size_t size, std::size_t count, void *self);
    static std::size_t onHeader(char *data, std::size_t size, std::size_t count, void *self);
    // False when a declared length passes the body limit.
    bool acceptLength(std::string_view contentLength);
    // Room for the body that the headers announced, decoded.
    void reserveBody();
    // The headers are in: the body goes to the sink or into the response.
    bool startBody();
    void resumeBody();
    std::string timeoutText() const;
    // The certificates the server's must chain to.
    void trust(const HttpRequest &request);

    const CurlLibrary &m_curl;
    CURL *m_handle = nullptr;
    curl_slist *m_headers = nullptr;
    std::string m_postBody;
    std::string m_url;
    HttpLimits m_limits;
    bool m_expectsBody = true;
    std::optional<std::size_t> m_declaredLength;
    std::string m_serverName;
    // The system's certificates and the extra ones, for curl to read in place.
    std::string m_caBundle;
    bool m_bodyTooLarge = false;
    std::shared_ptr<HttpBodySink> m_sink;
    bool m_toSink = false;
    bool m_paused = false;
    // The body's bytes so far, taken by the sink or kept.
    std::size_t m_bodyBytes = 0;
    // What the sink raised; it ends the transfer.
    std::exception_ptr m_sinkFailure;
    HttpResponse m_response;
    std::array<char, 256> m_errorText{};
    int m_curlCode = 0;
};
