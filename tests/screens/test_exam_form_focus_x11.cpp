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
#include "support/x_session.h"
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
#include <cstring>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

using namespace XTest;

namespace {

const char *const OtherWindowOption = "--other-window";
const char *const OtherWindowTitle = "Some other application";
// A window of a process that goes by a screen reader's name, as Orca's
// preferences window does.
const char *const AssistiveWindowOption = "--assistive-window";
const char *const AssistiveWindowTitle = "Screen Reader Preferences";

// Set in main(): why the session could not start, or empty.
QString g_noSession;

} // namespace

// Starts this program as the window of that option and title, and makes that window active.
Child activateWindowOf(const char *option, const char *title)
{
    Child child = spawn({QCoreApplication::applicationFilePath().toStdString(), option});
    if (!child.started())
        return child;
    const auto id = outputOnceReady({"xdotool", "search", "--name", title}, QDeadlineTimer(20000));
    if (!id || !outputOf({"xdotool", "windowactivate", "--sync", id->substr(0, id->find('\n'))}))
        return Child();
    return child;
}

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

        QTRY_COMPARE(windowBlocOf(screen)->blurCount(), 1);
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
        QTRY_COMPARE(windowBlocOf(screen)->blurCount(), 1);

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
        QCOMPARE(windowBlocOf(screen)->blurCount(), 1);
    }

    // The screen reader's own window taking the focus is no loss; another
    // application's window taking it from there is one, and only one.
    void aScreenReadersWindowIsNoFocusLoss()
    {
        if (!g_noSession.isEmpty())
            QSKIP(qPrintable(QStringLiteral("No X session for the focus test: ") + g_noSession));
        TestDatabase database;
        ExamFixtures::storeExam(3);
        TestShell shell;
        auto *screen = new ExamFormScreen(ExamFixtures::loadExam(), 1);
        shell.navigator->push(screen);
        QVERIFY(shell.showActive());

        Child reader = activateWindowOf(AssistiveWindowOption, AssistiveWindowTitle);
        QVERIFY2(reader.started(), "the screen reader's window did not come up");
        QTRY_VERIFY(!shell.window->isActiveWindow());
        QVERIFY(outputOf({"xdotool", "windowactivate", "--sync", std::to_string(shell.window->winId())}));
        QTRY_VERIFY(shell.window->isActiveWindow());
        QCOMPARE(windowBlocOf(screen)->blurCount(), 0);
        QVERIFY(ModalDialog::openDialogs(shell.window.get()).isEmpty());

        // Into the screen reader's window again, and on from there to another application.
        const auto readerId = outputOf({"xdotool", "search", "--name", AssistiveWindowTitle});
        QVERIFY(readerId);
        QVERIFY(outputOf({"xdotool", "windowactivate", "--sync", readerId->substr(0, readerId->find('\n'))}));
        QTRY_VERIFY(!shell.window->isActiveWindow());
        Child other = activateWindowOf(OtherWindowOption, OtherWindowTitle);
        QVERIFY2(other.started(), "the other application's window did not come up");
        QTRY_COMPARE(windowBlocOf(screen)->blurCount(), 1);
        QTRY_COMPARE(ModalDialog::openDialogs(shell.window.get()).size(), 1);
    }
};

// Run with --other-window, the program is only the other application: one
// plain window that stays until it is ended.
int main(int argc, char *argv[])
{
    const bool assistive = argc > 1 && std::strcmp(argv[1], AssistiveWindowOption) == 0;
    if (assistive || (argc > 1 && std::strcmp(argv[1], OtherWindowOption) == 0)) {
        // The name the kernel keeps for this process, as Orca's is.
        if (assistive)
            prctl(PR_SET_NAME, "orca", 0, 0, 0);
        QApplication app(argc, argv);
        QWidget window;
        window.setWindowTitle(QString::fromLatin1(assistive ? AssistiveWindowTitle : OtherWindowTitle));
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
