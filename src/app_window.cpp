#include "app_window.h"

#include "platform/pending_writes.h"
#include "platform/process_services.h"
#include "platform/quit_requests.h"
#include "platform/window/window_manager.h"
#include "widgets/app_config.h"
#include "widgets/app_style.h"

#include <QApplication>
#include <QVBoxLayout>

AppWindow::AppWindow(ProcessServices &services) : m_windowManager(services.windowManager())
{
    // The app's look, before any screen is made.
    AppStyle::apply();
    // The window exists from the start so that the window manager can apply
    // its options before anything is shown.
    m_windowManager.ensureInitialized();
    m_windowManager.setWindow(this);

    // Closing the window ends the process once the answers being saved are
    // written, not at once. The connection goes with the window.
    QApplication::setQuitOnLastWindowClosed(false);
    PendingWrites &pendingWrites = services.pendingWrites();
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [&pendingWrites] { pendingWrites.quitWhenIdle(); });
    // A shutdown, a logout or a closed terminal takes the same way out.
    new QuitRequests(m_windowManager, pendingWrites, this);
}

AppWindow::~AppWindow()
{
    m_windowManager.setWindow(nullptr);
}

void AppWindow::setContent(QWidget *content)
{
    // Made with the content, not before: a window shown while still empty
    // takes the platform's default size, as it always has, rather than the
    // size of an empty layout.
    if (!layout())
        new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->addWidget(content);
}

void AppWindow::showWhenReady()
{
    WindowManager &windowManager = m_windowManager;
    windowManager.waitUntilReadyToShow(startupWindowOptions(), [&windowManager] {
        windowManager.show();
        windowManager.focus();
    });
}
