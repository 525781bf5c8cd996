#pragma once

#include "platform/window/window_options.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Our thin layer over the app's one top-level window: options, showing,
// focus, closing, and notice when the window stops being the active one.
class WindowManager final : public QObject {
    Q_OBJECT

public:
    // The process's one window manager; ends the process when start-up made
    // none (see ProcessServices).
    static WindowManager &instance();

    WindowManager() = default;

    // Hooks up to the application; safe to call more than once.
    void ensureInitialized();

    // The window the other calls act on. Setting another one drops the old.
    void setWindow(QWidget *window);
    QWidget *window() const { return m_window; }

    // Completes once a window is set and the options are applied to it; calls
    // onReady just before completing and does not wait for work it starts.
    QCoro::Task<> waitUntilReadyToShow(WindowOptions options, std::function<void()> onReady = {});

    // Shows the window (full screen when the options asked for it) and makes it active.
    void show();
    // Gives the window the keyboard focus.
    void focus();
    bool isFocused() const;
    // Asks the window to close; emits closeRequested() first.
    void close();

Q_SIGNALS:
    void windowChanged();
    void closeRequested();
    // The window stopped being the active window; once per loss. A window of
    // a screen reader, magnifier or on-screen keyboard taking the focus is no
    // loss (see AssistiveTechnology); the loss comes when, from there, another
    // application's window takes it.
    void focusLost();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ProcessServices;
    static void setInstance(WindowManager *manager);

    void applyOptions(const WindowOptions &options);
    void noteActivated();
    void noteDeactivated();
    // Another window became active while the focus was with assistive technology.
    void noteActiveWindowChanged();
    bool assistiveTechnologyHasFocus() const;

    QPointer<QWidget> m_window;
    bool m_initialized = false;
    bool m_active = false;
    // Not active, and the active window is assistive technology's.
    bool m_withAssistiveTechnology = false;
    bool m_fullScreen = false;
};
