#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// The veltra executable with the settings pointing at the fixture.
void prepare(QProcess &process, SchoolServerFixture &fixture)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VELTRA_DATA_DIR"), fixture.database().directory());
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(VELTRA_BINARY));
}

int requestsTo(SchoolServer &server, const std::string &target)
{
    int count = 0;
    for (const auto &request : server.requests())
        count += request.target == target ? 1 : 0;
    return count;
}

} // namespace

class TestVeltraProcess final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpSyncsExactlyOnce()
    {
        SchoolServerFixture fixture(smallSchool());
        QProcess veltra;
        prepare(veltra, fixture);
        veltra.start();
        QVERIFY(veltra.waitForStarted());
        const std::string last = SchoolServer::endpointOf(SyncOrder.back());
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(fixture.server(), last), 1, 20000);
        // The sync has written its last table once the app says so.
        QByteArray errors;
        QTRY_VERIFY_WITH_TIMEOUT((errors += veltra.readAllStandardError()).contains("Synced"), 20000);
        veltra.kill();
        veltra.waitForFinished();

        QCOMPARE(requestsTo(fixture.server(), "/probe"), 1);
        for (const std::string &table : SyncOrder)
            QCOMPARE(requestsTo(fixture.server(), SchoolServer::endpointOf(table)), 1);
    }

    void quitsCleanlyWhileTheSyncWaits()
    {
        // The sync's requests wait for the first frame, and the app quits right
        // after it: the window, the sync container and the HTTP client all go
        // with the sync still waiting on its first request.
        SchoolServerFixture fixture(smallSchool());
        QProcess veltra;
        prepare(veltra, fixture);
        veltra.setArguments({QStringLiteral("--exit-after-first-frame")});
        veltra.start();
        QVERIFY(veltra.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(veltra.readAllStandardError());
        QVERIFY2(veltra.exitStatus() == QProcess::NormalExit && veltra.exitCode() == 0, qPrintable(errors));
        QVERIFY(veltra.readAllStandardOutput().startsWith("first-frame "));
        for (const char *trouble : {"Sanitizer", "runtime error", "QSocketNotifier", "QObject::", "QTimer"})
            QVERIFY2(!errors.contains(QLatin1String(trouble)), qPrintable(errors));
    }

    void headlessSyncReportsAndExits_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastLine");

        QTest::newRow("synced") << "" << 0 << "Synced";
        QTest::newRow("exams fail") << "exams" << 1
                                    << "Failed to sync from the api: Exception: Failed to fetch exams: Exception: "
                                       "Failed to fetch exams";
    }

    void headlessSyncReportsAndExits()
    {
        QFETCH(QString, failingTable);
        QFETCH(int, exitCode);
        QFETCH(QString, lastLine);

        SchoolServerFixture fixture(smallSchool());
        if (!failingTable.isEmpty())
            fixture.server().answerWith(SchoolServer::endpointOf(failingTable.toStdString()), 500, "");
        QProcess veltra;
        prepare(veltra, fixture);
        veltra.setArguments({QStringLiteral("--sync")});
        veltra.start();
        QVERIFY(veltra.waitForFinished(30000));
        QCOMPARE(veltra.exitCode(), exitCode);
        const QStringList lines = QString::fromUtf8(veltra.readAllStandardOutput()).trimmed().split(u'\n');
        QCOMPARE(lines.last(), lastLine);
        QCOMPARE(lines.first(), QStringLiteral("users: 1 rows stored"));
        QVERIFY(!QString::fromUtf8(veltra.readAllStandardError()).contains(u"demo-key-123")); // the key never shows
    }
};

QTEST_GUILESS_MAIN(TestVeltraProcess)
#include "test_veltra_process.moc"
