/*
 * Runs a full sync or a single submission against a local school server that has been told to
 * stall, trickle, redirect or answer badly, and checks the text it ends in, the console lines and
 * the requests a second server received. The first test is a table: a row's setup changes the
 * servers or the environment once both servers exist, then outcomeOf runs the action, and the
 * results are compared with texts whose addresses are filled in late. Limits travel through
 * environment variables, so they must be set before the action starts. The second test follows one
 * stall through the window's dialog.
 */
#include "app_window.h"
#include "blocs/api/api_bloc.h"
#include "data/api/exams_api.h"
#include "platform/console.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "support/console_capture.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"
#include "veltra_app.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// Steers the school's server and a second one on another port before a case.
using Setup = std::function<void(SchoolServer &school, SchoolServer &elsewhere)>;

enum class Action { Sync, Submit };

// The double slash belongs to the path: the server's controls are set under this string, and the
// expected console lines show the same {base}//apis/.
const std::string Users = "//apis/api_users/get_all";
const std::string Submission = std::string(SchoolServer::SubmissionPath);
const std::string UsersBody = R"([{"id":1,"username":"ana"}])";

// The limits, short so that each case takes a second or two.
void setShortLimits()
{
    qputenv("VELTRA_PROBE_TIMEOUT_SECONDS", "1");
    qputenv("VELTRA_FETCH_STALL_SECONDS", "2");
    qputenv("VELTRA_SUBMISSION_TIMEOUT_SECONDS", "1");
    // 1 MiB is 1,048,576 bytes: the slow body of about 30,000 bytes fits under it, the one of 2
    // MiB does not.
    qputenv("VELTRA_MAX_RESPONSE_BODY_MIB", "1");
}

void clearLimits()
{
    for (const char *name : {"VELTRA_PROBE_TIMEOUT_SECONDS", "VELTRA_FETCH_STALL_SECONDS",
                             "VELTRA_SUBMISSION_TIMEOUT_SECONDS", "VELTRA_MAX_RESPONSE_BODY_MIB"})
        qunsetenv(name);
}

bool isFinal(const ApiState &state)
{
    return std::holds_alternative<SyncedApiToLocalState>(state)
           || std::holds_alternative<SyncApiToLocalFailedState>(state);
}

// What a case ends in: the sync dialog's text, or the submission's status.
QString outcomeOf(Action action)
{
    if (action == Action::Submit) {
        const TransmissionStatus status = waitForTask(ExamsApi().sendSubmission({}));
        return status == TransmissionStatus::submitted ? QStringLiteral("submitted") : QStringLiteral("pending");
    }
    ApiBloc bloc;
    bloc.add(SyncApiToLocalEvent{});
    // The 30 s are a ceiling far above the limits of 1 and 2 s. A sync that runs past it returns a
    // marker that no row expects, so the comparison fails and shows why.
    if (!QTest::qWaitFor([&bloc] { return isFinal(bloc.state()); }, 30000))
        return QStringLiteral("<still syncing>");
    return qs(ApiBloc::textOf(bloc.state()));
}

// The servers' addresses in place of {base} and {elsewhere}.
QString filledIn(QString text, SchoolServer &school, SchoolServer &elsewhere)
{
    // The rows are built before the servers exist, so they hold placeholders, which are filled in
    // just before a comparison.
    return text.replace(QStringLiteral("{base}"), qs(school.baseUrl()))
        .replace(QStringLiteral("{elsewhere}"), qs(elsewhere.baseUrl()));
}

// Printed or shown, a text is bounded and holds no control character.
bool isPrintable(const QString &text)
{
    // The ranges are C0, DEL and C1. C1 matters because U+009B alone starts a terminal escape
    // sequence, just as ESC followed by [ does; the last row sends both.
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f-\\x9f]"));
    return text.size() <= qsizetype(MaxShownCharacters) && !text.contains(control);
}

QString dialogText(QWidget &window)
{
    auto *text = window.findChild<QLabel *>(QStringLiteral("syncText"));
    return text ? text->text() : QStringLiteral("<no sync dialog>");
}

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Action)

