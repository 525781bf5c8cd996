#include "app_startup.h"
#include "app_window.h"
#include "blocs/exam_timer/exam_timer_bloc.h"
#include "data/models/date_time_text.h"
#include "platform/clock.h"
#include "school_data_generator.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/child_process.h"
#include "support/exam_screen_parts.h"
#include "support/school_server_fixture.h"
#include "veltra_app.h"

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

// One start of the app, built as veltra builds it.
class StartedApp final {
public:
    StartedApp()
    {
        startup.build();
        // VELTRA_SCREENSHOT_SIZE ("1366x768") sizes the window for pictures.
        const QStringList size = qEnvironmentVariable("VELTRA_SCREENSHOT_SIZE").split(u'x');
        if (size.size() == 2)
            window().resize(size[0].toInt(), size[1].toInt());
        else
            window().resize(1280, 800);
        startup.start();
    }

    AppWindow &window() const { return startup.window(); }
    QAccessibleInterface *accessible() { return accessibleOf(window()); }
    bool shows(QAccessible::Role role, const QString &name)
    {
        return findAccessible(accessible(), role, name) != nullptr;
    }

    AppStartup startup;
};

// With VELTRA_SCREENSHOT_DIR set, a picture of the window as it stands, for
// people to look at.
void savePicture(QWidget &window, const QString &name)
{
    const QString directory = qEnvironmentVariable("VELTRA_SCREENSHOT_DIR");
    if (directory.isEmpty())
        return;
    QTest::qWait(200); // the cards' receipts and layouts settle
    window.grab().save(directory + u'/' + name + QStringLiteral(".png"));
}

// A demo student: user name and password.
struct Student {
    QString name;
    QString password;
};

// Start, sync, sign in and open the demo class's exam list.
bool openMathematicsExams(StartedApp &app, const Student &student)
{
    if (!reached(
            "sync dialog reads Synced", [&] { return app.shows(QAccessible::StaticText, QStringLiteral("Synced")); },
            30000)
        || !press(dialog(app.window(), QStringLiteral("Syncing")), QStringLiteral("Close")))
        return false;
    // The form first asks the secure store for a remembered sign-in.
    if (!reached("login form", [&] { return app.shows(QAccessible::Button, QStringLiteral("Sign in")); })
        || !fill(app.accessible(), QStringLiteral("Username"), student.name)
        || !fill(app.accessible(), QStringLiteral("Password"), student.password)
        || !press(app.accessible(), QStringLiteral("Sign in")))
        return false;
    // The first class card is class 1, Mathematics.
    if (!reached("class list", [&] { return app.shows(QAccessible::Button, QStringLiteral("View")); })
        || !press(app.accessible(), QStringLiteral("View")))
        return false;
    return reached("exam card", [&] {
        return findAccessible(app.accessible(), QAccessible::Button, QStringLiteral("Start Exam"))
               || findAccessible(app.accessible(), QAccessible::Button, QStringLiteral("Submitted"));
    });
}

// The countdown starts from the whole time until the exam's end: nothing of
// another student's visit is taken off.
bool countsDownTheWholeTimeLeft(StartedApp &app)
{
    const auto screens = app.window().findChildren<ExamFormScreen *>();
    if (screens.size() != 1 || !screens.front()->exam().endDateTime)
        return false;
    const std::optional<QDateTime> end = dateTimeFromText(*screens.front()->exam().endDateTime);
    const ExamTimerBloc *timer = examTimerBlocOf(screens.front());
    const qint64 shown = timer->minutesRemaining() * 60 + timer->secondsRemaining();
    if (!end || std::abs(Clock::now().secsTo(*end) - shown) > 5) {
        std::fprintf(stderr, "the countdown starts at %lld s\n", static_cast<long long>(shown));
        return false;
    }
    return true;
}

