#include "blocs/api/api_bloc.h"
#include "platform/process_services.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Runs one sync to its final state and yields the dialog's text for it.
QString syncedText(ApiBloc &bloc)
{
    bloc.add(SyncApiToLocalEvent{});
    const bool ended = QTest::qWaitFor(
        [&bloc] {
            return std::holds_alternative<SyncedApiToLocalState>(bloc.state())
                   || std::holds_alternative<SyncApiToLocalFailedState>(bloc.state());
        },
        20000);
    return ended ? qs(ApiBloc::textOf(bloc.state())) : QStringLiteral("<still syncing>");
}

QStringList storedTables(SchoolServerFixture &fixture)
{
    // Collected in SyncOrder, not in the database's order, so the result can be compared directly
    // with a leading part of that list.
    QStringList tables;
    for (const std::string &table : SyncOrder) {
        if (fixture.rowCount(table) > 0)
            tables << qs(table);
    }
    return tables;
}

} // namespace

class TestApiBloc final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void syncOutcomes_data()
    {
        // The server serves the small school (or no rows at all), with one
        // path answering otherwise and one path redirected, where given.
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<QString>("answerPath");
        QTest::addColumn<int>("answerStatus");
        QTest::addColumn<QByteArray>("answerBody");
        QTest::addColumn<QString>("answerType");
        QTest::addColumn<QString>("redirectFrom");
        QTest::addColumn<QString>("redirectTo");
        // The dialog's text at the end, the tables that got rows, whether any
        // table was fetched, and the students' stored first names.
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QStringList>("expectedStored");
        QTest::addColumn<bool>("expectFetches");
        QTest::addColumn<QStringList>("expectedFirstNames");

        QStringList all;
        for (const std::string &table : SyncOrder)
            all << qs(table);
        const QString prefix = QStringLiteral("Failed to sync from the api: ");
        const QString json = QStringLiteral("application/json; charset=UTF-8");
        const QString users = QStringLiteral("//apis/api_users/get_all");
        const QString students = QStringLiteral("//apis/api_students/get_all");
        const QByteArray usersBody = QByteArray::fromStdString(smallSchool().at("users"));
        const QStringList none;
        const QStringList ana{QStringLiteral("Ana")};

        QTest::newRow("all answer []") << false << "" << 0 << QByteArray() << ""
                                       << ""
                                       << ""
                                       << "Synced" << none << true << none;
        QTest::newRow("all stored") << true << "" << 0 << QByteArray() << ""
                                    << ""
                                    << ""
                                    << "Synced" << all << true << ana;
        QTest::newRow("JSON object body")
            << true << users << 200 << QByteArray(R"({"error":"busy"})") << json << ""
            << ""
            << prefix + "Exception: Failed to fetch users: FormatException: Expected a JSON array at the top level"
            << none << true << none;
        QTest::newRow("201") << true << users << 201 << QByteArray("[]") << json << ""
                             << "" << prefix + "Exception: Failed to fetch users: Exception: Failed to fetch users"
                             << none << true << none;
        QTest::newRow("204") << true << users << 204 << QByteArray() << json << ""
                             << "" << prefix + "Exception: Failed to fetch users: Exception: Failed to fetch users"
                             << none << true << none;
        QTest::newRow("redirect ending in 200")
            << true << "/moved/users" << 200 << usersBody << json << users << "/moved/users"
            << "Synced" << all << true << ana;
        QTest::newRow("Latin-1 named")
            << true << students << 200 << QByteArray("[{\"id\":10,\"user_id\":1,\"first_name\":\"Jos\xe9\"}]")
            << "application/json; charset=ISO-8859-1"
            << ""
            << ""
            << "Synced" << all << true << QStringList{QStringLiteral("José")};
        QTest::newRow("invalid UTF-8 named")
            << true << students << 200 << QByteArray("[{\"id\":10,\"user_id\":1,\"first_name\":\"\xe9\"}]") << json
            << ""
            << "" << prefix + "Exception: Failed to fetch students: HttpException: The response body is not valid UTF-8"
            << QStringList{QStringLiteral("users")} << true << none;
        QTest::newRow("exams 500")
            << true << "//apis/api_exams/get_all" << 500 << QByteArray("oops") << json << ""
            << "" << prefix + "Exception: Failed to fetch exams: Exception: Failed to fetch exams" << all.mid(0, 4)
            << true << ana;
        QTest::newRow("exam items 500")
            << true << "//apis/api_exam_items/get_all" << 500 << QByteArray() << json << ""
            << "" << prefix + "Exception: Failed to fetch exam items: Exception: Failed to fetch Exam Items"
            << all.mid(0, 5) << true << ana;
        QTest::newRow("probe 204") << true << "/probe" << 204 << QByteArray() << json << ""
                                   << "" << prefix + "Exception: No Internet Connection." << none << false << none;
        QTest::newRow("probe redirected to 200") << true << "/elsewhere" << 200 << QByteArray() << json << "/probe"
                                                 << "/elsewhere"
                                                 << "Synced" << all << true << ana;
    }

    void syncOutcomes()
    {
        QFETCH(bool, withRows);
        QFETCH(QString, answerPath);
        QFETCH(int, answerStatus);
        QFETCH(QByteArray, answerBody);
        QFETCH(QString, answerType);
        QFETCH(QString, redirectFrom);
        QFETCH(QString, redirectTo);
        QFETCH(QString, expectedText);
        QFETCH(QStringList, expectedStored);
        QFETCH(bool, expectFetches);
        QFETCH(QStringList, expectedFirstNames);

        SchoolServerFixture fixture(withRows ? smallSchool() : std::map<std::string, std::string>{});
        SchoolServer &server = fixture.server();
        if (!answerPath.isEmpty())
            server.answerWith(answerPath.toStdString(), answerStatus, answerBody.toStdString(),
                              answerType.toStdString());
        if (!redirectFrom.isEmpty())
            server.redirect(redirectFrom.toStdString(), 301, redirectTo.toStdString());

        ApiBloc bloc;
        // Connected before the sync is started, so the change to the syncing state is counted too.
        QSignalSpy changes(&bloc, &BlocNotifier::stateChanged);
        QCOMPARE(syncedText(bloc), expectedText);
        QCOMPARE(changes.count(), 2); // Syncing, then the final state
        QCOMPARE(storedTables(fixture), expectedStored);
        // Only table requests begin with "//apis/", so the probe alone does not count as a fetch.
        bool fetched = false;
        for (const auto &request : server.requests())
            fetched = fetched || request.target.starts_with("//apis/");
        QCOMPARE(fetched, expectFetches);
        QStringList firstNames;
        // No ORDER BY is needed, as no case expects more than one student.
        for (const std::string &name : fixture.database().rowsOf("SELECT first_name FROM students"))
            firstNames << qs(name);
        QCOMPARE(firstNames, expectedFirstNames);
    }

    // The window's sync: an address that would send the key in clear stops
    // it before any request, the probe's included.
    void plainHttpToANameStopsTheSyncBeforeTheProbe()
    {
        SchoolServerFixture fixture(smallSchool());
        qputenv("VELTRA_SERVER_BASE_URL", "http://school.example");

        ApiBloc bloc;
        QCOMPARE(syncedText(bloc),
                 QStringLiteral(
                     "Failed to sync from the api: Exception: Setting serverBaseUrl must be an https address "
                     "such as https://school.example (plain http only to 127.0.0.1, ::1 or localhost), so "
                     "that the API key is never sent in clear, not \"http://school.example\": correct it in "
                     "VELTRA_SERVER_BASE_URL"));
        QVERIFY(fixture.server().requests().empty());
    }

    void fetchesInOrderWithTheKeyAndDoubleSlash()
    {
        SchoolServerFixture fixture(smallSchool());
        ApiBloc bloc;
        std::vector<std::string> progress;
        bloc.setProgressListener(
            [&progress](std::string_view table, const StoreCount &) { progress.emplace_back(table); });
        QCOMPARE(syncedText(bloc), QStringLiteral("Synced"));
        QCOMPARE(progress, SyncOrder);

        std::vector<std::string> targets;
        for (const auto &request : fixture.server().requests()) {
            if (request.target == "/probe") {
                QCOMPARE(request.method, std::string("HEAD"));
                QVERIFY(!request.apiKey); // the probe goes to a public address: no key
                continue;
            }
            QVERIFY2(request.target.starts_with("//apis/"), request.target.c_str());
            QCOMPARE(qs(request.apiKey.value_or("")), QStringLiteral("demo-key-123"));
            targets.push_back(request.target);
        }
        std::vector<std::string> expected;
        for (const std::string &table : SyncOrder)
            expected.push_back(SchoolServer::endpointOf(table));
        QCOMPARE(targets, expected);
    }

    // Rows the server no longer lists stay, except users: an account the
    // school removed must not sign in offline any more.
    void storedRowsOutliveTheServersListButUsersGo()
    {
        SchoolServerFixture fixture(smallSchool());
        // User 99 and student 99 are in the local database only; the server does not list them.
        fixture.database().execute("INSERT INTO users (id, username) VALUES (99, 'left the school')");
        fixture.database().execute("INSERT INTO students (id, user_id) VALUES (99, 99)");
        ApiBloc bloc;
        QCOMPARE(syncedText(bloc), QStringLiteral("Synced"));
        // The sync replaces the users as a whole, so 99 is gone and only the server's user 1 is
        // left.
        QCOMPARE(fixture.database().rowsOf("SELECT id FROM users"), std::vector<std::string>{"1"});
        // Student 10 came from the server, and 99 stays although the user it refers to was
        // removed.
        QCOMPARE(fixture.database().rowsOf("SELECT id FROM students ORDER BY id"),
                 (std::vector<std::string>{"10", "99"}));
    }

    void disposedWhileItsFetchStallsGoesWhenTheFetchEnds()
    {
        SchoolServerFixture fixture(smallSchool());
        fixture.server().stall(SchoolServer::endpointOf("users"));
        QPointer<ApiBloc> bloc = new ApiBloc;
        QSignalSpy changes(bloc.data(), &BlocNotifier::stateChanged);
        bloc->add(SyncApiToLocalEvent{});
        QTRY_VERIFY(!fixture.server().requests().empty()
                    && fixture.server().requests().back().target == SchoolServer::endpointOf("users"));

        bloc->dispose();
        QVERIFY(bloc);           // its handler still waits for the fetch
        fixture.server().stop(); // the fetch fails; the handler runs to its end
        QTRY_VERIFY(bloc.isNull());
        QCOMPARE(changes.count(), 1); // Syncing only: nothing after close
    }
};

// Runs on a core application: there is an event loop for the network and the signals, but no
// display is needed.
QTEST_GUILESS_MAIN(TestApiBloc)
#include "test_api_bloc.moc"