class TestSyncTrust final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    // QtTest calls this before each row and cleanup after it, also after a failed check, so a row
    // that overwrites a limit, such as the one with "30s", does not affect the next.
    void init() { setShortLimits(); }
    void cleanup() { clearLimits(); }

    // Each way a school's server or its set-up lets a sync down, against the
    // stand-in server's controls over loopback.
    void endsClearlyAgainstAnUntrustworthyServer_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("expected");          // the dialog's text or the submission's status
        QTest::addColumn<bool>("expectedIsCut");        // expected is then the start of a cut text
        QTest::addColumn<QString>("consoleLine");       // a console line that starts so, before the end
        QTest::addColumn<QStringList>("keysElsewhere"); // x-api-key of each request the other server got

        // The dialog's text is built in layers: the sync's prefix, then the fetch's, then the
        // cause. The probe fails before a fetch begins, so its row uses only the first.
        const QString failed = QStringLiteral("Failed to sync from the api: Exception: ");
        const QString usersFailed = failed + "Failed to fetch users: ";
        const QString stalled = "HttpException: Less than 1 KB/s arrived for 2 s (the limit fetchStallSeconds)";
        const QString tooLarge = "HttpException: The response body is larger than 1 MiB (the limit maxResponseBodyMiB)";
        const QString usersRequest = QStringLiteral("Request failed: GET {base}//apis/api_users/get_all: ");
        const QStringList none;
        // An empty list demands that the other server got no request at all; this one demands
        // exactly one request, without the key.
        const QStringList withoutKey{QStringLiteral("<absent>")};

        // Time limits.
        QTest::newRow("probe never answers: offline")
            << Setup([](SchoolServer &school, SchoolServer &) { school.stall("/probe"); }) << Action::Sync
            << failed + "No Internet Connection." << false
            << "Request failed: HEAD {base}/probe: HttpException: No complete answer within 1 s (the limit "
               "probeTimeoutSeconds)"
            << none;
        QTest::newRow("fetch never answers")
            << Setup([](SchoolServer &school, SchoolServer &) { school.stall(Users); }) << Action::Sync
            << usersFailed + stalled << false << usersRequest + stalled << none;
        // One byte per 100 ms is 10 bytes a second, and 100,000 of them would take nearly three
        // hours. Data keeps arriving, so a limit on silence alone would not end this; the limit on
        // the rate does.
        QTest::newRow("fetch trickles a byte at a time") << Setup([](SchoolServer &school, SchoolServer &) {
            school.trickle(Users, std::string(100000, ' '), 1, std::chrono::milliseconds(100));
        }) << Action::Sync << usersFailed + stalled << false
                                                         << usersRequest + stalled << none;
        // JSON allows spaces before the value, so the padding stretches the transfer without
        // changing what is parsed: 30,027 bytes in chunks of 1,500 make 21 chunks, 200 ms apart.
        QTest::newRow("slow but moving fetch completes") << Setup([](SchoolServer &school, SchoolServer &) {
            // About 7 KB/s for 4 s: longer than the stall limit, never below 1 KB/s.
            school.trickle(Users, std::string(30000, ' ') + UsersBody, 1500, std::chrono::milliseconds(200));
        }) << Action::Sync << "Synced" << false << "" << none;
        QTest::newRow("submission never answered: pending")
            << Setup([](SchoolServer &school, SchoolServer &) { school.stall(Submission); }) << Action::Submit
            << "pending" << false
            << "Error sending submission: HttpException: No complete answer within 1 s (the limit "
               "submissionTimeoutSeconds)"
            << none;

        // Bodies.
        QTest::newRow("body without end")
            << Setup([](SchoolServer &school, SchoolServer &) { school.endlessBody(Users); }) << Action::Sync
            << usersFailed + tooLarge << false << usersRequest + tooLarge << none;
        QTest::newRow("body declared larger than the limit") << Setup([](SchoolServer &school, SchoolServer &) {
            // 2 << 20 is 2,097,152 spaces, twice the limit. Between the brackets they form a valid
            // empty array, so only the size can make this fail.
            school.answerWith(Users, 200, "[" + std::string(2 << 20, ' ') + "]");
        }) << Action::Sync << usersFailed + tooLarge << false << usersRequest + tooLarge
                                                             << none;
        QTest::newRow("body starting with a byte-order mark") << Setup([](SchoolServer &school, SchoolServer &) {
            school.answerWith(Users, 200, "\xEF\xBB\xBF" + UsersBody);
        }) << Action::Sync << "Synced" << false << "" << none;

        // Where the key goes.
        QTest::newRow("redirect on the school's server keeps the key")
            << Setup([](SchoolServer &school, SchoolServer &) {
                   // The target is a different endpoint of the same server. That server answers a
                   // wrong key with 401, as a row below shows, so the redirected request needs the
                   // key to end in "Synced".
                   school.redirect(Users, 301, SchoolServer::endpointOf("students"));
               })
            << Action::Sync << "Synced" << false << "" << none;
        QTest::newRow("redirect to another port drops the key")
            << Setup([](SchoolServer &school, SchoolServer &elsewhere) {
                   // The other server was built with the default key, so the key itself would not
                   // be the obstacle there; the 401 and the "<absent>" entry together show that it
                   // was left off.
                   school.redirect(Users, 302, elsewhere.baseUrl() + Users);
               })
            << Action::Sync << usersFailed + "Exception: Failed to fetch users" << false
            << usersRequest + "status 401 (redirected to {elsewhere}//apis/api_users/get_all)" << withoutKey;
        QTest::newRow("redirect to another host name drops the key")
            << Setup([](SchoolServer &school, SchoolServer &) {
                   // localhost leads back to the same server, but its name differs from the one in
                   // the base address, and that alone makes the key drop. The second hop goes to
                   // the right endpoint and still gets 401, because the key is not added again on
                   // the way.
                   school.redirect(Users, 307, "http://localhost:" + std::to_string(school.port()) + "/elsewhere");
                   school.redirect("/elsewhere", 307, SchoolServer::endpointOf("users"));
               })
            << Action::Sync << usersFailed + "Exception: Failed to fetch users" << false << usersRequest + "status 401"
            << none; // back where it started, but without the key
        // Answers go to the school and nowhere else: not even without the key.
        QTest::newRow("submission redirected elsewhere is not sent there")
            << Setup([](SchoolServer &school, SchoolServer &elsewhere) {
                   // A 307 keeps the method and the body, so a client that followed it would hand
                   // the answers to the other server.
                   school.redirect(Submission, 307, elsewhere.baseUrl() + Submission);
               })
            << Action::Submit << "pending" << false
            << "The submission was redirected to {elsewhere}//apis/api_exam_responses/add and was not sent there"
            << none;

        // Diagnostics and set-up mistakes.
        QTest::newRow("404 named on the console")
            << Setup([](SchoolServer &school, SchoolServer &) { school.answerWith(Users, 404, "Not Found"); })
            << Action::Sync << usersFailed + "Exception: Failed to fetch users" << false << usersRequest + "status 404"
            << none;
        QTest::newRow("wrong key named on the console")
            << Setup([](SchoolServer &, SchoolServer &) { qputenv("VELTRA_API_KEY", "wrong-key-00"); }) << Action::Sync
            << usersFailed + "Exception: Failed to fetch users" << false << usersRequest + "status 401" << none;
        // A carriage return and line feed end a header line, so this value would add a second
        // header, x-admin, to the request. The text names the setting and its variable but not the
        // value.
        QTest::newRow("key with a line break refused")
            << Setup([](SchoolServer &, SchoolServer &) { qputenv("VELTRA_API_KEY", "demo-key-123\r\nx-admin: 1"); })
            << Action::Sync
            << usersFailed
                   + "Exception: Setting apiKey holds a control character (a line break or a tab?): correct it in "
                     "VELTRA_API_KEY"
            << false << "" << none;
        QTest::newRow("limit that is not a number refused")
            << Setup([](SchoolServer &, SchoolServer &) { qputenv("VELTRA_FETCH_STALL_SECONDS", "30s"); })
            << Action::Sync
            << usersFailed
                   + "Exception: Setting fetchStallSeconds must be a whole number from 1 to 1000000, not \"30s\": "
                     "correct it in VELTRA_FETCH_STALL_SECONDS"
            << false << "" << none;
        // A record that cannot be read no longer fails the sync: it is left
        // out, and its console line names the field without the value.
        QTest::newRow("long id with escape sequences: record left out, value not shown")
            << Setup([](SchoolServer &school, SchoolServer &) {
                   // The doubled backslashes reach the client as JSON escapes, which turn into ESC
                   // and U+009B only when parsed. The id is over 100,000 characters yet below the
                   // 1 MiB limit, so the record, not the response, is what gets rejected.
                   school.answerWith(Users, 200, "[{\"id\":\"\\u001b[2J\\u009b" + std::string(100000, 'x') + "\"}]");
               })
            << Action::Sync << "Synced" << false
            << "users: a record without a readable id not stored: \"id\" must be a whole number, got a text" << none;
    }

    void endsClearlyAgainstAnUntrustworthyServer()
    {
        QFETCH(Setup, setup);
        QFETCH(Action, action);
        QFETCH(QString, expected);
        QFETCH(bool, expectedIsCut);
        QFETCH(QString, consoleLine);
        QFETCH(QStringList, keysElsewhere);

        SchoolServerFixture fixture({{"users", UsersBody}});
        SchoolServer &school = fixture.server();
        SchoolServer elsewhere({}, std::string(SchoolServer::DefaultApiKey));
        // Started before setup runs, because the redirect rows ask this server for its address.
        elsewhere.start();
        setup(school, elsewhere);
        // Captured from here on, so lines printed while the servers were prepared do not count.
        ConsoleCapture console;

        const QString outcome = outcomeOf(action);

        if (expectedIsCut) {
            QVERIFY2(outcome.startsWith(filledIn(expected, school, elsewhere)), qPrintable(outcome));
            QVERIFY2(outcome.endsWith(u"characters in all)"), qPrintable(outcome));
        } else {
            QCOMPARE(outcome, filledIn(expected, school, elsewhere));
        }
        QVERIFY2(isPrintable(outcome), qPrintable(outcome));

        const QStringList lines = ConsoleCapture::lines();
        if (!consoleLine.isEmpty()) {
            const QString wanted = filledIn(consoleLine, school, elsewhere);
            QVERIFY2(std::ranges::any_of(lines, [&](const QString &line) { return line.startsWith(wanted); }),
                     qPrintable(lines.join(u'\n')));
        }
        for (const QString &line : lines) {
            QVERIFY2(isPrintable(line), qPrintable(line.left(500)));
            QVERIFY2(!line.contains(u"demo-key-123"), qPrintable(line)); // the key never shows
        }
        // The row with the left-out record prints a line and still succeeds, so there the last
        // line has to be "Synced".
        if (action == Action::Sync && !lines.isEmpty())
            QCOMPARE(lines.last(), outcome); // the request's line comes before the failure

        QStringList keys;
        for (const auto &request : elsewhere.requests())
            keys << qs(request.apiKey);
        QCOMPARE(keys, keysElsewhere);
        elsewhere.stop();
    }

    // The window's sync dialog leaves "Fetching..." when a fetch stalls, and
    // can be closed.
    void dialogShowsAStallAndCloses()
    {
        SchoolServerFixture fixture({{"users", UsersBody}});
        fixture.server().stall(Users);
        AppWindow window(m_services);
        window.resize(1024, 700);
        auto *app = new VeltraApp;
        window.setContent(app);
        app->apiBloc().add(SyncApiToLocalEvent{});
        window.show();

        // This text lasts only until the 2 s limit ends the fetch, so it has to be caught first.
        QTRY_COMPARE(dialogText(window), QStringLiteral("Fetching..."));
        auto *close = window.findChild<QPushButton *>(QStringLiteral("syncCloseButton"));
        // The button exists from the start but stays hidden while the sync runs; the null check
        // has to come first.
        QVERIFY(close && !close->isVisible());

        // The server is still holding the request: the limit, not the server, ends it.
        QTRY_COMPARE_WITH_TIMEOUT(dialogText(window),
                                  QStringLiteral("Failed to sync from the api: Exception: Failed to fetch users: "
                                                 "HttpException: Less than 1 KB/s arrived for 2 s (the limit "
                                                 "fetchStallSeconds)"),
                                  15000);
        QVERIFY(fixture.server().isRunning());
        // The failure may quote the server's data, which is never read as markup.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("syncText"))->textFormat(), Qt::PlainText);
        QTRY_VERIFY(close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(ModalDialog::openDialogs(&window).isEmpty());
    }
};

QTEST_MAIN(TestSyncTrust)
#include "test_sync_trust.moc"
