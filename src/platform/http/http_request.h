#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HttpBodySink;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to case.
inline bool sameHeaderName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// How long a request may take and how much it may bring back. Each limit
// names the setting it comes from, so that its failure says which one it was.
// A limit of zero is no limit.
struct HttpLimits {
    // The whole request, redirects included.
    std::chrono::seconds total{0};
    std::string totalSetting = {};
    // Fails once less than 1 KB/s has arrived for this long, a silent server
    // included; also the longest wait for a connection.
    std::chrono::seconds stall{0};
    std::string stallSetting = {};
    // The largest response body taken.
    std::size_t bodyBytes = 0;
    std::string bodySetting = {};

    // When total runs out; the client sets it as the request goes out.
    std::optional<std::chrono::steady_clock::time_point> deadline = {};
};

// One request as the HTTP client sends it. The address's path is sent
// exactly as written: a leading "//" stays "//" in the request line.
struct HttpRequest {
    enum class Method { Get, Head, Post };

    Method method = Method::Get;
    std::string url;
    HttpHeaders headers = {};
    std::string body = {}; // Post only
    // Sent only while a redirect stays at the scheme, host and port of the
    // first address: the API key goes to the school's server and nowhere else.
    HttpHeaders originOnlyHeaders = {};
    HttpLimits limits = {};
    // Which redirects are followed (see HttpRedirect::follow).
    enum class Redirects {
        Follow,
        // Only a 307 or 308 to the same scheme, host and port: one that keeps
        // the method and the body at the school. Any other redirect is
        // answered as it came.
        OnlyKeepingBodyAtOrigin,
    };
    Redirects redirects = Redirects::Follow;
    // On a connection of its own, closed after it: curl never sends it again
    // by itself when a reused connection turns out dead.
    bool freshConnection = false;
    // A PEM file of certificates trusted for this server besides the
    // system's store (a school's own certificate authority); none when empty.
    std::string extraCaFile = {};
    // Who answers, as a failure of its certificate names it.
    std::string serverName = "the server";
    // The proxy it goes through: curl's own choice from the environment
    // (https_proxy, no_proxy...) when unset, none when "", else that one.
    std::optional<std::string> proxy = {};
    // Asks the desktop's settings for the proxy before it goes out (see DesktopProxy).
    bool proxyFromDesktop = false;
    // Asks for a compressed body and takes it decoded; the body limit
    // counts the decoded bytes.
    bool compressed = false;
    // Takes the body as it arrives, when it wants it (see HttpBodySink);
    // the response then holds none.
    std::shared_ptr<HttpBodySink> bodySink = {};
};

// "GET", "HEAD" or "POST".
inline const char *methodName(HttpRequest::Method method)
{
    switch (method) {
    case HttpRequest::Method::Get:
        return "GET";
    case HttpRequest::Method::Head:
        return "HEAD";
    case HttpRequest::Method::Post:
        return "POST";
    }
    return "GET";
}
