#include "platform/window/window_manager.h"

#include "platform/window/active_window_owner.h"
#include "platform/window/active_window_watch.h"
#include "platform/window/assistive_technology.h"

#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace {

// Only a borrowed pointer: setInstance() stores it without taking ownership, and after
// setInstance(nullptr) the next instance() call ends the process.
WindowManager *registeredManager = nullptr;

} // namespace

WindowManager &WindowManager::instance()
{
    if (!registeredManager)
        qFatal("WindowManager::instance(): there is no window manager; start-up makes one with ProcessServices");
    return *registeredManager;
}

void WindowManager::setInstance(WindowManager *manager)
{
    registeredManager = manager;
}

void WindowManager::ensureInitialized()
{
    if (m_initialized)
        return;
    Q_ASSERT(qGuiApp);
    m_initialized = true;
    // Some platforms report the app losing focus (hidden, another app in
    // front) without deactivating the window first.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            noteDeactivated();
    });
    connect(new ActiveWindowWatch(this), &ActiveWindowWatch::changed, this, &WindowManager::noteActiveWindowChanged);
}

void WindowManager::setWindow(QWidget *window)
{
    if (m_window == window)
        return;
    // The QPointer is null when the old window has already been destroyed, so the filter is
    // removed only from a living one.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // A window that is already active sends no new WindowActivate event, so the flag has to be
    // read from it here.
    m_active = window && window->isActiveWindow();
    m_fullScreen = false;
    if (window)
        window->installEventFilter(this);
    Q_EMIT windowChanged();
}

QCoro::Task<> WindowManager::waitUntilReadyToShow(WindowOptions options, std::function<void()> onReady)
{
    ensureInitialized();
    // windowChanged() is also emitted when the window is set to null, so the pointer is tested
    // again after each wake-up. With a window already set, nothing is awaited.
    while (!m_window)
        co_await qCoro(this, &WindowManager::windowChanged);
    applyOptions(options);
    if (onReady)
        onReady();
}

void WindowManager::applyOptions(const WindowOptions &options)
{
    QWidget *window = m_window;
    if (!options.title.isEmpty())
        window->setWindowTitle(options.title);

    Qt::WindowFlags flags = Qt::Window;
    if (options.skipTaskbar)
        flags |= Qt::Tool;
    if (options.titleBarStyle == TitleBarStyle::Hidden) {
        flags |= Qt::FramelessWindowHint;
    } else if (options.windowButtonVisibility) {
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                 | Qt::WindowCloseButtonHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    }
    // setWindowFlags hides a visible window; keep it as it was.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(flags);

    if (options.backgroundColor.isValid()) {
        // Must be set before the native window is made, which show() does.
        const bool translucent = options.backgroundColor.alpha() < 255;
        window->setAttribute(Qt::WA_TranslucentBackground, translucent);
        // A see-through colour is not put in the palette: the pages inherit
        // it and would turn see-through as well.
        if (!translucent) {
            QPalette palette = window->palette();
            palette.setColor(QPalette::Window, options.backgroundColor);
            window->setPalette(palette);
        }
    }
    if (options.size)
        window->resize(*options.size);
    if (options.center) {
        QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
    m_fullScreen = options.fullScreen;
    if (m_fullScreen)
        window->setWindowState(window->windowState() | Qt::WindowFullScreen);
    if (wasVisible)
        show();
}

void WindowManager::show()
{
    if (!m_window)
        return;
    if (m_fullScreen)
        m_window->showFullScreen();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WindowManager::focus()
{
    if (!m_window)
        return;
    m_window->activateWindow();
    // A child that already holds the window's focus keeps it; the window takes it only when there
    // is none.
    if (!m_window->focusWidget())
        m_window->setFocus(Qt::ActiveWindowFocusReason);
}

bool WindowManager::isFocused() const
{
    return m_window && m_window->isActiveWindow();
}

void WindowManager::close()
{
    // The signal goes out even without a window. m_window is tested afterwards because a connected
    // slot may have replaced or destroyed it.
    Q_EMIT closeRequested();
    if (m_window)
        m_window->close();
}

bool WindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowActivate)
            noteActivated();
        else if (event->type() == QEvent::WindowDeactivate)
            noteDeactivated();
    }
    // Events are only observed: the base class returns false, so the window still handles them
    // itself.
    return QObject::eventFilter(watched, event);
}

void WindowManager::noteActivated()
{
    m_active = true;
    m_withAssistiveTechnology = false;
}

bool WindowManager::assistiveTechnologyHasFocus() const
{
    const std::optional<qint64> owner = ActiveWindowOwner::processId();
    return owner && AssistiveTechnology::isAssistiveProgram(AssistiveTechnology::processName(*owner));
}

void WindowManager::noteActiveWindowChanged()
{
    if (!m_withAssistiveTechnology || m_active)
        return;
    const std::optional<quint32> active = ActiveWindowOwner::window();
    // Back to this window: its activation follows. None active: wait for the next.
    if (!active || (m_window && m_window->winId() == WId(*active)) || assistiveTechnologyHasFocus())
        return;
    m_withAssistiveTechnology = false;
    Q_EMIT focusLost();
}

void WindowManager::noteDeactivated()
{
    // One loss of focus may be reported both by the window and by the
    // application: count it once.
    if (!m_active)
        return;
    m_active = false;
    // A screen reader's own window (its preferences, its find window) is
    // part of how this student works, not a switch away.
    m_withAssistiveTechnology = assistiveTechnologyHasFocus();
    if (!m_withAssistiveTechnology)
        Q_EMIT focusLost();
}
