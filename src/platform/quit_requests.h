#pragma once

#include <QObject>

class QSocketNotifier;
class PendingWrites;
class WindowManager;

// The ways the system asks the app to end: SIGTERM (a shutdown, a session
// logout), SIGINT (Ctrl+C in a terminal), SIGHUP (the terminal closed) and
// the desktop session's own quit request. Each takes the window-close way
// out: the window closes, which saves what is typed, and the process ends
// once that write has landed. A second signal while that runs ends the
// process at once, as the signal would have without us.
//
// The signal handlers only write the signal's number into a pipe; the event
// loop reads it, so no app code runs inside a handler.
class QuitRequests final : public QObject {
    Q_OBJECT

public:
    QuitRequests(WindowManager &windowManager, PendingWrites &pendingWrites, QObject *parent = nullptr);
    // Gives the signals back their default handling.
    ~QuitRequests() override;

Q_SIGNALS:
    // A quit request arrived (signal: its number, 0 for the session's request).
    void quitRequested(int signal);

private:
    void readSignal();
    void closeAndQuit(int signal);

    WindowManager &m_windowManager;
    PendingWrites &m_pendingWrites;
    QSocketNotifier *m_notifier = nullptr;
    bool m_quitting = false;
};
