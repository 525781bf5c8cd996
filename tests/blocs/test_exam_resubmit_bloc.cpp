/*
 * Tests how a taken exam is sent to the school again: the container is given exam 7 and user 1,
 * and each test checks what it leaves behind. Three results are compared: the states it emits, the
 * status pair in exam_attempts, and the request bodies the server recorded. Before each data row,
 * init() stores a fresh exam with its answers, and outcomes() then bends the server or the tables
 * to fit the row. The last test runs the resubmission in a second process and kills it midway, so
 * that only what had reached the database counts.
 */
#include "blocs/exam_resubmit/exam_resubmit_bloc.h"
#include "data/database/class_list_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "platform/process_services.h"
#include "support/bloc_states.h"
#include "support/child_process.h"
#include "support/exam_attempts.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The child: resubmits exam 7 for user 1 against a server that never
// answers, and waits to be killed.
int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ProcessServices services;
    // The application object owns the container, so nothing here deletes it.
    auto *bloc = new ExamResubmitBloc(&app);
    bloc->add(ExamResubmit{7, 1});
    // The event loop has to run for the request to go out.
    return QCoreApplication::exec();
}

} // namespace

class TestExamResubmitBloc final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client, as start-up owns it
    // Optional, so that init() can build a new fixture for each data row and cleanup() can drop it
    // again.
    std::optional<SchoolServerFixture> m_fixture;

    // Each row comes back as text joined by "|", with SQL nulls as "NULL": status 1 with no
    // transmission status reads "1|NULL". No attempt at all gives an empty list.
    std::vector<std::string> statuses()
    {
        return m_fixture->database().rowsOf("SELECT exam_status_id, transmission_status_id FROM exam_attempts "
                                            "WHERE exam_id = 7 AND user_id = 1");
    }

    // Every body the server received, its answers ordered by item.
    QStringList submittedBodies()
    {
        QStringList bodies;
        for (const SchoolServer::RecordedRequest &request : m_fixture->server().requests()) {
            if (request.target != SchoolServer::SubmissionPath)
                continue;
            // The ordered variant keeps the keys as they were sent, so the comparison also covers
            // key order. The default json type would sort them by name.
            nlohmann::ordered_json answers = nlohmann::ordered_json::parse(request.body);
            std::sort(answers.begin(), answers.end(),
                      [](const auto &a, const auto &b) { return a["exam_item_id"] < b["exam_item_id"]; });
            bodies << QString::fromStdString(answers.dump());
        }
        return bodies;
    }

