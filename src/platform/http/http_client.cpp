#include "platform/http/http_client.h"

#include "platform/errors/http_error.h"
#include "platform/http/curl_library.h"
#include "platform/http/http_redirect.h"
#include "platform/http/http_transfer.h"

#include <QCoro/QCoroSignal>
#include <QSocketNotifier>


HttpClient &HttpClient::instance()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
}

HttpClient::~HttpClient()
{
    m_sockets.clear();
    if (m_multi)
        m_curl->multiCleanup(m_multi);
}

void HttpClient::holdRequests()
{
    m_held = true;
}

void HttpClient::releaseRequests()
{
    if (!m_held)
        return;
    m_held = false;
    Q_EMIT released();
}

void HttpClient::open()
{
    m_curl = &CurlLibrary::instance();
    m_multi = m_curl->multiInit();
    if (!m_multi)
        throw HttpError("Could not start the HTTP client");
    m_curl->multiSetopt(m_multi, CURLMOPT_SOCKETFUNCTION, &HttpClient::onSocket);
    m_curl->multiSetopt(m_multi, CURLMOPT_SOCKETDATA, this);
    m_curl->multiSetopt(m_multi, CURLMOPT_TIMERFUNCTION, &HttpClient::onTimer);
    m_curl->multiSetopt(m_multi, CURLMOPT_TIMERDATA, this);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    if (request.limits.total.count() > 0)
        request.limits.deadline = std::chrono::steady_clock::now() + request.limits.total;
    for (int redirects = 0;; ++redirects) {
        HttpResponse response = co_await sendOnce(request);
        std::optional<HttpRequest> next = HttpRedirect::follow(request, response);
        if (!next)
            co_return response;
        if (redirects == HttpRedirect::MaxRedirects) {
            throw HttpError("Number of redirects hit maximum amount (Maximum ("
                            + std::to_string(HttpRedirect::MaxRedirects) + ") redirects followed)");
        }
        request = std::move(*next);
    }
}

QCoro::Task<HttpResponse> HttpClient::sendOnce(HttpRequest request)
{
    if (m_held)
        co_await qCoro(this, &HttpClient::released);
    if (!m_multi)
        open();
    // The transfer lives in this coroutine's frame, so it outlives the queued
    // resumption that follows its finished() signal.
    auto transfer = std::make_unique<HttpTransfer>(*m_curl, request);
    m_curl->multiAddHandle(m_multi, transfer->handle());
    // Adding the handle sets curl's timer; the transfer runs when the loop does.
    if (!transfer->isFinished())
        co_await qCoro(transfer.get(), &HttpTransfer::finished);
    co_return transfer->takeResponse();
}

QCoro::Task<HttpResponse> HttpClient::get(std::string url, HttpHeaders headers)
{
    return send({HttpRequest::Method::Get, std::move(url), std::move(headers)});
}

QCoro::Task<HttpResponse> HttpClient::head(std::string url, HttpHeaders headers)
{
    return send({HttpRequest::Method::Head, std::move(url), std::move(headers)});
}

QCoro::Task<HttpResponse> HttpClient::post(std::string url, HttpHeaders headers, std::string body)
{
    return send({HttpRequest::Method::Post, std::move(url), std::move(headers), std::move(body)});
}

int HttpClient::onSocket(void * /*easy*/, int socket, int what, void *self, void * /*socketData*/)
{
    auto *client = static_cast<HttpClient *>(self);
    if (what == CURL_POLL_REMOVE)
        client->forgetSocket(socket);
    else
        client->watchSocket(socket, what);
    return 0;
}

int HttpClient::onTimer(void * /*multi*/, long timeoutMs, void *self)
{
    auto *client = static_cast<HttpClient *>(self);
    if (timeoutMs < 0)
        client->m_timer.stop();
    else
        client->m_timer.start(static_cast<int>(timeoutMs)); // 0 too: never act from inside curl's callback
    return 0;
}

void HttpClient::watchSocket(int socket, int what)
{
    SocketWatch &watch = m_sockets[socket];
    if (!watch.read) {
        watch.read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        watch.write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
        connect(watch.read.get(), &QSocketNotifier::activated, this,
                [this, socket] { socketAction(socket, CURL_CSELECT_IN); });
        connect(watch.write.get(), &QSocketNotifier::activated, this,
                [this, socket] { socketAction(socket, CURL_CSELECT_OUT); });
    }
    watch.read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch.write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void HttpClient::forgetSocket(int socket)
{
    const auto found = m_sockets.find(socket);
    if (found == m_sockets.end())
        return;
    // curl may close and reuse the descriptor at once: silence the notifiers
    // now and delete them once the loop is out of their signal handlers.
    for (auto *notifier : {found->second.read.release(), found->second.write.release()}) {
        notifier->setEnabled(false);
        notifier->disconnect(this);
        notifier->deleteLater();
    }
    m_sockets.erase(found);
}

void HttpClient::socketAction(int socket, int events)
{
    int running = 0;
    m_curl->multiSocketAction(m_multi, socket, events, &running);
    collectFinished();
}

void HttpClient::collectFinished()
{
    int pending = 0;
    while (CURLMsg *message = m_curl->multiInfoRead(m_multi, &pending)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL *easy = message->easy_handle;
        const CURLcode result = message->data.result;
        HttpTransfer *transfer = nullptr;
        m_curl->easyGetinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char **>(&transfer));
        m_curl->multiRemoveHandle(m_multi, easy);
        transfer->finish(result);
    }
}
