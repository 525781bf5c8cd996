// The focus guard against a real window manager: Xvfb with openbox, the exam
// window active, then another application's window activated through the
// window manager, as a student's click on it would.
#include "blocs/exam_form/exam_form_bloc.h"
#include "blocs/window/window_bloc.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_list_widget.h"
#include "screens/exam_form/components/question_pager.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/exam_fixtures.h"
#include "support/exam_screen_parts.h"
#include "support/test_database.h"
#include "widgets/blur_dialog.h"
#include "widgets/countdown_widget.h"
#include "widgets/test_shell.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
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

namespace {

const char *const OtherWindowOption = "--other-window";
const char *const OtherWindowTitle = "Some other application";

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
Child spawn(const std::vector<std::string> &command, int outputFd = -1)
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
std::optional<std::string> outputOf(const std::vector<std::string> &command)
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
std::optional<std::string> outputOnceReady(const std::vector<std::string> &command, QDeadlineTimer deadline)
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

// Set in main(): why the session could not start, or empty.
QString g_noSession;

} // namespace

class TestExamFormFocusX11 final : public QObject {
    Q_OBJECT

    ProcessServices m_services;

private Q_SLOTS:
    void switchingToAnotherApplicationWarnsAndSavesTheAnswers()
    {
        if (!g_noSession.isEmpty())
            QSKIP(qPrintable(QStringLiteral("No X session for the focus test: ") + g_noSession));
        TestDatabase database;
        ExamFixtures::storeExam(3);
        TestShell shell;
        auto *screen = new ExamFormScreen(ExamFixtures::loadExam(), 1);
        shell.navigator->push(screen);
        QVERIFY(shell.showActive());
        QTest::keyClicks(currentPageOf(screen)->answerField(), QStringLiteral("typed before switching"));

        Child other = spawn({QCoreApplication::applicationFilePath().toStdString(), OtherWindowOption});
        QVERIFY(other.started());
        const auto otherId = outputOnceReady({"xdotool", "search", "--name", OtherWindowTitle}, QDeadlineTimer(20000));
        QVERIFY2(otherId, "the other application's window did not appear");
        const std::string otherWindow = otherId->substr(0, otherId->find('\n'));
        QVERIFY(outputOf({"xdotool", "windowactivate", "--sync", otherWindow}));

        QTRY_COMPARE(screen->windowBloc()->blurCount(), 1);
        QVERIFY(!shell.window->isActiveWindow());
        // The warning is up, with its ten seconds running.
        const QList<ModalDialog *> open = ModalDialog::openDialogs(shell.window.get());
        QCOMPARE(open.size(), 1);
        auto *warning = qobject_cast<BlurDialog *>(open.front()->content());
        QVERIFY(warning);
        QVERIFY(warning->countdown()->isTicking());
        QTRY_COMPARE(database.rowsOf("SELECT responses FROM responses_log WHERE exam_item_id = "
                                     + std::to_string(screen->exam().examItems->front().id)),
                     std::vector<std::string>{"typed before switching"});
    }

    // Back from the other application, "Go back" leaves the keyboard in the
    // answer: real keystrokes land there, and moving the focus inside the
    // window is no new focus loss.
    void afterGoBackTypingLandsInTheAnswer()
    {
        if (!g_noSession.isEmpty())
            QSKIP(qPrintable(QStringLiteral("No X session for the focus test: ") + g_noSession));
        TestDatabase database;
        ExamFixtures::storeExam(3);
        TestShell shell;
        auto *screen = new ExamFormScreen(ExamFixtures::loadExam(), 1);
        shell.navigator->push(screen);
        QVERIFY(shell.showActive());
        questionPagerOf(screen)->moveTo(1);
        // Tabbed to the list before switching away.
        questionListOf(screen)->submitEntry()->setFocus(Qt::TabFocusReason);

        Child other = spawn({QCoreApplication::applicationFilePath().toStdString(), OtherWindowOption});
        QVERIFY(other.started());
        const auto otherId = outputOnceReady({"xdotool", "search", "--name", OtherWindowTitle}, QDeadlineTimer(20000));
        QVERIFY2(otherId, "the other application's window did not appear");
        QVERIFY(outputOf({"xdotool", "windowactivate", "--sync", otherId->substr(0, otherId->find('\n'))}));
        QTRY_COMPARE(screen->windowBloc()->blurCount(), 1);

        QVERIFY(outputOf({"xdotool", "windowactivate", "--sync", std::to_string(shell.window->winId())}));
        QTRY_VERIFY(shell.window->isActiveWindow());
        const QList<ModalDialog *> open = ModalDialog::openDialogs(shell.window.get());
        QCOMPARE(open.size(), 1);
        auto *warning = qobject_cast<BlurDialog *>(open.front()->content());
        QVERIFY(warning);
        QTest::mouseClick(warning->goBackButton(), Qt::LeftButton);
        QTRY_VERIFY(ModalDialog::openDialogs(shell.window.get()).isEmpty());

        QPlainTextEdit *answer = currentPageOf(screen)->answerField();
        QTRY_COMPARE(QApplication::focusWidget(), answer);
        QVERIFY(outputOf({"xdotool", "type", "--delay", "20", "back again"}));
        QTRY_COMPARE(answer->toPlainText(), QStringLiteral("back again"));
        QCOMPARE(screen->windowBloc()->blurCount(), 1);
    }
};

// Run with --other-window, the program is only the other application: one
// plain window that stays until it is ended.
int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], OtherWindowOption) == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.setWindowTitle(QString::fromLatin1(OtherWindowTitle));
        window.resize(300, 200);
        window.show();
        return QApplication::exec();
    }
    XSession session;
    g_noSession = session.start();
    // Without a session the test only reports why it was skipped.
    if (!g_noSession.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestExamFormFocusX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_exam_form_focus_x11.moc"
