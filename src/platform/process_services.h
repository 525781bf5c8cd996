#pragma once

#include <memory>

class HttpClient;
class PendingWrites;
class WindowManager;

// The process-wide objects: the HTTP client, the window manager and the
// tracker of writes that must land before the process ends. Start-up
// makes them right after the application object, and they go before it, with
// their timers, socket notifiers and curl handles. While they live,
// HttpClient::instance(), WindowManager::instance() and
// PendingWrites::instance() return them.
class ProcessServices final {
public:
    ProcessServices();
    ~ProcessServices();
    ProcessServices(const ProcessServices &) = delete;
    ProcessServices &operator=(const ProcessServices &) = delete;

    HttpClient &httpClient() const { return *m_httpClient; }
    WindowManager &windowManager() const { return *m_windowManager; }
    PendingWrites &pendingWrites() const { return *m_pendingWrites; }

private:
    std::unique_ptr<PendingWrites> m_pendingWrites;
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<HttpClient> m_httpClient;
};
