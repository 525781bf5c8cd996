/*
 * Turns quit signals and the desktop session's request into one orderly close. A handler writes
 * the signal's number to one end of a socket pair, the notifier on the other end wakes the event
 * loop, and readSignal hands the number to closeAndQuit. The descriptors are static because a
 * signal handler receives no object pointer.
 */
#include "platform/quit_requests.h"

#include "platform/console.h"
#include "platform/pending_writes.h"
#include "platform/window/window_manager.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> QuitSignals{SIGTERM, SIGINT, SIGHUP};

// Written by the handlers, read by the event loop.
int s_pipe[2] = {-1, -1};
volatile std::sig_atomic_t s_signalsSeen = 0;

void onQuitSignal(int signal)
{
    if (s_signalsSeen != 0) {
        // The second: end now, the way the signal ends a process by default.
        std::signal(signal, SIG_DFL);
        // A signal is blocked while its own handler runs, so this one takes effect as the handler
        // returns, by then with the default action.
        std::raise(signal);
        return;
    }
    s_signalsSeen = 1;
    // The write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

QuitRequests::QuitRequests(WindowManager &windowManager, PendingWrites &pendingWrites, QObject *parent)
    : QObject(parent), m_windowManager(windowManager), m_pendingWrites(pendingWrites)
{
    s_signalsSeen = 0;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) != 0) {
        printToConsole("Cannot catch quit signals: " + std::string(std::strerror(errno)));
        return;
    }
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitRequests::readSignal);
    // The handlers go in last, so a signal that arrives at once already has a pair to write to.
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : QuitSignals)
        ::sigaction(signal, &action, nullptr);
    // The desktop session is logging out or shutting down.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this] { closeAndQuit(0); });
}

QuitRequests::~QuitRequests()
{
    if (!m_notifier)
        return;
    // Default handling returns before the descriptors close, so no later signal makes the handler
    // write to a closed one.
    for (int signal : QuitSignals)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void QuitRequests::readSignal()
{
    unsigned char number = 0;
    while (::read(s_pipe[0], &number, 1) == 1)
        closeAndQuit(number);
}

void QuitRequests::closeAndQuit(int signal)
{
    // A SIGTERM that follows the session's request still arrives through the pair, and stops here.
    if (m_quitting)
        return;
    m_quitting = true;
    printToConsole(signal == 0 ? std::string("The session ends: saving and quitting")
                               : "Signal " + std::to_string(signal) + ": saving and quitting");
    Q_EMIT quitRequested(signal);
    // The close starts the save of what is typed before it returns.
    m_windowManager.close();
    // Comes after close() so that a save started there is already counted; with none counted, quit
    // is posted at once.
    m_pendingWrites.quitWhenIdle();
}
