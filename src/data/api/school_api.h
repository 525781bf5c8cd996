#pragma once

#include "data/models/json_records.h"
#include "platform/http/http_request.h"

#include <QCoro/QCoroTask>

#include <string>
#include <vector>

// What every client of the school's API shares: the address, the API key
// header, and the rule that only status 200 counts as an answer.
namespace SchoolApi {

// serverBaseUrl followed by the path, exactly as given.
std::string addressOf(std::string_view path);

// The "x-api-key" header with the configured key.
HttpHeaders apiKeyHeader();

// GETs the path and yields the body as UTF-8 text; any status but 200
// raises an AppException with failureMessage. Lower errors pass up unchanged.
QCoro::Task<std::string> fetchBody(std::string path, std::string failureMessage);

template <typename R>
QCoro::Task<std::vector<R>> fetchList(std::string path, std::string failureMessage)
{
    std::string body = co_await fetchBody(std::move(path), std::move(failureMessage));
    // Handed over, the body is freed as soon as it has been parsed.
    co_return JsonRecords::parseList<R>(std::move(body));
}

} // namespace SchoolApi
