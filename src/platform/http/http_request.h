#pragma once

#include <string>
#include <utility>
#include <vector>

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One request as the HTTP client sends it. The address's path is sent
// exactly as written: a leading "//" stays "//" in the request line.
struct HttpRequest {
    enum class Method { Get, Head, Post };

    Method method = Method::Get;
    std::string url;
    HttpHeaders headers = {};
    std::string body = {}; // Post only
};
