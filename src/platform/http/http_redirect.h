#pragma once

#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

#include <optional>
#include <string_view>

// The redirect rules of the HTTP client, which follows redirects itself so
// that it decides which headers go where.
namespace HttpRedirect {

// At most this many redirects in a row are followed.
constexpr int MaxRedirects = 5;

// Whether two absolute addresses share scheme, host and port (a port left
// out is the scheme's own).
bool sameOrigin(std::string_view first, std::string_view second);

// The request that follows a response: none when the response is not a
// redirect to follow (no 3xx, 304, or no Location). A relative Location is
// resolved against the request's address. POST turns into GET after 301, 302
// and 303, as browsers and curl do; 307 and 308 keep the method and the body.
// Headers kept for the origin stay behind when the redirect leaves it.
// A request limited to redirects that keep its body at the origin follows
// none else. Raises HttpError for a Location that is neither http nor https.
std::optional<HttpRequest> follow(const HttpRequest &request, const HttpResponse &response);

} // namespace HttpRedirect
