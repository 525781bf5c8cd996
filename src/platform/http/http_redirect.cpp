#include "platform/http/http_redirect.h"

#include "platform/errors/http_error.h"

#include <QUrl>

namespace HttpRedirect {

namespace {

QUrl urlOf(std::string_view address)
{
    return QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
}

// A control character has no place in an address. curl reads the address
// only up to a NUL, so a Location such as "http://a\0@school.example/" would
// be judged by its whole text here and sent by curl to "a".
bool hasControlCharacter(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

} // namespace

bool sameOrigin(std::string_view first, std::string_view second)
{
    const QUrl a = urlOf(first);
    const QUrl b = urlOf(second);
    return a.isValid() && b.isValid() && !a.host().isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

std::optional<HttpRequest> follow(const HttpRequest &request, const HttpResponse &response)
{
    if (response.status < 300 || response.status > 399 || response.status == 304)
        return std::nullopt;
    const std::string location = response.header("Location");
    if (location.empty())
        return std::nullopt;
    if (hasControlCharacter(location))
        throw HttpError("A redirect to an address with control characters in it");

    const QUrl written = urlOf(location);
    // An absolute address is used as written; only a relative one is resolved.
    const std::string next = written.isRelative()
                                 ? urlOf(request.url).resolved(written).toString(QUrl::FullyEncoded).toStdString()
                                 : location;
    const QString scheme = urlOf(next).scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        throw HttpError("A redirect to an address that is neither http nor https");

    if (request.redirects == HttpRequest::Redirects::OnlyKeepingBodyAtOrigin
        && ((response.status != 307 && response.status != 308) || !sameOrigin(request.url, next)))
        return std::nullopt;

    HttpRequest redirected = request;
    redirected.url = next;
    const bool becomesGet = response.status == 301 || response.status == 302 || response.status == 303;
    if (becomesGet && request.method == HttpRequest::Method::Post) {
        redirected.method = HttpRequest::Method::Get;
        redirected.body.clear();
    }
    if (!sameOrigin(request.url, next))
        redirected.originOnlyHeaders.clear();
    return redirected;
}

} // namespace HttpRedirect