int takeTheExam(const Student &student)
{
    StartedApp app;
    if (!openMathematicsExams(app, student))
        return 1;
    savePicture(app.window(), QStringLiteral("exam-list-before-") + student.name);
    if (!press(app.accessible(), QStringLiteral("Start Exam")))
        return 1;
    QAccessibleInterface *declaration = nullptr;
    if (!reached("declaration",
                 [&] {
                     for (auto *button : app.window().findChildren<QWidget *>(QStringLiteral("declarationDialog")))
                         if (button->isVisible())
                             declaration = accessibleOf(*button);
                     return declaration != nullptr;
                 })
        || !fill(declaration, QStringLiteral("Exam password"), QStringLiteral("exam1"))
        || !press(declaration, QStringLiteral("Agree & Start Exam")))
        return 2;

    if (!reached("exam screen", [&] { return app.shows(QAccessible::EditableText, QStringLiteral("Answer")); })
        || !fill(app.accessible(), QStringLiteral("Answer"), Answer + u' ' + student.name))
        return 3;
    if (!countsDownTheWholeTimeLeft(app))
        return 8;
    // Through every question to the last, whose button reads "Submit".
    for (int page = 0; findAccessible(app.accessible(), QAccessible::Button, QStringLiteral("Next")); ++page) {
        if (page == 100) {
            std::fprintf(stderr, "\"Next\" does not move on\n");
            return 3;
        }
        QAccessibleInterface *answer = findAccessible(app.accessible(), QAccessible::EditableText,
                                                      QStringLiteral("Answer"));
        press(app.accessible(), QStringLiteral("Next"));
        if (!reached("the next question", [&] {
                return findAccessible(app.accessible(), QAccessible::EditableText, QStringLiteral("Answer")) != answer;
            }))
            return 3;
    }
    if (!press(app.accessible(), QStringLiteral("Submit"))
        || !reached("submit confirmation",
                    [&] { return dialog(app.window(), QStringLiteral("Are you going to submit your response?")); })
        || !press(dialog(app.window(), QStringLiteral("Are you going to submit your response?")),
                  QStringLiteral("Submit")))
        return 4;
    if (!reached(
            "Submitted", [&] { return app.shows(QAccessible::StaticText, QStringLiteral("Submitted")); }, 30000))
        return 5;
    return 0;
}

// The card says "Submitted", and shows the receipt of this student's own body.
int findTheExamSubmitted(const Student &student, const QString &receipt)
{
    StartedApp app;
    if (!openMathematicsExams(app, student))
        return 1;
    QAccessibleInterface *submitted = findAccessible(app.accessible(), QAccessible::Button,
                                                     QStringLiteral("Submitted"));
    if (!submitted)
        return 6;
    if (!submitted->state().disabled)
        return 7;
    if (!reached("the receipt on the card", [&] {
            return app.shows(QAccessible::StaticText, QStringLiteral("Received by the school. Receipt: ") + receipt);
        }))
        return 9;
    savePicture(app.window(), QStringLiteral("exam-list-after-") + student.name);
    return 0;
}

// "Receipt: 3F9A-1C2B-77D0" is the first twelve digits of the body's hash.
QString receiptCodeOf(const std::string &hash)
{
    const QString digits = QString::fromStdString(hash.substr(0, 12)).toUpper();
    return digits.mid(0, 4) + u'-' + digits.mid(4, 4) + u'-' + digits.mid(8, 4);
}

} // namespace

int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const Student student{QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])};
    return std::strcmp(argv[2], "take") == 0 ? takeTheExam(student)
                                             : findTheExamSubmitted(student, QString::fromLocal8Bit(argv[5]));
}

// A student's whole road, walked through the accessibility interface alone:
// start, sync, sign in, class, exam, declaration, answer, submit; then the
// next start shows the exam as submitted.
class TestWholeRoad final : public QObject {
    Q_OBJECT

    // Runs one start of the app as a process of its own; its exit code.
    static int start(const QStringList &arguments)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ChildProcess::prepare(child, arguments);
        child.start();
        if (!child.waitForFinished(120000))
            return -1;
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    }

    // The typed answers of a body: the one answer typed among the unanswered questions.
    static QStringList typedIn(const std::string &submission, int userId)
    {
        QStringList typed;
        for (const auto &answer : nlohmann::json::parse(submission)) {
            if (answer["user_id"].get<int>() != userId || answer["exam_id"].get<int>() != 1)
                return {QStringLiteral("an answer of another student or exam")};
            if (answer["responses"].is_string())
                typed << QString::fromStdString(answer["responses"].get<std::string>());
        }
        return typed;
    }

private Q_SLOTS:
    // Two students of one class on one lab computer, one after the other,
    // each start a process of its own on the same data: the first takes the
    // exam to "Submitted"; the second still gets "Start Exam", with the
    // countdown from the whole time left, and takes it too; each card then
    // shows its own student's receipt.
    void twoStudentsTakeTheSameExamOnOneComputer()
    {
        SchoolServerFixture fixture(SchoolDataGenerator::demo(std::time(nullptr)));
        QCOMPARE(start({"take", "student1", "password1"}), 0);
        QCOMPARE(start({"take", "student2", "password2"}), 0);

        const auto submissions = fixture.server().submissions();
        QCOMPARE(submissions.size(), std::size_t(2));
        QCOMPARE(typedIn(submissions[0], 1), QStringList{Answer + " student1"});
        QCOMPARE(typedIn(submissions[1], 2), QStringList{Answer + " student2"});

        const auto hashes = fixture.server().submissionHashes();
        QCOMPARE(start({"find", "student1", "password1", receiptCodeOf(hashes[0])}), 0);
        QCOMPARE(start({"find", "student2", "password2", receiptCodeOf(hashes[1])}), 0);
    }
};

VELTRA_TEST_MAIN_WITH_CHILD(TestWholeRoad)

#include "test_whole_road.moc"
