#include "app_startup.h"

#include "app_window.h"
#include "blocs/api/api_bloc.h"
#include "blocs/delivery/answer_courier.h"
#include "data/database/rescue_file.h"
#include "platform/console.h"
#include "platform/http/http_client.h"
#include "platform/process_services.h"
#include "platform/window/window_manager.h"
#include "veltra_app.h"

#include <QTimer>

#include <functional>

AppStartup::AppStartup() : m_instanceLock(QString::fromStdString(DatabaseHelper::databaseDirectory()))
{
    // A second window on the same data directory would save over the first's
    // answers, and taking the focus over a running exam would set off its
    // focus guard: the one running comes to the front instead.
    m_locked = m_instanceLock.tryLock();
    // Nothing else runs here, but the folder will not take a file: the window
    // opens all the same, says so, and answers go to the rescue places.
    if (!m_locked && !m_instanceLock.isHeldElsewhere())
        printToConsole(m_instanceLock.problem());
}

AppStartup::~AppStartup() = default;

bool AppStartup::isRunningElsewhere() const
{
    return !m_locked && m_instanceLock.isHeldElsewhere();
}

int AppStartup::raiseRunningWindow() const
{
    const bool raised = m_instanceLock.askRunningInstanceToRaise();
    printToConsole(InstanceLock::AlreadyRunningMessage);
    return raised ? 0 : 1;
}

void AppStartup::build()
{
    m_databaseClosing.emplace();
    m_services = std::make_unique<ProcessServices>();
    // Sends waiting answers in the background from the end of the start-up sync on.
    m_courier = std::make_unique<AnswerCourier>();

    // Made after the services, the window goes before them, and the screens
    // and containers it holds with it.
    m_window = std::make_unique<AppWindow>(*m_services);
    WindowManager &windowManager = m_services->windowManager();
    QObject::connect(&m_instanceLock, &InstanceLock::raiseRequested, &windowManager, [&windowManager] {
        windowManager.show();
        windowManager.focus();
    });
    m_window->showWhenReady();

    // The sync starts soon, but its requests go out after the first frame:
    // loading curl would hold that frame up.
    HttpClient &httpClient = m_services->httpClient();
    httpClient.holdRequests();

    m_veltraApp = new VeltraApp;
    m_window->setContent(m_veltraApp);
    if (!m_locked)
        m_veltraApp->showStorageProblem(QString::fromStdString(m_instanceLock.problem()));
}

void AppStartup::start()
{
    // What the first frame need not wait for starts once it is out, or after
    // two seconds in a window that is never exposed: the requests, and
    // listening for later starts (a socket in the temporary directory).
    VeltraApp *veltraApp = m_veltraApp;
    const auto afterFirstFrame = [veltraApp](QObject *context, const std::function<void()> &work) {
        QObject::connect(veltraApp, &VeltraApp::firstFramePainted, context, work);
        QTimer::singleShot(2000, context, work);
    };
    HttpClient &httpClient = m_services->httpClient();
    afterFirstFrame(&httpClient, [&httpClient] { httpClient.releaseRequests(); });
    if (m_locked) {
        InstanceLock &instanceLock = m_instanceLock;
        afterFirstFrame(&instanceLock, [&instanceLock] { instanceLock.listenForRaiseRequests(); });
    }

    // Answers kept aside while the store refused them go into it first; the
    // database is opened only when there are any.
    RescueFile::mergeIntoLog();
    ApiBloc &apiBloc = m_veltraApp->apiBloc();
    AnswerCourier &courier = *m_courier;
    QObject::connect(&apiBloc, &BlocNotifier::stateChanged, &courier, [&apiBloc, &courier] {
        if (ApiBloc::hasEnded(apiBloc.state()))
            courier.start();
    });
    apiBloc.add(SyncApiToLocalEvent{});
}
