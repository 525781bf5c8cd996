// Feeds a redirect: a status, the request's address and a Location header.
// Beyond not crashing: the API key only ever goes along to an address that
// curl, which sends the request, reads as the first address's scheme, host
// and port.
#include "platform/errors/failure.h"
#include "platform/http/http_redirect.h"

#include <QUrl>

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin &) const = default;
};

std::string partOf(CURLU *url, CURLUPart which, unsigned int flags)
{
    char *part = nullptr;
    if (curl_url_get(url, which, &part, flags) != CURLUE_OK)
        return {};
    std::string text(part);
    curl_free(part);
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A host in one spelling of the several that reach the same server: a name
// in other letters ("schüle.example") in its ASCII form, an IPv6 address in
// its shortest form ("[::1.128.0.0]" is "[::180:0]").
std::string asciiHostOf(const std::string &host)
{
    in6_addr address{};
    if (host.size() > 2 && host.front() == '[' && host.back() == ']'
        && inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &address) == 1) {
        char text[INET6_ADDRSTRLEN] = {};
        inet_ntop(AF_INET6, &address, text, sizeof text);
        return std::string("[") + text + "]";
    }
    const QByteArray ascii = QUrl::toAce(QString::fromUtf8(host));
    return ascii.isEmpty() ? host : ascii.toLower().toStdString();
}

// The origin as curl reads the address given to CURLOPT_URL.
std::optional<Origin> curlOriginOf(const std::string &address)
{
    CURLU *url = curl_url();
    std::optional<Origin> origin;
    if (curl_url_set(url, CURLUPART_URL, address.c_str(),
                     CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS)
        == CURLUE_OK) {
        origin = Origin{partOf(url, CURLUPART_SCHEME, 0), asciiHostOf(partOf(url, CURLUPART_HOST, 0)),
                        partOf(url, CURLUPART_PORT, CURLU_DEFAULT_PORT)};
    }
    curl_url_cleanup(url);
    return origin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const int statuses[] = {301, 302, 303, 307, 308, 300, 304, 200};
    HttpResponse response;
    response.status = statuses[data[0] % 8];
    HttpRequest request;
    request.method = data[1] % 2 ? HttpRequest::Method::Post : HttpRequest::Method::Get;
    request.body = "[]";
    request.originOnlyHeaders = {{"x-api-key", "secret"}};

    // The request's address, a NUL, then the Location header's value.
    const std::string_view rest(reinterpret_cast<const char *>(data) + 2, size - 2);
    const std::size_t split = rest.find('\0');
    request.url = std::string(rest.substr(0, split));
    if (split != std::string_view::npos)
        response.headers.emplace_back("Location", std::string(rest.substr(split + 1)));

    std::optional<HttpRequest> next;
    try {
        next = HttpRedirect::follow(request, response);
    } catch (const Failure &) {
        return 0;
    }
    if (!next || next->originOnlyHeaders.empty())
        return 0;
    const auto from = curlOriginOf(request.url);
    const auto to = curlOriginOf(next->url);
    if (from && to && !(*from == *to))
        std::abort(); // the key would go to another server than the school's
    return 0;
}
