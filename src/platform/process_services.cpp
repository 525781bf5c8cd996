#include "platform/process_services.h"

#include "platform/http/http_client.h"
#include "platform/pending_writes.h"
#include "platform/window/window_manager.h"

#include <QCoreApplication>

ProcessServices::ProcessServices()
{
    if (!QCoreApplication::instance())
        qFatal("ProcessServices: make the application object first");
    m_pendingWrites = std::make_unique<PendingWrites>();
    m_windowManager = std::make_unique<WindowManager>();
    m_httpClient = std::make_unique<HttpClient>();
    PendingWrites::setInstance(m_pendingWrites.get());
    WindowManager::setInstance(m_windowManager.get());
    HttpClient::setInstance(m_httpClient.get());
}

ProcessServices::~ProcessServices()
{
    // The client goes first: requests it cancels finish their coroutines,
    // which may still use the window manager. Each stays registered while it
    // goes, so that such a coroutine meets a closing client, not a dead one.
    m_httpClient.reset();
    HttpClient::setInstance(nullptr);
    m_windowManager.reset();
    WindowManager::setInstance(nullptr);
    m_pendingWrites.reset();
    PendingWrites::setInstance(nullptr);
}
