#include "data/api/school_api.h"

#include "platform/clock.h"
#include "platform/errors/app_exception.h"
#include "platform/http/http_client.h"
#include "platform/http/http_date.h"
#include "platform/http/http_redirect.h"
#include "platform/http/proxy_route.h"
#include "platform/http/request_report.h"
#include "platform/school_clock.h"
#include "platform/setting_table.h"
#include "platform/settings.h"

namespace SchoolApi {

namespace {

// The school's clock, from the Date header of an answer its own server gave
// (not one from wherever a redirect led).
void readSchoolTime(const HttpRequest &request, const HttpResponse &response, qint64 sentElapsed)
{
    const qint64 receivedElapsed = Clock::elapsedMilliseconds();
    if (!HttpRedirect::sameOrigin(response.url, request.url))
        return;
    if (const std::optional<qint64> date = millisecondsOfHttpDate(response.header("Date")))
        Clock::schoolClock().observeServerDate(*date, sentElapsed, receivedElapsed, Clock::bootId());
}

std::function<void()> &answeredListener()
{
    static std::function<void()> listener;
    return listener;
}

} // namespace

void setAnsweredListener(std::function<void()> listener)
{
    answeredListener() = std::move(listener);
}

void noteAnswered()
{
    if (answeredListener())
        answeredListener()();
}

std::string addressOf(std::string_view path)
{
    return Settings::serverBaseUrl().toStdString() + std::string(path);
}

HttpHeaders apiKeyHeader()
{
    return {{"x-api-key", Settings::apiKey().toStdString()}};
}

HttpRequest requestTo(HttpRequest::Method method, std::string_view path)
{
    HttpRequest request;
    request.method = method;
    request.url = addressOf(path);
    request.originOnlyHeaders = apiKeyHeader();
    request.limits.bodyBytes = Settings::maxResponseBodyBytes();
    request.limits.bodySetting = SettingTable::MaxResponseBodyMiB.key;
    request.extraCaFile = Settings::serverCaFile().toStdString();
    request.serverName = "the school's server";
    ProxyRoute::current().applyTo(request);
    return request;
}

QCoro::Task<FetchedBody> fetchBody(std::string path, std::string failureMessage, ListValidators validators)
{
    HttpRequest request = requestTo(HttpRequest::Method::Get, path);
    // A large school's tables are tens of megabytes of JSON, a sixth of that gzipped.
    request.compressed = true;
    request.limits.stall = std::chrono::seconds(Settings::fetchStallSeconds());
    request.limits.stallSetting = SettingTable::FetchStallSeconds.key;
    // Asked of the school's server only: a 304 from wherever a redirect led says nothing of ours.
    if (!validators.etag.empty())
        request.originOnlyHeaders.emplace_back("If-None-Match", validators.etag);
    if (!validators.lastModified.empty())
        request.originOnlyHeaders.emplace_back("If-Modified-Since", validators.lastModified);
    HttpResponse response;
    const qint64 sentElapsed = Clock::elapsedMilliseconds();
    try {
        response = co_await HttpClient::instance().send(request);
        // A 304's Date tells the school's time as well as a 200's.
        readSchoolTime(request, response, sentElapsed);
    } catch (const std::exception &error) {
        reportFailedRequest(request, error);
        throw;
    }
    const bool atOrigin = HttpRedirect::sameOrigin(response.url, request.url);
    const bool unchanged = response.status == 304 && atOrigin && !validators.isEmpty();
    if (response.status != 200 && !unchanged) {
        reportFailedRequest(request, response);
        throw AppException(failureMessage);
    }
    if (atOrigin)
        noteAnswered();
    FetchedBody fetched;
    if (unchanged) {
        fetched.unchanged = true;
        co_return fetched;
    }
    if (atOrigin)
        fetched.validators = ListValidators{response.header("ETag"), response.header("Last-Modified")};
    fetched.text = std::move(response).text();
    co_return fetched;
}

} // namespace SchoolApi
