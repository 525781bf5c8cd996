#include "blocs/api/api_bloc.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const std::vector<std::string> SyncOrder{"users",      "students",   "class_list_students",
                                         "class_list", "exams",      "exam_items",
                                         "school_periods", "school_years", "student_credentials"};

// One row per table.
std::map<std::string, std::string> smallSchool()
{
    return {
        {"users", R"([{"id":1,"username":"ana"}])"},
        {"students", R"([{"id":10,"user_id":1,"first_name":"Ana"}])"},
        {"class_list_students", R"([{"id":100,"class_list_id":5,"student_id":10}])"},
        {"class_list", R"([{"id":5,"name":"Biology"}])"},
        {"exams", R"([{"id":7,"classlist_id":5,"term":"Midterm"}])"},
        {"exam_items", R"([{"id":70,"exam_id":7,"description":"Q1"}])"},
        {"school_periods", R"([{"id":1,"name":"First"}])"},
        {"school_years", R"([{"id":1,"name":"2026"}])"},
        {"student_credentials", R"([{"id":1,"student_id":10}])"},
    };
}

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

QString storedTables(SchoolServerFixture &fixture)
{
    QStringList tables;
    for (const std::string &table : SyncOrder) {
        if (fixture.rowCount(table) > 0)
            tables << qs(table);
    }
    return tables.join(u',');
}

} // namespace

class TestApiBloc final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void syncOutcomes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QString>("expectedStored");

        const QString all = QStringLiteral(
            "users,students,class_list_students,class_list,exams,exam_items,school_periods,school_years,"
            "student_credentials");
        const QString prefix = QStringLiteral("Failed to sync from the api: ");
        const QString json = QStringLiteral("application/json; charset=UTF-8");
        const QString users = QStringLiteral("//apis/api_users/get_all");
        const QString students = QStringLiteral("//apis/api_students/get_all");

        QTest::newRow("all answer []") << "*" << 200 << QByteArray("[]") << json << "Synced" << "";
        QTest::newRow("all stored") << "" << 0 << QByteArray() << json << "Synced" << all;
        QTest::newRow("JSON object body") << users << 200 << QByteArray(R"({"error":"busy"})") << json
                                          << prefix + "Exception: Failed to fetch users: FormatException: "
                                                      "Expected a JSON array at the top level"
                                          << "";
        QTest::newRow("201") << users << 201 << QByteArray("[]") << json
                             << prefix + "Exception: Failed to fetch users: Exception: Failed to fetch users" << "";
        QTest::newRow("204") << users << 204 << QByteArray() << json
                             << prefix + "Exception: Failed to fetch users: Exception: Failed to fetch users" << "";
        QTest::newRow("redirect ending in 200") << users << 301 << QByteArray("/moved/users") << json << "Synced"
                                                << all;
        QTest::newRow("Latin-1 named") << students << 200
                                       << QByteArray("[{\"id\":10,\"user_id\":1,\"first_name\":\"Jos\xe9\"}]")
                                       << "application/json; charset=ISO-8859-1" << "Synced" << all;
        QTest::newRow("invalid UTF-8 named") << students << 200
                                             << QByteArray("[{\"id\":10,\"user_id\":1,\"first_name\":\"\xe9\"}]")
                                             << json
                                             << prefix + "Exception: Failed to fetch students: HttpException: The "
                                                         "response body is not valid UTF-8"
                                             << "users";
        QTest::newRow("exams 500") << "//apis/api_exams/get_all" << 500 << QByteArray("oops") << json
                                   << prefix + "Exception: Failed to fetch exams: Exception: Failed to fetch exams"
                                   << "users,students,class_list_students,class_list";
        QTest::newRow("exam items 500") << "//apis/api_exam_items/get_all" << 500 << QByteArray() << json
                                        << prefix + "Exception: Failed to fetch exam items: Exception: Failed to "
                                                    "fetch Exam Items"
                                        << "users,students,class_list_students,class_list,exams";
        QTest::newRow("probe 204") << "/probe" << 204 << QByteArray() << json
                                   << prefix + "Exception: No Internet Connection." << "";
        QTest::newRow("probe redirected to 200") << "/probe" << 302 << QByteArray("/elsewhere") << json << "Synced"
                                                 << all;
    }

    void syncOutcomes()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedStored);

        SchoolServerFixture fixture(path == u"*" ? std::map<std::string, std::string>{} : smallSchool());
        SchoolServer &server = fixture.server();
        if (status >= 300 && status < 400) {
            // The redirect's target answers what the original path would have.
            const std::string target = body.toStdString();
            server.redirect(path.toStdString(), status, target);
            const auto tables = smallSchool();
            server.answerWith(target, 200, path == u"/probe" ? std::string() : tables.at("users"));
        } else if (status != 0 && path != u"*") {
            server.answerWith(path.toStdString(), status, body.toStdString(), contentType.toStdString());
        }

        ApiBloc bloc;
        QSignalSpy changes(&bloc, &BlocNotifier::stateChanged);
        QCOMPARE(syncedText(bloc), expectedText);
        QCOMPARE(changes.count(), 2); // Syncing, then the final state
        QCOMPARE(storedTables(fixture), expectedStored);
        if (path == u"/probe" && status == 204) {
            for (const auto &request : server.requests())
                QVERIFY2(!qs(request.target).startsWith(u"//apis/"), "fetched while offline");
        }
        if (body.contains('\xe9') && expectedText == u"Synced")
            QCOMPARE(fixture.database().rowsOf("SELECT first_name FROM students"), std::vector<std::string>{"José"});
    }

    void fetchesInOrderWithTheKeyAndDoubleSlash()
    {
        SchoolServerFixture fixture(smallSchool());
        ApiBloc bloc;
        std::vector<std::string> progress;
        bloc.setProgressListener([&progress](std::string_view table, std::size_t) { progress.emplace_back(table); });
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

    void storedRowsOutliveTheServersList()
    {
        SchoolServerFixture fixture(smallSchool());
        fixture.database().execute("INSERT INTO users (id, username) VALUES (99, 'left the school')");
        ApiBloc bloc;
        QCOMPARE(syncedText(bloc), QStringLiteral("Synced"));
        QCOMPARE(fixture.rowCount("users"), 2);
    }
};

QTEST_GUILESS_MAIN(TestApiBloc)
#include "test_api_bloc.moc"
