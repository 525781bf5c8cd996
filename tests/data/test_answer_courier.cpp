/*
 * Sends stored exam answers to a local school server and checks that an attempt becomes submitted
 * only with a receipt, the hash of the body the school took. Before each test, init builds a
 * server and a database and seeds two exams with three attempts; most tests then break one thing,
 * run a round with deliverWaiting, and compare outcomes, attempt statuses, receipts and the
 * requests the server saw. Several tests run a second round, because what the first left in the
 * database decides what is sent again. Two tests start the courier object itself instead.
 */
#include "blocs/delivery/answer_courier.h"
#include "blocs/delivery/exam_on_screen.h"
#include "blocs/exam_resubmit/exam_resubmit_bloc.h"
#include "data/api/users_api.h"
#include "data/database/answer_receipt_dao.h"
#include "data/database/class_list_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "data/repositories/exams_in_use.h"
#include "platform/process_services.h"
#include "support/console_capture.h"
#include "support/exam_attempts.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include "slow_disk.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <random>

using namespace std::chrono_literals;

namespace {

const std::string Submission(SchoolServer::SubmissionPath);

QString kindOf(const AnswerCourier::Outcome &outcome)
{
    switch (outcome.kind) {
    case AnswerCourier::Outcome::Kind::Delivered:
        return QStringLiteral("delivered");
    case AnswerCourier::Outcome::Kind::OnScreen:
        return QStringLiteral("on screen");
    case AnswerCourier::Outcome::Kind::Waiting:
        return QStringLiteral("waiting");
    case AnswerCourier::Outcome::Kind::NotRecorded:
        return QStringLiteral("not recorded");
    }
    return {};
}

} // namespace

class TestAnswerCourier final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client, as start-up owns it
    // Optional so that init can build a new server and database for each test and cleanup can
    // destroy them at a set moment.
    std::optional<SchoolServerFixture> m_fixture;

    // Each student's, by user.
    std::vector<std::string> transmission(int examId)
    {
        // "0" is a pending attempt and "1" a submitted one, so {"0", "1"} for exam 8 means that
        // user 1 still waits and user 2 is done.
        return ExamAttempts::transmissionOf(m_fixture->database(), examId);
    }

    // Exams 7 and 8 of class 5, taken here, their window over since
    // yesterday, their answers not at the school: user 1 answered both
    // items of exam 7 and one of exam 8, user 2 the other of exam 8.
    void seed()
    {
        waitForTask(ClassListDao::instance().insertClassList(
            JsonRecords::parseList<ClassListModel>(R"([{"id":5,"name":"Biology"}])")));
        waitForTask(ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(
            R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-01-01T08:00:00",)"
            R"("end_date_time":"2026-01-01T09:00:00"},)"
            R"({"id":8,"classlist_id":5,"term":"Final","start_date_time":"2026-01-02T08:00:00",)"
            R"("end_date_time":"2026-01-02T09:00:00"}])")));
        waitForTask(ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(
            R"([{"id":70,"exam_id":7},{"id":71,"exam_id":7},{"id":80,"exam_id":8},{"id":81,"exam_id":8}])")));
        for (const auto &[exam, user] : {std::pair(7, 1), std::pair(8, 1), std::pair(8, 2)})
            ExamAttempts::storeTaken(m_fixture->database(), exam, user);
        // Item 71 goes in before item 70, so a body in item order cannot come from insertion
        // order. The umlaut, the Hebrew and the emoji show whether text is sent as plain UTF-8.
        // Item 81 for user 1 and item 80 for user 2 have no row.
        m_fixture->database().execute(
            "INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) VALUES "
            "(1, 5, 7, 71, 'Zwei Wörter'), (1, 5, 7, 70, 'שלום 👋'), (1, 5, 8, 80, 'a'), (2, 5, 8, 81, 'b')");
    }

