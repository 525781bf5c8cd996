#pragma once

#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

#include <exception>

// The console line of a request that failed, for the staff who set up a
// lab: "Request failed: GET <address>: status 404", or the transport's error
// in place of the status. Headers are never shown (they carry the API key),
// nor a user name or password written into the address.
void reportFailedRequest(const HttpRequest &request, const HttpResponse &response);
void reportFailedRequest(const HttpRequest &request, const std::exception &error);

// An address as the console may show it: without user name and password.
std::string shownAddress(const std::string &url);
