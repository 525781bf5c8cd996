#include "blocs/api/api_bloc.h"
#include "blocs/auth/auth_bloc.h"
#include "blocs/class_list_student/class_list_student_bloc.h"
#include "platform/process_services.h"
#include "platform/ui/navigator.h"
#include "platform/window/window_manager.h"
#include "school_data_generator.h"
#include "screens/class_list/class_list_screen.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/exam_form_screen.h"
#include "screens/exam_list/exam_list_screen.h"
#include "screens/login/components/form_content.h"
#include "screens/login/components/password_field.h"
#include "support/school_server_fixture.h"
#include "veltra_app.h"
#include "widgets/input_field_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

namespace {

constexpr const char *ChildFlag = "--child";
const QString Answer = QStringLiteral("Two sides of equal length make it isosceles.");

// A visible button showing text (its mnemonic ampersands aside), or null.
QAbstractButton *buttonWithText(QWidget &root, const QString &text)
{
    for (auto *button : root.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text().remove(u'&') == text)
            return button;
    }
    return nullptr;
}

bool showsText(QWidget &root, const QString &text)
{
    for (auto *label : root.findChildren<QLabel *>()) {
        if (label->isVisible() && label->text() == text)
            return true;
    }
    return false;
}

// The exam card that shows title, or null.
QWidget *examCard(QWidget &root, const QString &title)
{
    for (auto *label : root.findChildren<QLabel *>(QStringLiteral("examTitle"))) {
        if (label->isVisible() && label->text().contains(title))
            return label->parentWidget()->parentWidget();
    }
    return nullptr;
}

// One start of the app, as main() builds it, driven as a student would.
class StartedApp final {
public:
    StartedApp()
    {
        window.resize(1280, 800);
        WindowManager::instance().ensureInitialized();
        WindowManager::instance().setWindow(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        root = new VeltraApp(*authBloc, *apiBloc, *classListStudentBloc, &window);
        layout->addWidget(root);
        apiBloc->add(SyncApiToLocalEvent{});
        window.show();
    }

    ~StartedApp() { WindowManager::instance().setWindow(nullptr); }

    QWidget window;
    AuthBloc *authBloc = new AuthBloc(&window);
    ApiBloc *apiBloc = new ApiBloc(&window);
    ClassListStudentBloc *classListStudentBloc = new ClassListStudentBloc(&window);
    VeltraApp *root = nullptr;
};

// Waits for a step of the road; says which one did not come.
template <typename Condition>
bool reached(const char *step, Condition condition, int timeoutMs = 10000)
{
    if (QTest::qWaitFor(condition, timeoutMs))
        return true;
    std::fprintf(stderr, "not reached: %s\n", step);
    return false;
}

// Start, sync, sign in and open the demo class's exam list.
bool openMathematicsExams(StartedApp &app)
{
    QWidget &window = app.window;
    if (!reached("sync dialog reads Synced", [&] { return showsText(window, QStringLiteral("Synced")); }, 30000))
        return false;
    buttonWithText(window, QStringLiteral("Close"))->click();

    auto *form = window.findChild<FormContent *>();
    // The form first asks the secure store for a remembered sign-in.
    auto *loading = window.findChild<QWidget *>(QStringLiteral("credentialsLoading"));
    if (!form || !reached("login form ready", [&] { return !loading || !loading->isVisible(); }))
        return false;
    form->usernameField()->lineEdit()->clear();
    QTest::keyClicks(form->usernameField()->lineEdit(), QStringLiteral("student1"));
    form->passwordField()->field()->lineEdit()->clear();
    QTest::keyClicks(form->passwordField()->field()->lineEdit(), QStringLiteral("password1"));
    buttonWithText(window, QStringLiteral("Sign in"))->click();

    if (!reached("class list", [&] { return qobject_cast<ClassListScreen *>(app.root->navigator().current()); })
        || !reached("class card", [&] { return buttonWithText(window, QStringLiteral("View")) != nullptr; }))
        return false;
    // The first class card is class 1, Mathematics.
    buttonWithText(window, QStringLiteral("View"))->click();
    return reached("exam list", [&] { return qobject_cast<ExamListScreen *>(app.root->navigator().current()); })
        && reached("exam card", [&] { return examCard(window, QStringLiteral("Midterm Examination")); });
}

int takeTheExam()
{
    StartedApp app;
    if (!openMathematicsExams(app))
        return 1;
    QWidget &window = app.window;
    QWidget *card = examCard(window, QStringLiteral("Midterm Examination"));
    QAbstractButton *start = buttonWithText(*card, QStringLiteral("Start Exam"));
    if (!start)
        return 2;
    start->click();

    auto *password = window.findChild<InputFieldWidget *>(QStringLiteral("examPasswordField"));
    if (!password)
        return 3;
    QTest::keyClicks(password->lineEdit(), QStringLiteral("exam1"));
    window.findChild<QAbstractButton *>(QStringLiteral("agreeButton"))->click();

    ExamFormScreen *screen = nullptr;
    if (!QTest::qWaitFor([&] { return (screen = qobject_cast<ExamFormScreen *>(app.root->navigator().current())); }))
        return 4;
    QTest::keyClicks(screen->currentPage()->answerField(), Answer);
    while (QAbstractButton *next = buttonWithText(*screen, QStringLiteral("Next")))
        next->click();
    buttonWithText(*screen, QStringLiteral("Submit"))->click();
    // The confirmation's own "Submit", over the screen.
    QAbstractButton *confirm = nullptr;
    for (auto *button : window.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == QStringLiteral("Submit") && !screen->isAncestorOf(button))
            confirm = button;
    }
    if (!confirm)
        return 5;
    confirm->click();
    if (!QTest::qWaitFor([&] { return showsText(window, QStringLiteral("Submitted")); }, 30000))
        return 6;
    return 0;
}

int findTheExamSubmitted()
{
    StartedApp app;
    if (!openMathematicsExams(app))
        return 1;
    QWidget *card = examCard(app.window, QStringLiteral("Midterm Examination"));
    QAbstractButton *submitted = buttonWithText(*card, QStringLiteral("Submitted"));
    if (!submitted)
        return 7;
    return submitted->isEnabled() ? 8 : 0;
}

int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProcessServices services;
    return std::strcmp(argv[2], "take") == 0 ? takeTheExam() : findTheExamSubmitted();
}

} // namespace

// A student's whole road, each start a process of its own on the same data:
// start, sync, sign in, class, exam, declaration, answer, submit; then the
// next start shows the exam as submitted.
class TestWholeRoad final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aStudentTakesAnExamToSubmitted()
    {
        SchoolServerFixture fixture(SchoolDataGenerator::demo(std::time(nullptr)));
        const auto start = [](const char *phase) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildFlag), QString::fromLatin1(phase)});
            if (!child.waitForFinished(120000))
                return -1;
            return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
        };
        QCOMPARE(start("take"), 0);

        const auto submissions = fixture.server().submissions();
        QCOMPARE(submissions.size(), std::size_t(1));
        const auto body = nlohmann::json::parse(submissions.front());
        QVERIFY(!body.empty());
        QCOMPARE(QString::fromStdString(body.front()["responses"].get<std::string>()), Answer);
        for (const auto &answer : body) {
            QCOMPARE(answer["user_id"].get<int>(), 1);
            QCOMPARE(answer["exam_id"].get<int>(), 1);
        }

        QCOMPARE(start("find"), 0);
    }
};

int main(int argc, char *argv[])
{
    if (argc > 2 && std::strcmp(argv[1], ChildFlag) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestWholeRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_whole_road.moc"
