#pragma once

#include <string>

// What a server said about the version of a list it sent: its ETag and
// Last-Modified headers as sent, empty when it sent none. Sent back with the
// next request for the list, they let the server answer 304, "unchanged".
struct ListValidators {
    std::string etag;
    std::string lastModified;

    bool isEmpty() const { return etag.empty() && lastModified.empty(); }
};
