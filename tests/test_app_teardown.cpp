#include "blocs/api/api_bloc.h"
#include "platform/http/http_client.h"
#include "platform/process_services.h"
#include "support/child_process.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <optional>

namespace {

// The child: the application object goes while a request to a stalled server
// is in flight, sent either by the sync container that the window owns (as
// start-up sets it up) or straight through the HTTP client.
int runChild(int argc, char *argv[])
{
    const bool sync = argc > 2 && std::strcmp(argv[2], "sync") == 0;
    SchoolServerFixture fixture(smallSchool());
    const std::string stalled = SchoolServer::endpointOf("users");
    fixture.server().stall(stalled);
    {
        QApplication app(argc, argv);
        ProcessServices services;
        QWidget window;
        std::optional<QCoro::Task<HttpResponse>> request;
        if (sync)
            (new ApiBloc(&window))->add(SyncApiToLocalEvent{});
        else
            request = services.httpClient().get(fixture.server().baseUrl() + stalled);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&fixture, &stalled] {
            for (const auto &seen : fixture.server().requests()) {
                if (seen.target == stalled)
                    QCoreApplication::quit();
            }
        });
        poll.start(5);
        QCoreApplication::exec();
    }
    return 0;
}

} // namespace

class TestAppTeardown final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void applicationGoesWithARequestInFlight_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("sync container owned by the window")
            << "sync"
            << "Failed to sync from the api: Exception: Failed to fetch users: HttpException: The request was "
               "cancelled: the application is closing";
        QTest::newRow("HTTP client") << "client"
                                     << "";
    }

    void applicationGoesWithARequestInFlight()
    {
        QFETCH(QString, sender);
        QFETCH(QString, lastLine);
        QProcess child;
        ChildProcess::prepare(child, {sender});
        child.start();
        QVERIFY(child.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        // A sanitizer's report, or Qt's warning about an object torn down
        // after the application, fails the child or shows here.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(errors));
        for (const char *trouble : {"Sanitizer", "runtime error", "QSocketNotifier", "QObject::", "QTimer"})
            QVERIFY2(!errors.contains(QLatin1String(trouble)), qPrintable(errors));
        if (!lastLine.isEmpty())
            QCOMPARE(errors.trimmed().split(u'\n').last(), lastLine);
    }
};

VELTRA_TEST_MAIN_WITH_CHILD(TestAppTeardown)

#include "test_app_teardown.moc"
