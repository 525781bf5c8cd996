#include "data/api/exams_api.h"
#include "data/api/school_year_api.h"
#include "data/api/users_api.h"
#include "platform/process_services.h"
#include "support/answer_records.h"
#include "support/console_capture.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QTest>

class TestSchoolApi final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void fetchesRecordsInTheServersOrder()
    {
        // The users arrive with id 2 ahead of id 1, so a client that sorted by id would fail the
        // checks below.
        SchoolServerFixture fixture({{"users", R"([{"id":2,"username":"b"},{"id":1,"username":"a"}])"},
                                     {"school_years", R"([{"id":9,"name":"2026"}])"}});
        const auto users = waitForTask(UsersApi().fetchUsers()).records;
        QCOMPARE(users.size(), std::size_t(2));
        QCOMPARE(users[0].id, 2);
        QCOMPARE(qs(users[1].username), QStringLiteral("a"));
        QCOMPARE(waitForTask(SchoolYearApi().fetchSchoolYear()).records.front().id, 9);

        const auto requests = fixture.server().requests();
        // The double slash belongs to the address and must reach the server as it is. Index 0 is
        // the users request because it was awaited to its end before the school year was asked
        // for.
        QCOMPARE(qs(requests[0].target), QStringLiteral("//apis/api_users/get_all"));
        QCOMPARE(qs(requests[1].target), QStringLiteral("//apis/api_school_year/get_all"));
        QCOMPARE(qs(requests[1].apiKey.value_or("")), QStringLiteral("demo-key-123"));
    }

    void acceptedSubmissionIsCompactJsonInListOrder()
    {
        SchoolServerFixture fixture({});
        const auto status = waitForTask(
            ExamsApi().sendSubmission({answer(71, "Zwei Wörter"), answer(70, std::nullopt)}));
        QCOMPARE(qs(textForm(status)), QStringLiteral("TransmissionStatus.submitted"));
        QCOMPARE(fixture.server().submissions(),
                 std::vector<std::string>{
                     R"([{"user_id":1,"classlist_id":5,"exam_id":7,"exam_item_id":71,"permit_number":null,)"
                     R"("responses":"Zwei Wörter"},{"user_id":1,"classlist_id":5,"exam_id":7,)"
                     R"("exam_item_id":70,"permit_number":null,"responses":null}])"});
        const auto request = fixture.server().requests().back();
        QCOMPARE(qs(request.target), QStringLiteral("//apis/api_exam_responses/add"));
        QCOMPARE(qs(request.apiKey.value_or("")), QStringLiteral("demo-key-123"));
    }

    void refusedSubmissionIsPendingWithTheBodyOnTheConsole()
    {
        SchoolServerFixture fixture({});
        fixture.server().answerWith(std::string(SchoolServer::SubmissionPath), 500, "db down", "text/plain");
        ConsoleCapture console;
        const auto status = waitForTask(ExamsApi().sendSubmission({answer(70, "x")}));
        QCOMPARE(qs(textForm(status)), QStringLiteral("TransmissionStatus.pending"));
        const QString request = "Request failed: POST " + qs(fixture.server().baseUrl())
                                + "//apis/api_exam_responses/add: status 500";
        QCOMPARE(console.lines(),
                 (QStringList{request, "db down", "Error sending submission: Exception: Status Code 500: db down"}));
    }

    void unreachableServerIsPendingWithoutFailing()
    {
        SchoolServerFixture fixture({});
        fixture.server().stop();
        ConsoleCapture console;
        // An empty list is still sent; the connection failure below could not arise otherwise.
        const auto status = waitForTask(ExamsApi().sendSubmission({}));
        QCOMPARE(qs(textForm(status)), QStringLiteral("TransmissionStatus.pending"));
        // One line fewer than for a refused submission, as no reply came and there is no body to
        // print.
        QCOMPARE(console.lines().size(), 2);
        QVERIFY(console.lines().front().startsWith("Request failed: POST " + qs(fixture.server().baseUrl())
                                                   + "//apis/api_exam_responses/add: HttpException: Couldn't connect"));
        QVERIFY(console.lines().back().startsWith(u"Error sending submission: HttpException: Couldn't connect"));
    }
};

QTEST_GUILESS_MAIN(TestSchoolApi)
#include "test_school_api.moc"
