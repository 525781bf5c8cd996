#pragma once

// A real X server for tests that need windows, focus and a window manager:
// Xvfb with openbox on a display number of its own, and the small process
// helpers around it.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <csignal>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace XTest {

// A child process; one still running when this goes away is ended and waited for.
class Child final {
public:
    Child() = default;
    explicit Child(pid_t pid) : m_pid(pid) {}
    Child(Child &&other) noexcept : m_pid(std::exchange(other.m_pid, -1)) {}
    Child &operator=(Child &&other) noexcept
    {
        stop();
        m_pid = std::exchange(other.m_pid, -1);
        return *this;
    }
    ~Child() { stop(); }

    bool started() const { return m_pid > 0; }

    // Waits for the end; the exit code, or -1 when it did not exit normally.
    int wait()
    {
        if (m_pid <= 0)
            return -1;
        int status = 0;
        waitpid(std::exchange(m_pid, -1), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        wait();
    }

private:
    pid_t m_pid = -1;
};

// Starts a command found on the PATH; its standard output goes to outputFd when given.
inline Child spawn(const std::vector<std::string> &command, int outputFd = -1)
{
    std::vector<char *> argv;
    for (const std::string &part : command)
        argv.push_back(const_cast<char *>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? Child() : Child(pid);
}

// Runs a command to its end and yields its output; nothing when it failed.
inline std::optional<std::string> outputOf(const std::vector<std::string> &command)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    Child child = spawn(command, fds[1]);
    close(fds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(got));
    close(fds[0]);
    if (child.wait() != 0)
        return std::nullopt;
    return output;
}

// Asks again until the command succeeds or the deadline passes.
inline std::optional<std::string> outputOnceReady(const std::vector<std::string> &command, QDeadlineTimer deadline)
{
    for (;;) {
        if (auto output = outputOf(command))
            return output;
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(20);
    }
}

// An X server of our own with openbox managing it, on a display number that
// Xvfb picks; DISPLAY names it while this lives.
class XSession final {
public:
    // Empty when it runs, else why not.
    QString start()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)").arg(tool);
        }
        int fds[2];
        if (pipe(fds) != 0)
            return QStringLiteral("no pipe for Xvfb's display number");
        // -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
        m_server = spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!m_server.started() || number.empty())
            return QStringLiteral("Xvfb did not start");
        qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
        m_windowManager = spawn({"openbox", "--sm-disable"});
        // openbox is managing the display once it answers for the current desktop.
        if (!outputOnceReady({"xdotool", "get_desktop"}, QDeadlineTimer(20000)))
            return QStringLiteral("openbox did not take over the display");
        return {};
    }

    ~XSession()
    {
        m_windowManager.stop();
        m_server.stop(); // and wait for Xvfb to exit
    }

private:
    Child m_server;
    Child m_windowManager;
};

} // namespace XTest
