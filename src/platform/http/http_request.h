#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to case.
inline bool sameHeaderName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// One request as the HTTP client sends it. The address's path is sent
// exactly as written: a leading "//" stays "//" in the request line.
struct HttpRequest {
    enum class Method { Get, Head, Post };

    Method method = Method::Get;
    std::string url;
    HttpHeaders headers = {};
    std::string body = {}; // Post only
};