private Q_SLOTS:
    // Exam 7 of class 5, taken here, its answers not yet at the server:
    // items 70 to 72 (and a deleted 73); user 1 answered 70 only; another
    // user and another class answered 71.
    void init()
    {
        m_fixture.emplace(std::map<std::string, std::string>{});
        waitForTask(ClassListDao::instance().insertClassList(
            JsonRecords::parseList<ClassListModel>(R"([{"id":5,"name":"Biology"}])")));
        waitForTask(ExamDao::instance().insertExams(
            JsonRecords::parseList<ExamModel>(R"([{"id":7,"classlist_id":5,"term":"Midterm"}])")));
        waitForTask(ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(
            R"([{"id":70,"exam_id":7},{"id":71,"exam_id":7},{"id":72,"exam_id":7},)"
            R"({"id":73,"exam_id":7,"deleted_at":"2026-12-01T00:00:00"}])")));
        // The transmission status starts as NULL, which lets a test tell "never tried" (1|NULL)
        // from "pending or failed" (1|0).
        ExamAttempts::storeTaken(m_fixture->database(), 7, 1, "NULL");
        // Item 71 has two decoys, one from another user and one from another class. Should either
        // filter go missing, its expected null would turn into "Not mine" or "Other class".
        m_fixture->database().execute(
            "INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) VALUES "
            "(1, 5, 7, 70, 'Mitochondria'), (2, 5, 7, 71, 'Not mine'), (1, 6, 7, 71, 'Other class'), "
            "(1, 5, 7, 73, 'Deleted item')");
    }

    void cleanup()
    {
        m_fixture.reset();
        // The variable belongs to the process, so a shortened limit would otherwise carry over
        // into the rows that follow.
        qunsetenv("VELTRA_SUBMISSION_TIMEOUT_SECONDS");
    }

    void outcomes_data()
    {
        // The server's way of answering and how exam 7 is stored; then the
        // states, the exam's (status | transmission) and the bodies received.
        QTest::addColumn<QString>("server");
        // "stored" matches no branch in outcomes() and keeps the data from init(); "no items" and
        // "deleted" change the tables first.
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QStringList>("expectedStates");
        // The last state's text goes on in the database layer's own words:
        // only its start is ours, and only that is compared.
        QTest::addColumn<bool>("lastStateByItsStart");
        QTest::addColumn<std::vector<std::string>>("expectedStatuses");
        QTest::addColumn<QStringList>("expectedBodies");

        const QString notTaken = QStringLiteral(
            "Failed: Exception: Failed To Resubmit you answers. Please Check your internet Connection");
        // Never-answered items go as empty answers; other users, other
        // classes and deleted items stay out.
        const QStringList threeAnswers{
            R"([{"user_id":1,"classlist_id":5,"exam_id":7,"exam_item_id":70,"permit_number":null,"responses":"Mitochondria"},)"
            R"({"user_id":1,"classlist_id":5,"exam_id":7,"exam_item_id":71,"permit_number":null,"responses":null},)"
            R"({"user_id":1,"classlist_id":5,"exam_id":7,"exam_item_id":72,"permit_number":null,"responses":null}])"};
        const std::vector<std::string> untouched{"1|NULL"};

        QTest::newRow("server 200") << "200"
                                    << "stored" << QStringList{"Resubmitting", "Success"} << false
                                    << std::vector<std::string>{"1|1"} << threeAnswers;
        QTest::newRow("server 500") << "500"
                                    << "stored" << QStringList{"Resubmitting", notTaken} << false
                                    << std::vector<std::string>{"1|0"} << threeAnswers;
        // The request arrives before the wait begins, so its body is recorded here as well.
        QTest::newRow("server stalled past the limit") << "stall"
                                                       << "stored" << QStringList{"Resubmitting", notTaken} << false
                                                       << std::vector<std::string>{"1|0"} << threeAnswers;
        // With no items there is still a request, an empty array, and the exam counts as sent.
        QTest::newRow("exam without items") << "200"
                                            << "no items" << QStringList{"Resubmitting", "Success"} << false
                                            << std::vector<std::string>{"1|1"} << QStringList{"[]"};
        // Loading the exam fails before anything is sent: no body arrives and the status pair
        // stays as init() left it.
        QTest::newRow("exam soft-deleted")
            << "200"
            << "deleted" << QStringList{"Resubmitting", "Failed: Exception: Failed to get exam with responses: "}
            << true << std::vector<std::string>{"1|NULL"} << QStringList{};
    }

    void outcomes()
    {
        QFETCH(QString, server);
        QFETCH(QString, exam);
        QFETCH(QStringList, expectedStates);
        QFETCH(bool, lastStateByItsStart);
        QFETCH(std::vector<std::string>, expectedStatuses);
        QFETCH(QStringList, expectedBodies);

        const std::string path(SchoolServer::SubmissionPath);
        if (server == u"500")
            m_fixture->server().answerWith(path, 500, R"({"error":"oops"})");
        if (server == u"stall") {
            m_fixture->server().stall(path);
            // Set before the container gets its event, so that the stalled request gives up after
            // one second.
            qputenv("VELTRA_SUBMISSION_TIMEOUT_SECONDS", "1");
        }
        if (exam == u"no items")
            m_fixture->database().execute("DELETE FROM exam_items");
        if (exam == u"deleted")
            m_fixture->database().execute("UPDATE exams SET deleted_at = '2026-12-02T00:00:00' WHERE id = 7");

        ExamResubmitBloc bloc;
        QStringList states = statesOf(bloc, {ExamResubmit{7, 1}});
        if (lastStateByItsStart) {
            // The sizes are compared first because last() must not be called on an empty list.
            // Once the last state's start has matched, both lists drop it and the rest is compared
            // exactly: for the deleted exam, just "Resubmitting".
            QCOMPARE(states.size(), expectedStates.size());
            QVERIFY2(states.last().startsWith(expectedStates.last()), qPrintable(states.last()));
            states.removeLast();
            expectedStates.removeLast();
        }
        QCOMPARE(states, expectedStates);
        QCOMPARE(statuses(), expectedStatuses);
        QCOMPARE(submittedBodies(), expectedBodies);
    }

    // A process that ends while its resubmission is under way leaves the exam
    // pending: it says "submitted" only once the server has the answers.
    void killedWhileResubmittingLeavesTheExamPending()
    {
        m_fixture->server().stall(std::string(SchoolServer::SubmissionPath));
        QProcess child;
        ChildProcess::prepare(child);
        // The kill waits until the server has seen the submission, so the child dies between
        // sending and hearing back.
        ChildProcess::killOnce(child,
                               [this] { return m_fixture->server().requestsTo(SchoolServer::SubmissionPath) > 0; });
        // A failed check inside a helper only leaves that helper, so the test has to stop itself
        // here.
        if (QTest::currentTestFailed())
            return;

        // The attempt started at 1|NULL, so the 0 was written before any answer came from the
        // server.
        QCOMPARE(statuses(), std::vector<std::string>{"1|0"});
    }
};

VELTRA_TEST_MAIN_WITH_CHILD(TestExamResubmitBloc)

#include "test_exam_resubmit_bloc.moc"
