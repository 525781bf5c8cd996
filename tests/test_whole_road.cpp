/*
 * Drives the real app window through a whole exam and then through a second start, each in a child
 * process of its own. runChild() turns the phase name into takeTheExam() or
 * findTheExamSubmitted(), whose return value becomes the child's exit code and tells the stage
 * that failed. Both phases build a StartedApp and pass through openMathematicsExams(), finding
 * objects by role and name and waiting with reached() until the next one shows. The parent holds
 * the server, so between the two phases it can read what was submitted.
 */
#include "blocs/api/api_bloc.h"
#include "app_window.h"
#include "platform/process_services.h"
#include "school_data_generator.h"
#include "support/school_server_fixture.h"
#include "veltra_app.h"
#include "support/child_process.h"

#include <QAccessible>
#include <QApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

namespace {

const QString Answer = QStringLiteral("Two sides of equal length make it isosceles.");

// The road is walked through the accessibility interface alone, as a screen
// reader user walks it: objects are found by role and name, buttons pressed
// by their action, fields filled through their text interface.
QAccessibleInterface *findAccessible(QAccessibleInterface *node, QAccessible::Role role, const QString &name)
{
    // An invisible object hides its whole subtree from the search. Null is accepted, so press()
    // and fill() can be handed a dialog that was not found and simply report the button or field
    // as missing.
    if (!node || node->state().invisible)
        return nullptr;
    // The search goes depth first in child order, and the first match wins: with several "View"
    // buttons it is the first card's.
    if (node->role() == role && node->text(QAccessible::Name) == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *found = findAccessible(node->child(i), role, name))
            return found;
    }
    return nullptr;
}

QAccessibleInterface *accessibleOf(QWidget &widget)
{
    return QAccessible::queryAccessibleInterface(&widget);
}

bool press(QAccessibleInterface *within, const QString &button)
{
    QAccessibleInterface *found = findAccessible(within, QAccessible::Button, button);
    if (!found || !found->actionInterface()) {
        std::fprintf(stderr, "no button \"%s\" to press\n", qPrintable(button));
        return false;
    }
    // True means the action was triggered, not that it had an effect; callers wait for the effect
    // with reached().
    found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

bool fill(QAccessibleInterface *within, const QString &field, const QString &text)
{
    QAccessibleInterface *found = findAccessible(within, QAccessible::EditableText, field);
    if (!found || !found->editableTextInterface()) {
        std::fprintf(stderr, "no field \"%s\" to fill\n", qPrintable(field));
        return false;
    }
    // The text is handed over but not read back, so true does not prove that the field took it.
    found->setText(QAccessible::Value, text);
    return true;
}

// The accessible object of the open dialog with that title, or null.
QAccessibleInterface *dialog(QWidget &window, const QString &title)
{
    return findAccessible(accessibleOf(window), QAccessible::Dialog, title);
}

// Waits for a step of the road; says which one did not come.
template <typename Condition>
bool reached(const char *step, Condition condition, int timeoutMs = 10000)
{
    // qWaitFor() keeps the event loop running while it polls, which the app needs, as it lives in
    // this same process. The condition may therefore run many times.
    if (QTest::qWaitFor(condition, timeoutMs))
        return true;
    std::fprintf(stderr, "not reached: %s\n", step);
    return false;
}

// One start of the app, as main() builds it.
class StartedApp final {
public:
    explicit StartedApp(ProcessServices &services) : window(services)
    {
        window.resize(1280, 800);
        window.setContent(root);
        // The sync is asked for before the window shows, so its dialog is the first thing
        // openMathematicsExams() has to deal with.
        root->apiBloc().add(SyncApiToLocalEvent{});
        window.showWhenReady();
    }

    QAccessibleInterface *accessible() { return accessibleOf(window); }
    bool shows(QAccessible::Role role, const QString &name)
    {
        return findAccessible(accessible(), role, name) != nullptr;
    }

    AppWindow window;
    VeltraApp *root = new VeltraApp;
};

// Start, sync, sign in and open the demo class's exam list.
bool openMathematicsExams(StartedApp &app)
{
    // The steps are chained with ||, so the first that fails ends the chain and its message on
    // stderr names it. A full sync gets 30 seconds instead of the usual 10.
    if (!reached("sync dialog reads Synced", [&] { return app.shows(QAccessible::StaticText, QStringLiteral("Synced")); },
                 30000)
        || !press(dialog(app.window, QStringLiteral("Syncing")), QStringLiteral("Close")))
        return false;
    // The form first asks the secure store for a remembered sign-in.
    if (!reached("login form", [&] { return app.shows(QAccessible::Button, QStringLiteral("Sign in")); })
        || !fill(app.accessible(), QStringLiteral("Username"), QStringLiteral("student1"))
        || !fill(app.accessible(), QStringLiteral("Password"), QStringLiteral("password1"))
        || !press(app.accessible(), QStringLiteral("Sign in")))
        return false;
    // The first class card is class 1, Mathematics.
    if (!reached("class list", [&] { return app.shows(QAccessible::Button, QStringLiteral("View")); })
        || !press(app.accessible(), QStringLiteral("View")))
        return false;
    // Either button proves that the card is there: the first start finds "Start Exam" and the next
    // one "Submitted", so both phases can share this function.
    return reached("exam card", [&] { return findAccessible(app.accessible(), QAccessible::Button,
                                                            QStringLiteral("Start Exam"))
                                          || findAccessible(app.accessible(), QAccessible::Button,
                                                            QStringLiteral("Submitted")); });
}

// Exit codes by stage: 1 up to the exam card and its button, 2 the declaration, 3 the questions, 4
// the confirmation, 5 the wait for "Submitted", and 0 for the whole road.
int takeTheExam(ProcessServices &services)
{
    StartedApp app(services);
    if (!openMathematicsExams(app) || !press(app.accessible(), QStringLiteral("Start Exam")))
        return 1;
    // This dialog is looked up by its object name. Only a visible one counts, and the condition
    // keeps its accessible object for the two steps that follow.
    QAccessibleInterface *declaration = nullptr;
    if (!reached("declaration", [&] {
            for (auto *button : app.window.findChildren<QWidget *>(QStringLiteral("declarationDialog")))
                if (button->isVisible())
                    declaration = accessibleOf(*button);
            return declaration != nullptr;
        })
        || !fill(declaration, QStringLiteral("Exam password"), QStringLiteral("exam1"))
        || !press(declaration, QStringLiteral("Agree & Start Exam")))
        return 2;

    if (!reached("exam screen", [&] { return app.shows(QAccessible::EditableText, QStringLiteral("Answer")); })
        || !fill(app.accessible(), QStringLiteral("Answer"), Answer))
        return 3;
    // Through every question to the last, whose button reads "Submit".
    for (int page = 0; findAccessible(app.accessible(), QAccessible::Button, QStringLiteral("Next")); ++page) {
        // The bound ends the loop if "Next" keeps being offered question after question.
        if (page == 100) {
            std::fprintf(stderr, "\"Next\" does not move on\n");
            return 3;
        }
        // Kept only for comparison: after the press, a lookup that gives a different object shows
        // that the next question has replaced this one.
        QAccessibleInterface *answer = findAccessible(app.accessible(), QAccessible::EditableText, QStringLiteral("Answer"));
        press(app.accessible(), QStringLiteral("Next"));
        if (!reached("the next question", [&] {
                return findAccessible(app.accessible(), QAccessible::EditableText, QStringLiteral("Answer")) != answer;
            }))
            return 3;
    }
    // The question and the dialog both have a button named "Submit", so the second press searches
    // inside the dialog alone.
    if (!press(app.accessible(), QStringLiteral("Submit"))
        || !reached("submit confirmation", [&] { return dialog(app.window, QStringLiteral("Are you going to submit your response?")); })
        || !press(dialog(app.window, QStringLiteral("Are you going to submit your response?")), QStringLiteral("Submit")))
        return 4;
    // This wait covers the delivery to the server, hence the longer limit.
    if (!reached("Submitted", [&] { return app.shows(QAccessible::StaticText, QStringLiteral("Submitted")); }, 30000))
        return 5;
    return 0;
}

int findTheExamSubmitted(ProcessServices &services)
{
    StartedApp app(services);
    if (!openMathematicsExams(app))
        return 1;
    // 6 means that the card does not read "Submitted", for instance because it still offers "Start
    // Exam"; 7 means that it does but could still be pressed.
    QAccessibleInterface *submitted = findAccessible(app.accessible(), QAccessible::Button, QStringLiteral("Submitted"));
    if (!submitted)
        return 6;
    return submitted->state().disabled ? 0 : 7;
}

} // namespace

