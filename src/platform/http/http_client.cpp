#include "platform/http/http_client.h"

#include "platform/errors/http_error.h"
#include "platform/http/curl_library.h"
#include "platform/http/desktop_proxy.h"
#include "platform/http/http_redirect.h"
#include "platform/http/http_transfer.h"

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <utility>

namespace {

HttpClient *registeredClient = nullptr;

const std::string ClosingMessage = "The request was cancelled: the application is closing";

} // namespace

// A transfer in the multi handle, as the client keeps track of it. It takes
// its easy handle out of the multi handle when it goes, finished or not, so
// that curl never holds a handle that was cleaned up. Awaiting it waits until
// curl is done with the transfer, or the client closes.
class HttpClient::ActiveTransfer final {
public:
    ActiveTransfer(HttpClient &client, HttpTransfer &transfer) : m_client(client), m_transfer(transfer)
    {
        const CURLMcode added = client.m_curl->multiAddHandle(client.m_multi, transfer.handle());
        if (added != CURLM_OK)
            throw HttpError(std::string("Could not start the request: ") + client.m_curl->multiStrerror(added));
        m_inMultiHandle = true;
        client.m_transfers.push_back(this);
    }

    ~ActiveTransfer()
    {
        leaveMultiHandle();
        std::erase(m_client.m_transfers, this);
    }

    ActiveTransfer(const ActiveTransfer &) = delete;
    ActiveTransfer &operator=(const ActiveTransfer &) = delete;

    HttpTransfer &transfer() const { return m_transfer; }
    bool hasEnded() const { return m_ended; }
    bool isWaiting() const { return m_ended && m_waiter; }

    // curl is done with the transfer (cancelled: the client is closing).
    void markEnded(bool cancelled)
    {
        leaveMultiHandle();
        m_ended = true;
        m_cancelled = cancelled;
    }

    void resume() { std::exchange(m_waiter, {}).resume(); }

    // Awaited, waits until the transfer has ended.
    struct End {
        ActiveTransfer *transfer;
        bool await_ready() const noexcept { return transfer->m_ended; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { transfer->m_waiter = waiter; }
        void await_resume() const
        {
            if (transfer->m_cancelled)
                throw HttpError(ClosingMessage);
        }
    };
    End end() { return End{this}; }

private:
    void leaveMultiHandle()
    {
        if (!m_inMultiHandle)
            return;
        m_inMultiHandle = false;
        m_client.m_curl->multiRemoveHandle(m_client.m_multi, m_transfer.handle());
    }

    HttpClient &m_client;
    HttpTransfer &m_transfer;
    std::coroutine_handle<> m_waiter;
    bool m_inMultiHandle = false;
    bool m_ended = false;
    bool m_cancelled = false;
};

// Awaiting it waits for the release of held requests, or the client closing.
class HttpClient::Release final {
public:
    explicit Release(HttpClient &client) : m_client(&client) {}

    bool await_ready() const noexcept { return !m_client->m_held || m_client->m_closing; }
    void await_suspend(std::coroutine_handle<> waiter) { m_client->m_releases.push_back(waiter); }
    void await_resume() const noexcept {}

private:
    HttpClient *m_client;
};

HttpClient &HttpClient::instance()
{
    if (!registeredClient)
        qFatal("HttpClient::instance(): there is no HTTP client; start-up makes one with ProcessServices");
    return *registeredClient;
}

void HttpClient::setInstance(HttpClient *client)
{
    registeredClient = client;
}

HttpClient::HttpClient()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
}

HttpClient::~HttpClient()
{
    // Every coroutine still waiting on us finishes now, with an HttpError:
    // after this, nothing would ever resume it.
    m_closing = true;
    for (ActiveTransfer *transfer : m_transfers) {
        if (!transfer->hasEnded())
            transfer->markEnded(true);
    }
    resumeWaiters();
    m_timer.stop();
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
    scheduleResumes();
}

int HttpClient::pausedTransfers() const
{
    return static_cast<int>(std::ranges::count_if(m_transfers, [](const ActiveTransfer *active) {
        return !active->hasEnded() && active->transfer().isPaused();
    }));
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
        if (request.proxyFromDesktop) {
            // The lookup runs in a process of its own; the client may close meanwhile.
            const QPointer<HttpClient> alive(this);
            request.proxy = co_await DesktopProxy::proxyFor(request.url);
            if (!alive || m_closing)
                throw HttpError(ClosingMessage);
        }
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
    while (m_held && !m_closing)
        co_await Release(*this);
    if (m_closing)
        throw HttpError(ClosingMessage);
    if (!m_multi)
        open();
    // Both live in this coroutine's frame. The active transfer, made second,
    // goes first and takes the handle out of curl's hands before the
    // transfer cleans it up.
    auto transfer = std::make_unique<HttpTransfer>(*m_curl, request);
    ActiveTransfer active(*this, *transfer);
    // Adding the handle sets curl's timer; the transfer runs when the loop does.
    co_await active.end();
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
    if (timeoutMs < 0 || client->m_closing)
        client->m_timer.stop();
    else
        client->m_timer.start(static_cast<int>(timeoutMs)); // 0 too: never act from inside curl's callback
    return 0;
}

void HttpClient::watchSocket(int socket, int what)
{
    SocketWatch &watch = m_sockets[socket];
    if (!watch.read) {
        // Children too: one still waiting for its deferred deletion goes with the client.
        watch.read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read, this);
        watch.write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write, this);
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
    bool anyEnded = false;
    while (CURLMsg *message = m_curl->multiInfoRead(m_multi, &pending)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL *easy = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto found = std::ranges::find_if(m_transfers, [easy](const ActiveTransfer *transfer) {
            return transfer->transfer().handle() == easy;
        });
        if (found == m_transfers.end()) {
            m_curl->multiRemoveHandle(m_multi, easy);
            continue;
        }
        (*found)->markEnded(false);
        (*found)->transfer().finish(result);
        anyEnded = true;
    }
    if (anyEnded)
        scheduleResumes();
}

void HttpClient::scheduleResumes()
{
    // A coroutine resumed here would run inside curl's socket handling (or
    // inside the caller of releaseRequests): resume it from the loop instead.
    if (m_resumeScheduled)
        return;
    m_resumeScheduled = true;
    QMetaObject::invokeMethod(this, &HttpClient::resumeWaiters, Qt::QueuedConnection);
}

void HttpClient::resumeWaiters()
{
    m_resumeScheduled = false;
    // A resumed coroutine may add or remove transfers and waiters: look again each time.
    for (;;) {
        if ((!m_held || m_closing) && !m_releases.empty()) {
            const std::coroutine_handle<> released = m_releases.front();
            m_releases.erase(m_releases.begin());
            released.resume();
            continue;
        }
        const auto ended = std::ranges::find_if(m_transfers, &ActiveTransfer::isWaiting);
        if (ended == m_transfers.end())
            break;
        (*ended)->resume();
    }
}
