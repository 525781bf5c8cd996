#include "data/api/school_api.h"

#include "platform/clock.h"
#include "platform/errors/app_exception.h"
#include "platform/http/body_text_decoder.h"
#include "platform/http/http_body_sink.h"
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

// Takes the body of a 200 as it arrives and hands it on as text.
class ListBodySink final : public HttpBodySink {
public:
    ListBodySink(BodyReader reader, std::function<void(const HttpResponse &)> onHead)
        : m_reader(std::move(reader)), m_onHead(std::move(onHead))
    {
    }

    bool takes(const HttpResponse &head) override
    {
        if (head.status != 200)
            return false;
        m_onHead(head);
        m_decoder.emplace(head.header("Content-Type"));
        m_taken = true;
        return true;
    }

    bool write(std::string_view bytes) override
    {
        if (!m_reader.ready())
            return false;
        try {
            m_decoder->append(bytes, m_reader.onText);
        } catch (...) {
            m_raised = true;
            throw;
        }
        return true;
    }

    void listenForReady(std::function<void()> onReady)
    {
        if (m_reader.setReadyListener)
            m_reader.setReadyListener(std::move(onReady));
    }
    void letResume() { resume(); }

    bool taken() const { return m_taken; }
    // Whether the failure of the transfer was the sink's own (the body's fault, not the network's).
    bool raised() const { return m_raised; }

    // The body is all in: the last of its text, then its end. A body the
    // transfer never offered (an empty one) is read from the response.
    void finish(const HttpResponse &response)
    {
        if (!m_taken) {
            m_decoder.emplace(response.header("Content-Type"));
            m_decoder->append(response.body, m_reader.onText);
        }
        m_decoder->finish();
        m_reader.onEnd();
    }

private:
    BodyReader m_reader;
    std::function<void(const HttpResponse &)> m_onHead;
    std::optional<BodyTextDecoder> m_decoder;
    bool m_taken = false;
    bool m_raised = false;
};

// Empty until set, hence the test in noteAnswered: calling an empty std::function throws.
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
    // Joins without adding or removing a slash, so the double slash that starts the API paths
    // stays in the address.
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

QCoro::Task<FetchedBody> fetchBody(std::string path, std::string failureMessage, ListValidators validators,
                                   BodyReader reader)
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
    const HttpRequest sent = request;
    auto sink = std::make_shared<ListBodySink>(std::move(reader), [sent, sentElapsed](const HttpResponse &head) {
        // Read as the answer begins: a body that then fails told the time all the same.
        readSchoolTime(sent, head, sentElapsed);
    });
    // The receiver may say it is ready again after the sink is gone.
    sink->listenForReady([weak = std::weak_ptr<ListBodySink>(sink)] {
        if (const std::shared_ptr<ListBodySink> alive = weak.lock())
            alive->letResume();
    });
    request.bodySink = sink;
    try {
        response = co_await HttpClient::instance().send(request);
        // A 304's Date tells the school's time as well as a 200's.
        if (!sink->taken())
            readSchoolTime(request, response, sentElapsed);
    } catch (const std::exception &error) {
        if (!sink->raised())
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
    sink->finish(response);
    co_return fetched;
}

} // namespace SchoolApi