int runChild(int argc, char *argv[])
{
    // QApplication has to exist before any widget is built. Any phase other than "take" runs the
    // second one.
    QApplication app(argc, argv);
    ProcessServices services;
    return std::strcmp(argv[2], "take") == 0 ? takeTheExam(services) : findTheExamSubmitted(services);
}

// A student's whole road, walked through the accessibility interface alone,
// each start a process of its own on the same data:
// start, sync, sign in, class, exam, declaration, answer, submit; then the
// next start shows the exam as submitted.
class TestWholeRoad final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aStudentTakesAnExamToSubmitted()
    {
        // The demo exams are laid out around the time given, so the current time makes one open
        // for the student now.
        SchoolServerFixture fixture(SchoolDataGenerator::demo(std::time(nullptr)));
        const auto start = [](const char *phase) {
            QProcess child;
            // Passes the child's "not reached" messages through to the test's own output, where
            // they explain a failing exit code.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            ChildProcess::prepare(child, {QString::fromLatin1(phase)});
            child.start();
            if (!child.waitForFinished(120000))
                return -1;
            // -1 is a child that ran out of time and -2 one that crashed; the phases themselves
            // return 0 to 7.
            return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
        };
        QCOMPARE(start("take"), 0);

        const auto submissions = fixture.server().submissions();
        QCOMPARE(submissions.size(), std::size_t(1));
        // The submission is one JSON array with an entry per question. Unanswered ones carry no
        // string in "responses", so the filter leaves just what was typed.
        const auto body = nlohmann::json::parse(submissions.front());
        // The one answer typed, among the unanswered questions.
        QStringList typed;
        for (const auto &answer : body) {
            if (answer["responses"].is_string())
                typed << QString::fromStdString(answer["responses"].get<std::string>());
        }
        QCOMPARE(typed, QStringList{Answer});
        // Every entry, answered or not, must name the user who signed in and the exam that was
        // opened.
        for (const auto &answer : body) {
            QCOMPARE(answer["user_id"].get<int>(), 1);
            QCOMPARE(answer["exam_id"].get<int>(), 1);
        }

        // Nothing of the first child is left in memory, so this start can know of the submission
        // only from stored data or the server.
        QCOMPARE(start("find"), 0);
    }
};

VELTRA_TEST_MAIN_WITH_CHILD(TestWholeRoad)

#include "test_whole_road.moc"