private Q_SLOTS:
    // Before any connection: those opened later may meet a held sync.
    void initTestCase() { SlowDisk::install(); }

    void init()
    {
        m_fixture.emplace(std::map<std::string, std::string>{});
        seed();
    }

    void cleanup()
    {
        m_fixture.reset();
        // Unset here and not at the end of the test that sets it, because a failed check returns
        // from the test early and cleanup still runs.
        qunsetenv("VELTRA_DELIVERY_RETRY_SECONDS");
    }

    void deliversEveryWaitingExamAfterItsWindow()
    {
        const auto outcomes = waitForTask(AnswerCourier::deliverWaiting());
        QCOMPARE(outcomes.size(), std::size_t(2));
        QCOMPARE(kindOf(outcomes[0]), QStringLiteral("delivered"));
        QCOMPARE(qs(outcomes[0].className), QStringLiteral("Biology"));
        QCOMPARE(kindOf(outcomes[1]), QStringLiteral("delivered"));
        QCOMPARE(transmission(7), std::vector<std::string>{"1"});
        QCOMPARE(transmission(8), (std::vector<std::string>{"1", "1"}));

        // One body per student, answers in item order; each receipt is the
        // hash the school recorded for the body it took.
        const std::vector<std::string> hashes = m_fixture->server().submissionHashes();
        // In sending order: exam 7 of user 1, then exam 8 of user 1 and of user 2. So hashes[1]
        // and hashes[2] belong to the two receipts of outcomes[1].
        QCOMPARE(hashes.size(), std::size_t(3));
        // The text is compared byte for byte: the order of the keys, the null permit number and
        // the unescaped characters are all part of what is hashed, so changing one of them changes
        // the receipts.
        QCOMPARE(m_fixture->server().submissions().front(),
                 std::string(R"([{"user_id":1,"classlist_id":5,"exam_id":7,"exam_item_id":70,"permit_number":null,)"
                             R"("responses":"שלום 👋"},{"user_id":1,"classlist_id":5,"exam_id":7,"exam_item_id":71,)"
                             R"("permit_number":null,"responses":"Zwei Wörter"}])"));
        QCOMPARE(outcomes[0].receipts.size(), std::size_t(1));
        QCOMPARE(outcomes[1].receipts.size(), std::size_t(2));
        QCOMPARE(outcomes[0].receipts[0].bodySha256, hashes[0]);
        QCOMPARE(outcomes[1].receipts[0].bodySha256, hashes[1]);
        QCOMPARE(outcomes[1].receipts[1].bodySha256, hashes[2]);
        QCOMPARE(outcomes[0].receipts[0].answerCount, 2);
        const auto stored = waitForTask(AnswerReceiptDao::instance().receiptOf(8, 2));
        QVERIFY(stored);
        QCOMPARE(stored->bodySha256, hashes[2]);
        // User 2 answered only item 81, yet the count is 2: the unanswered item 80 is counted as
        // well.
        QCOMPARE(stored->answerCount, 2);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}$"))
                    .match(qs(stored->shortCode()))
                    .hasMatch());
        // The code is the first 12 hex digits of the hash in upper case, in groups of four: a hash
        // starting 0a1b2c3d4e5f gives 0A1B-2C3D-4E5F.
        QCOMPARE(qs(stored->shortCode()).remove(u'-'), qs(hashes[2].substr(0, 12)).toUpper());
    }

    void cases_data()
    {
        // A label that cases() compares with fixed strings; one that matches none of them prepares
        // nothing and runs a plain delivery.
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<std::vector<std::string>>("status");
        // Requests and bodies are counted apart: a redirected submission is 1 request and 0
        // bodies, while a connection reset after the body is 1 and 1, though the sender cannot
        // know that it arrived.
        QTest::addColumn<int>("requestsToSchool");
        QTest::addColumn<int>("bodiesTaken");
        QTest::addColumn<QString>("consoleLine");

        const std::vector<std::string> pending{"0"};
        const std::vector<std::string> submitted{"1"};
        QTest::newRow("open on a screen") << "on screen"
                                          << "on screen" << pending << 0 << 0 << "";
        // Delivered with no request at all: the receipt's hash matches the answers, so only the
        // status is put right.
        QTest::newRow("delivered before, answers unchanged") << "delivered before"
                                                             << "delivered" << submitted << 0 << 0 << "";
        QTest::newRow("answers changed since the receipt") << "changed since"
                                                           << "delivered" << submitted << 1 << 1 << "";
        QTest::newRow("307 to another origin")
            << "307 elsewhere"
            << "waiting" << pending << 1 << 0 << "The submission was redirected to {elsewhere}";
        QTest::newRow("302 to another origin")
            << "302 elsewhere"
            << "waiting" << pending << 1 << 0 << "The submission was redirected to {elsewhere}";
        // Even the school's own address is not followed. After a 303 the next request is a GET
        // without the answers, and its success would say nothing about their delivery.
        QTest::newRow("303 to the school itself")
            << "303 home"
            << "waiting" << pending << 1 << 0 << "The submission was redirected to {school}";
        // The connection the sync used is still open: a transport that reused
        // it would send the body a second time on its own.
        QTest::newRow("reset after the body") << "reset"
                                              << "waiting" << pending << 1 << 1 << "";
    }

    void cases()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, outcome);
        QFETCH(std::vector<std::string>, status);
        QFETCH(int, requestsToSchool);
        QFETCH(int, bodiesTaken);
        QFETCH(QString, consoleLine);

        // Leaves exam 7 of user 1 as the one attempt, so each case has a single outcome and small
        // exact counts.
        m_fixture->database().execute("DELETE FROM exam_attempts WHERE exam_id = 8");
        SchoolServer elsewhere({}, "other-key");
        elsewhere.start();
        SchoolServer &school = m_fixture->server();
        std::optional<ExamOnScreen> onScreen;
        if (setUp == u"on screen")
            onScreen.emplace(7);
        if (setUp == u"delivered before" || setUp == u"changed since") {
            waitForTask(AnswerCourier::deliverWaiting());
            // The real delivery above wrote a receipt; resetting only the status gives an attempt
            // that looks unsent but has a receipt.
            m_fixture->database().execute("UPDATE exam_attempts SET transmission_status_id = 0");
            // Another text gives another body and so another hash: the stored receipt no longer
            // covers the answers, and they are sent again.
            if (setUp == u"changed since")
                m_fixture->database().execute("UPDATE responses_log SET responses = 'later' WHERE exam_item_id = 71");
        }
        if (setUp == u"307 elsewhere" || setUp == u"302 elsewhere")
            school.redirect(Submission, setUp.startsWith(u"307") ? 307 : 302, elsewhere.baseUrl() + Submission);
        if (setUp == u"303 home")
            school.redirect(Submission, 303, "/probe");
        if (setUp == u"reset") {
            waitForTask(UsersApi().fetchUsers());
            school.takeWithoutAnswer(Submission);
        }
        // The preparation may have sent requests of its own. The request list is emptied, but the
        // bodies taken are counted as a difference: after a changed answer the server holds 2, 1
        // of them from before.
        school.clearRequests();
        const std::size_t takenBefore = school.submissions().size();

        ConsoleCapture console;
        const auto outcomes = waitForTask(AnswerCourier::deliverWaiting());
        QCOMPARE(outcomes.size(), std::size_t(1));
        QCOMPARE(kindOf(outcomes[0]), outcome);
        QCOMPARE(transmission(7), status);
        QCOMPARE(school.requestsTo(Submission), requestsToSchool);
        QCOMPARE(int(school.submissions().size() - takenBefore), bodiesTaken);
        QCOMPARE(elsewhere.requests().size(), std::size_t(0));
        if (!consoleLine.isEmpty()) {
            consoleLine.replace(QStringLiteral("{elsewhere}"), qs(elsewhere.baseUrl()))
                .replace(QStringLiteral("{school}"), qs(school.baseUrl()));
            QVERIFY2(console.lines().filter(consoleLine).size() == 1, qPrintable(console.lines().join(u'\n')));
        }
        // Never an answer on the console.
        QVERIFY(console.lines().filter(QStringLiteral("Zwei")).isEmpty());
    }

    void aResendSendsTheSameBytes()
    {
        m_fixture->database().execute("DELETE FROM exam_attempts WHERE exam_id = 8");
        SchoolServer &school = m_fixture->server();
        // The school refuses with 503, so no receipt is stored and the answers have to go again.
        school.answerWith(Submission, 503, "busy");
        QCOMPARE(kindOf(waitForTask(AnswerCourier::deliverWaiting()).front()), QStringLiteral("waiting"));
        school.clearOverrides();
        // The resubmission reads the items in a new random order each time.
        ExamResubmitBloc resubmit;
        resubmit.add(ExamResubmit{7, 1});
        QVERIFY(QTest::qWaitFor([&resubmit] { return resubmit.handlersRunning() == 0; }, 20000));
        const auto *success = std::get_if<ExamResubmittingSuccessState>(&resubmit.state());
        QVERIFY(success);

        const auto requests = school.requests();
        QCOMPARE(requests.size(), std::size_t(2));
        // Receipts are compared by hash, so equal answers must give equal bytes. A body that
        // followed the random reading order would look like changed answers.
        QCOMPARE(requests[0].body, requests[1].body);
        QCOMPARE(success->receipt.bodySha256, school.submissionHashes().front());
    }

    void twoDeliveriesOfOneExamTakeTurns()
    {
        m_fixture->database().execute("DELETE FROM exam_attempts WHERE exam_id = 8");
        // The background round and a student's "Resubmit" at the same moment:
        // the second waits, then finds the school holds these very bytes. The
        // round's first commit stays in its sync until the resubmission has
        // come, so the round is surely the first.
        SlowDisk::holdSyncs();
        // Shared with the callback, which can still run after a failed check has ended this test.
        auto round = std::make_shared<std::vector<AnswerCourier::Outcome>>();
        QCoro::connect(AnswerCourier::deliverWaiting(), this,
                       [round](std::vector<AnswerCourier::Outcome> outcomes) { *round = std::move(outcomes); });
        // Both are needed: the round has claimed exam 7, and its commit is held. The wait of 0 ms
        // only asks, so the event loop keeps running between tries.
        QTRY_VERIFY(ExamsInUse::isBeingDelivered(7) && SlowDisk::waitForHeldSync(std::chrono::milliseconds(0)));
        ExamResubmitBloc resubmit;
        resubmit.add(ExamResubmit{7, 1});
        SlowDisk::releaseSyncs();
        QVERIFY(QTest::qWaitFor([&] { return resubmit.handlersRunning() == 0 && !round->empty(); }, 20000));
        QVERIFY(std::holds_alternative<ExamResubmittingSuccessState>(resubmit.state()));
        QCOMPARE(kindOf(round->front()), QStringLiteral("delivered"));
        // One request for two deliveries: the resubmission succeeds on the receipt the round left.
        QCOMPARE(m_fixture->server().requestsTo(Submission), 1);
    }

    void anExamWithoutAnswersHoldsUpNoOther()
    {
        m_fixture->database().execute("DELETE FROM responses_log WHERE exam_id = 7");
        const auto outcomes = waitForTask(AnswerCourier::deliverWaiting());
        QCOMPARE(kindOf(outcomes[0]), QStringLiteral("waiting"));
        QVERIFY(outcomes[0].reason.find("No answers") != std::string::npos);
        QCOMPARE(kindOf(outcomes[1]), QStringLiteral("delivered"));
    }

    void aStudentWhoseAnswersFailedKeepsOnlyTheirAttemptWaiting()
    {
        // Exam 8: user 1's body is refused, user 2's taken; the exam waits,
        // and with it only user 1's attempt.
        m_fixture->database().execute("DELETE FROM exam_attempts WHERE exam_id = 7");
        SchoolServer &school = m_fixture->server();
        // The sequence of std::mt19937 is fixed by the standard, that of the distribution is not,
        // so the seed is searched for at run time. It fits when the first draw is 0 and the second
        // 3, one chance in 16, so the loop ends soon.
        for (unsigned seed = 0;; ++seed) {
            // A seed whose first draw refuses and whose second accepts.
            std::mt19937 draws(seed);
            const int first = std::uniform_int_distribution<int>(0, 3)(draws);
            const int second = std::uniform_int_distribution<int>(0, 3)(draws);
            if (first == 0 && second == 3) {
                school.chaos(Submission, seed, 10ms);
                break;
            }
        }
        const auto outcomes = waitForTask(AnswerCourier::deliverWaiting());
        QCOMPARE(kindOf(outcomes[0]), QStringLiteral("waiting"));
        QCOMPARE(transmission(8), (std::vector<std::string>{"0", "1"}));
        QVERIFY(!waitForTask(AnswerReceiptDao::instance().receiptOf(8, 1)));
        QVERIFY(waitForTask(AnswerReceiptDao::instance().receiptOf(8, 2)));
        QCOMPARE(school.submissions().size(), std::size_t(1));
        school.clearOverrides();
        school.clearRequests();
        QCOMPARE(kindOf(waitForTask(AnswerCourier::deliverWaiting())[0]), QStringLiteral("delivered"));
        QCOMPARE(school.requestsTo(Submission), 1); // user 2's answers are not sent again
    }

    // The school took the answers but the receipt could not be written here
    // (a disk that fails for a moment): the attempt stays pending, never
    // "submitted" without a receipt, and the next round sends the same bytes
    // again and records them.
    void aDeliveryNotRecordedHereGoesAgainAndIsRecorded()
    {
        m_fixture->database().execute("DELETE FROM exam_attempts WHERE exam_id = 8");
        waitForTask(AnswerReceiptDao::instance().save(AnswerReceipt::of(99, 9, "[]", 0))); // makes the table
        // The trigger aborts inserts into this one table, so statuses can still be written; that
        // the attempt stays at 0 is therefore the courier's doing. It needs the table to exist,
        // hence the save before it.
        m_fixture->database().execute("CREATE TRIGGER failing_disk BEFORE INSERT ON answer_receipts "
                                      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        const auto first = waitForTask(AnswerCourier::deliverWaiting());
        QCOMPARE(kindOf(first.front()), QStringLiteral("not recorded"));
        QVERIFY2(first.front().reason.find("disk I/O error") != std::string::npos, first.front().reason.c_str());
        QCOMPARE(transmission(7), std::vector<std::string>{"0"});
        QVERIFY(!waitForTask(AnswerReceiptDao::instance().receiptOf(7, 1)));

        m_fixture->database().execute("DROP TRIGGER failing_disk");
        const auto second = waitForTask(AnswerCourier::deliverWaiting());
        QCOMPARE(kindOf(second.front()), QStringLiteral("delivered"));
        QCOMPARE(transmission(7), std::vector<std::string>{"1"});
        const auto bodies = m_fixture->server().submissions();
        QCOMPARE(bodies.size(), std::size_t(2));
        QCOMPARE(bodies[0], bodies[1]);
        const auto receipt = waitForTask(AnswerReceiptDao::instance().receiptOf(7, 1));
        QVERIFY(receipt);
        QCOMPARE(receipt->bodySha256, m_fixture->server().submissionHashes().back());
    }

    void aCourierGoneMidRoundIsLeftAlone()
    {
        // Start-up's courier goes while its round waits for the server: the
        // round ends on its own without touching it (run under the sanitizer
        // build too).
        SchoolServer &school = m_fixture->server();
        school.stall(Submission);
        auto *courier = new AnswerCourier;
        courier->start();
        // Waits for the request to arrive, so that the deletion falls in the middle of a round and
        // not before it.
        QTRY_COMPARE_WITH_TIMEOUT(school.requestsTo(Submission), 1, 20000);
        delete courier;
        // Stopping the server ends the held request, so the round need not wait for a time limit.
        school.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!ExamsInUse::isBeingDelivered(7) && !ExamsInUse::isBeingDelivered(8), 20000);
        QCOMPARE(transmission(7), std::vector<std::string>{"0"});
        QCOMPARE(AnswerCourier::current(), nullptr);
    }

    // The ceiling is 30 s doubled for each further failure: 30, 60, 120, 240, then 480, which is
    // cut to 300. After 50 failures plain doubling would give 30 times 2 to the 49th seconds, too
    // large for 64-bit milliseconds, so the cut has to come before the overflow.
    void retryCeilingDoublesUpToTheLimit_data()
    {
        QTest::addColumn<int>("failedRounds");
        QTest::addColumn<int>("ceilingSeconds");
        QTest::newRow("first") << 1 << 30;
        QTest::newRow("second") << 2 << 60;
        QTest::newRow("fourth") << 4 << 240;
        QTest::newRow("fifth, capped") << 5 << 300;
        QTest::newRow("fiftieth") << 50 << 300;
    }

    void retryCeilingDoublesUpToTheLimit()
    {
        QFETCH(int, failedRounds);
        QFETCH(int, ceilingSeconds);
        QCOMPARE(AnswerCourier::retryCeiling(failedRounds, 30s, 300s),
                 std::chrono::milliseconds(ceilingSeconds * 1000));
    }

    void retriesAndGoesAtOnceWhenTheSchoolAnswersAgain()
    {
        // A wait far longer than the test: only the school answering again
        // can start the second round.
        qputenv("VELTRA_DELIVERY_RETRY_SECONDS", "600");
        SchoolServer &school = m_fixture->server();
        // Kept because the courier goes on using the old address; the server has to return on the
        // same port.
        const int port = school.port();
        school.stop();

        AnswerCourier courier;
        // Both spies are attached before start, so the first round's signal cannot be missed.
        QSignalSpy rounds(&courier, &AnswerCourier::roundFinished);
        QSignalSpy delivered(&courier, &AnswerCourier::answersDelivered);
        courier.start();
        QVERIFY(rounds.wait(20000));
        // The signal carries the number of exams still waiting: 2, although three attempts are
        // pending.
        QCOMPARE(rounds.takeFirst().at(0).toInt(), 2);
        QVERIFY(courier.isRetryScheduled());
        QVERIFY(courier.retryDelay() <= 600s);

        school.start(port);
        // Another request that the school answers is the sign the courier goes by; the result of
        // the fetch is not used.
        waitForTask(UsersApi().fetchUsers());
        QVERIFY(rounds.wait(20000));
        QCOMPARE(rounds.takeFirst().at(0).toInt(), 0);
        QCOMPARE(delivered.size(), 3); // user 1's exam 7, users 1 and 2's exam 8
        QVERIFY(!courier.isRetryScheduled());
        QCOMPARE(transmission(7), std::vector<std::string>{"1"});
    }
};

QTEST_GUILESS_MAIN(TestAnswerCourier)
#include "test_answer_courier.moc"
