#pragma once

#include <memory>

class HttpClient;
class WindowManager;

// The process-wide objects: the HTTP client and the window manager. Start-up
// makes them right after the application object, and they go before it, with
// their timers, socket notifiers and curl handles. While they live,
// HttpClient::instance() and WindowManager::instance() return them.
class ProcessServices final {
public:
    ProcessServices();
    ~ProcessServices();
    ProcessServices(const ProcessServices &) = delete;
    ProcessServices &operator=(const ProcessServices &) = delete;

    HttpClient &httpClient() const { return *m_httpClient; }
    WindowManager &windowManager() const { return *m_windowManager; }

private:
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<HttpClient> m_httpClient;
};
