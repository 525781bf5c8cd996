#pragma once

#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <coroutine>
#include <map>
#include <memory>
#include <vector>

typedef void CURLM;
class CurlLibrary;
class QSocketNotifier;

// Sends HTTP requests from the event loop: one curl multi handle driven by
// socket notifiers and one timer, no threads of ours. Each request completes
// a coroutine. Redirects are followed, at most 5 in a row. curl itself is
// loaded when the first request goes out.
//
// Start-up owns the process's one client (see ProcessServices) and destroys
// it before the application object. Requests still in flight then fail with
// an HttpError, so that every waiting coroutine finishes.
class HttpClient final : public QObject {
    Q_OBJECT

public:
    // The process's one client; ends the process when start-up made none.
    static HttpClient &instance();

    HttpClient();
    ~HttpClient() override;

    // Completes with the last response; raises HttpError when none came or
    // a limit of the request ran out. Follows redirects itself (see HttpRedirect).
    QCoro::Task<HttpResponse> send(HttpRequest request);

    QCoro::Task<HttpResponse> get(std::string url, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> head(std::string url, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> post(std::string url, HttpHeaders headers, std::string body);

    // Requests sent while held wait, unsent, until the release. Start-up holds
    // them until its first frame is out, so that loading curl (several
    // milliseconds) does not hold up that frame.
    void holdRequests();
    void releaseRequests();

    // Transfers whose body waits until its sink takes more (see HttpBodySink).
    int pausedTransfers() const;

private:
    friend class ProcessServices;
    class ActiveTransfer;
    class Release;
    struct SocketWatch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static void setInstance(HttpClient *client);
    static int onSocket(void *easy, int socket, int what, void *self, void *socketData);
    static int onTimer(void *multi, long timeoutMs, void *self);

    // One transfer: waits for a release, opens curl, adds the handle, waits
    // until curl is done with it and yields its response.
    QCoro::Task<HttpResponse> sendOnce(HttpRequest request);
    // Loads curl and makes the multi handle; raises HttpError when it can't.
    void open();
    void watchSocket(int socket, int what);
    void forgetSocket(int socket);
    void socketAction(int socket, int events);
    void collectFinished();
    // Resumes, from the event loop, the coroutines whose wait is over.
    void scheduleResumes();
    void resumeWaiters();

    const CurlLibrary *m_curl = nullptr;
    CURLM *m_multi = nullptr;
    bool m_held = false;
    bool m_closing = false;
    bool m_resumeScheduled = false;
    QTimer m_timer;
    std::map<int, SocketWatch> m_sockets;
    // Transfers whose coroutine has not yet taken their end.
    std::vector<ActiveTransfer *> m_transfers;
    // Coroutines waiting for the release of held requests.
    std::vector<std::coroutine_handle<>> m_releases;
};
