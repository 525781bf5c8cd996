#pragma once

#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

typedef void CURLM;
class QSocketNotifier;

// Sends HTTP requests from the event loop: one curl multi handle driven by
// socket notifiers and one timer, no threads of ours. Each request completes
// a coroutine. Redirects are followed, at most 5 in a row.
class HttpClient final : public QObject {
    Q_OBJECT

public:
    // The process's one client.
    static HttpClient &instance();

    HttpClient();
    ~HttpClient() override;

    // Completes with the last response; raises HttpError when none came.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    QCoro::Task<HttpResponse> get(std::string url, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> head(std::string url, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> post(std::string url, HttpHeaders headers, std::string body);

private:
    struct SocketWatch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(void *easy, int socket, int what, void *self, void *socketData);
    static int onTimer(void *multi, long timeoutMs, void *self);

    void watchSocket(int socket, int what);
    void forgetSocket(int socket);
    void socketAction(int socket, int events);
    void collectFinished();

    CURLM *m_multi = nullptr;
    QTimer m_timer;
    std::map<int, SocketWatch> m_sockets;
};
