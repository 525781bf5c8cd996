#include "app_startup.h"
#include "blocs/api/api_bloc.h"
#include "data/database/database_helper.h"
#include "database_closing.h"
#include "headless_sync.h"
#include "platform/console.h"
#include "platform/first_frame_report.h"
#include "platform/instance_lock.h"
#include "platform/process_services.h"
#include "self_check.h"
#include "veltra_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

const QString SyncOption = QStringLiteral("sync");
const QString CheckOption = QStringLiteral("check");
const QString SendPendingOption = QStringLiteral("send-pending");
const QString CheckDisplayOption = QLatin1String(SelfCheck::DisplayOption);
const QString ExitAfterFirstFrameOption = QStringLiteral("exit-after-first-frame");
const QString ExitAfterSyncOption = QStringLiteral("exit-after-sync");

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Veltra: the exam client."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({SyncOption, QStringLiteral("Copy the school's data into the local database once, without a "
                                                 "window, send the answers waiting on this computer, and exit "
                                                 "(0 when synced, 1 on failure).")});
    parser.addOption({SendPendingOption,
                      QStringLiteral("Send the answers of every exam taken on this computer that the school has not "
                                     "confirmed, without a window; print one line per exam (id, class, outcome, "
                                     "receipt) and exit (0 when none is left waiting, 1 otherwise).")});
    parser.addOption({CheckOption, QStringLiteral("Check whether this machine is ready for an exam: settings, data "
                                                  "directory, database, pending answers, network, the school's "
                                                  "server, secure store and display, one line each; change nothing "
                                                  "and exit (0 when all are ok, 1 otherwise).")});
    // Options for tools and benchmarks, which work but are not the user's.
    QCommandLineOption checkDisplay(CheckDisplayOption);
    // Quits as soon as the first screen has been drawn, printing the time and
    // the peak memory then (for start-up timing).
    QCommandLineOption exitAfterFirstFrame(ExitAfterFirstFrameOption);
    // Quits as soon as the window's start-up sync has ended, printing the time
    // and the resident memory then (for memory measurements).
    QCommandLineOption exitAfterSync(ExitAfterSyncOption);
    for (QCommandLineOption *hidden : {&checkDisplay, &exitAfterFirstFrame, &exitAfterSync}) {
        hidden->setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(*hidden);
    }
}

// The arguments as QCoreApplication would give them, before any application
// object exists: which one to make depends on them.
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int reportArgumentError(const QCommandLineParser &parser)
{
    std::fputs(qPrintable(parser.errorText() + u'\n'), stderr);
    return 1;
}

// --help, --version, --sync, --send-pending or --check: no window.
int runWithoutWindow(int &argc, char *argv[], QCommandLineParser &parser, bool parsed)
{
    QCoreApplication app(argc, argv);
    if (!parsed)
        return reportArgumentError(parser);
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    // A headless command beside a running window would work on its file
    // under its feet. No data directory yet: nothing runs on it. The check
    // changes nothing, so it runs beside anything, and says what it finds.
    InstanceLock instanceLock(DatabaseHelper::databaseDirectoryLocation());
    if (!parser.isSet(CheckOption) && QDir(DatabaseHelper::databaseDirectoryLocation()).exists()
        && !instanceLock.tryLock()) {
        if (instanceLock.isHeldElsewhere())
            printToConsole(std::string(InstanceLock::AlreadyRunningMessage) + ": close it, then run this again.");
        else
            printToConsole(instanceLock.problem() + ": make it writable by this account, or set VELTRA_DATA_DIR to "
                           + "a folder it can write, then run this again.");
        return 1;
    }

    const DatabaseClosing closing;
    ProcessServices services;
    int exitCode = 1;
    QCoro::Task<int> task = parser.isSet(CheckOption)         ? SelfCheck::run()
                            : parser.isSet(SendPendingOption) ? HeadlessSync::sendPending()
                                                              : HeadlessSync::run();
    QCoro::connect(std::move(task), &app, [&exitCode](int code) {
        exitCode = code;
        // The task may finish before the loop starts; quit once it runs.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    });
    QCoreApplication::exec();
    return exitCode;
}

int runWithWindow(int &argc, char *argv[], QCommandLineParser &parser)
{
    QApplication app(argc, argv);
    // Ties the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.veltra.Veltra"));
    // Qt has taken its own options (-platform, -style...) out of the
    // arguments: anything else unknown is a mistake.
    if (!parser.parse(QCoreApplication::arguments()))
        return reportArgumentError(parser);
    AppStartup startup;
    if (startup.isRunningElsewhere())
        return startup.raiseRunningWindow();
    startup.build();

    VeltraApp &veltraApp = startup.veltraApp();
    if (parser.isSet(ExitAfterFirstFrameOption)) {
        QObject::connect(&veltraApp, &VeltraApp::firstFramePainted, &app, [] {
            reportFirstFrame();
            QCoreApplication::quit();
        });
    }
    if (parser.isSet(ExitAfterSyncOption)) {
        ApiBloc &apiBloc = veltraApp.apiBloc();
        QObject::connect(&apiBloc, &BlocNotifier::stateChanged, &app, [&apiBloc] {
            if (ApiBloc::hasEnded(apiBloc.state()))
                QTimer::singleShot(0, QCoreApplication::instance(), [] {
                    reportAfterSync();
                    QCoreApplication::quit();
                });
        });
    }
    startup.start();
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("veltra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRA_VERSION));
    QCommandLineParser parser;
    describeOptions(parser);
    // Which application object to make depends on the arguments. An option
    // unknown here may be one of Qt's own, which only QApplication knows.
    const bool parsed = parser.parse(argumentsOf(argc, argv));
    if (parsed && parser.isSet(CheckDisplayOption))
        return SelfCheck::reportDisplay(argc, argv);
    const bool windowed = !parser.isSet(SyncOption) && !parser.isSet(CheckOption) && !parser.isSet(SendPendingOption)
                          && !parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("version"));
    return windowed ? runWithWindow(argc, argv, parser) : runWithoutWindow(argc, argv, parser, parsed);
}
