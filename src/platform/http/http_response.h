#pragma once

#include "platform/http/http_request.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The last response of a request, after the redirects that were followed.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers = {}; // of the last response only, in the order received
    std::string body = {};    // raw bytes
    std::string url = {};     // the address that gave it, after the redirects

    // The first header of that name (case-insensitive), or "" when there is none.
    std::string header(std::string_view name) const;

    // The body as UTF-8 text, decoded by the charset of the Content-Type:
    // UTF-8, ISO-8859-1 or US-ASCII. A body that names no charset, or another
    // one, is read as UTF-8, the charset JSON text must use. A UTF-8 body's
    // byte-order mark is dropped. Bytes that are not valid in the charset
    // raise an HttpError.
    std::string text() const &;
    std::string text() &&;
};

// One header line as it arrives ("Name: value\r\n"): its name and its value
// without the blanks around it and the line end; nothing for a line without
// a colon, such as the blank line that ends the headers.
std::optional<std::pair<std::string_view, std::string_view>> headerFieldOf(std::string_view line);
