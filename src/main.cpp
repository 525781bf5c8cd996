#include "blocs/api/api_bloc.h"
#include "data/database/database_helper.h"
#include "headless_sync.h"
#include "platform/first_frame_report.h"
#include "platform/http/http_client.h"
#include "platform/window/window_manager.h"
#include "screens/login/login_screen.h"
#include "veltra_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

bool hasArgument(int argc, char *argv[], const char *argument)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], argument) == 0)
            return true;
    }
    return false;
}

void describeApplication(QCoreApplication &app, QCommandLineParser &parser)
{
    app.setApplicationName(QStringLiteral("veltra"));
    app.setApplicationVersion(QStringLiteral(VELTRA_VERSION));
    parser.setApplicationDescription(QStringLiteral("Veltra: the exam client."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("sync"),
                      QStringLiteral("Copy the school's data into the local database once, without a window, "
                                     "and exit (0 when synced, 1 on failure).")});
    parser.addOption({QStringLiteral("exit-after-first-frame"),
                      QStringLiteral("Quit as soon as the first screen has been drawn, printing the time and the "
                                     "peak memory then (for start-up timing).")});
    parser.addOption({QStringLiteral("exit-after-sync"),
                      QStringLiteral("Quit as soon as the window's start-up sync has ended, printing the time and "
                                     "the resident memory then (for memory measurements).")});
    parser.process(app);
}

int runHeadlessSync(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    describeApplication(app, parser);
    int exitCode = 1;
    QCoro::connect(HeadlessSync::run(), &app, [&exitCode](int code) {
        exitCode = code;
        // The task may finish before the loop starts; quit once it runs.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    });
    QCoreApplication::exec();
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    if (hasArgument(argc, argv, "--sync") || hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")
        || hasArgument(argc, argv, "--version") || hasArgument(argc, argv, "-v"))
        return runHeadlessSync(argc, argv);

    QApplication app(argc, argv);
    QCommandLineParser parser;
    describeApplication(app, parser);

    // The window exists from the start so that the window manager can apply
    // its options before anything is shown.
    WindowManager &windowManager = WindowManager::instance();
    windowManager.ensureInitialized();
    auto *root = new QWidget;
    root->setAttribute(Qt::WA_DeleteOnClose);
    windowManager.setWindow(root);

    WindowOptions options;
    options.center = true;
    options.fullScreen = true;
    options.backgroundColor = QColor(0, 0, 0, 0);
    options.skipTaskbar = false;
    options.titleBarStyle = TitleBarStyle::Normal;
    options.windowButtonVisibility = true;
    options.title = QStringLiteral("Veltra");
    // Show, then focus; start-up goes on while that happens.
    windowManager.waitUntilReadyToShow(options, [&windowManager] {
        windowManager.show();
        windowManager.focus();
    });

    // The sync starts now, but its requests go out after the first frame:
    // loading curl would hold that frame up. A window that is never exposed
    // must not stop the sync, hence the timer.
    HttpClient &httpClient = HttpClient::instance();
    httpClient.holdRequests();
    QTimer::singleShot(2000, &httpClient, &HttpClient::releaseRequests);

    // Taking the helper does not open the database; the sync is its first user.
    DatabaseHelper::instance();
    ApiBloc apiBloc;
    if (parser.isSet(QStringLiteral("exit-after-sync"))) {
        QObject::connect(&apiBloc, &BlocNotifier::stateChanged, &app, [&apiBloc] {
            if (ApiBloc::hasEnded(apiBloc.state()))
                QTimer::singleShot(0, QCoreApplication::instance(), [] {
                    reportAfterSync();
                    QCoreApplication::quit();
                });
        });
    }
    apiBloc.add(SyncApiToLocalEvent{});

    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *veltraApp = new VeltraApp(apiBloc, root);
    layout->addWidget(veltraApp);
    auto *login = veltraApp->findChild<LoginScreen *>();
    if (parser.isSet(QStringLiteral("exit-after-first-frame"))) {
        QObject::connect(login, &LoginScreen::firstFramePainted, &app, [] {
            reportFirstFrame();
            QCoreApplication::quit();
        });
    }
    QObject::connect(login, &LoginScreen::firstFramePainted, &httpClient, &HttpClient::releaseRequests);
    return QApplication::exec();
}
