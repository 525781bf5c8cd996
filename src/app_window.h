#pragma once

#include <QWidget>

class ProcessServices;
class WindowManager;

// The app's one window as start-up builds it: the window the window manager
// acts on, closed only the way that keeps what is typed. Closing it, a quit
// signal or the session ending all close the window, which saves the
// answers on screen, and the process ends once those writes have landed.
//
// It holds one content widget: the app's screens (VeltraApp), or, in tools
// and tests that need only that, a single screen.
class AppWindow final : public QWidget {
    Q_OBJECT

public:
    // The services outlive the window (start-up declares them first).
    explicit AppWindow(ProcessServices &services);
    ~AppWindow() override;

    // Fills the window with content, which the window owns from then on.
    void setContent(QWidget *content);

    // Shows and focuses the window once the window manager has applied the
    // start-up options to it; start-up goes on meanwhile.
    void showWhenReady();

private:
    WindowManager &m_windowManager;
};
