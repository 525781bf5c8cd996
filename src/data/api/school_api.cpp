#include "data/api/school_api.h"

#include "platform/errors/app_exception.h"
#include "platform/http/http_client.h"
#include "platform/settings.h"

namespace SchoolApi {

std::string addressOf(std::string_view path)
{
    return Settings::serverBaseUrl().toStdString() + std::string(path);
}

HttpHeaders apiKeyHeader()
{
    return {{"x-api-key", Settings::apiKey().toStdString()}};
}

QCoro::Task<std::string> fetchBody(std::string path, std::string failureMessage)
{
    HttpResponse response = co_await HttpClient::instance().get(addressOf(path), apiKeyHeader());
    if (response.status != 200)
        throw AppException(failureMessage);
    co_return std::move(response).text();
}

} // namespace SchoolApi
