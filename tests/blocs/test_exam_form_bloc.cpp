#include "blocs/exam_form/exam_form_bloc.h"
#include "data/database/exam_dao.h"
#include "data/models/json_records.h"
#include "platform/process_services.h"
#include "support/answer_records.h"
#include "support/bloc_states.h"
#include "support/child_process.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <memory>
#include <optional>

namespace {

using Answers = std::vector<ResponsesLogModel>;

// User 1's answers to exam 7: the first question answered, the second not.
Answers twoAnswers()
{
    return {answer(70, "Mitochondria"), answer(71, std::nullopt)};
}

void storeExam7()
{
    waitForTask(ExamDao::instance().insertExams(
        JsonRecords::parseList<ExamModel>(R"([{"id":7,"classlist_id":5,"term":"Midterm"}])")));
}

// The child: saves and submits exam 7's answers as the exam screen does,
// against a server that never answers, and waits to be killed.
int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ProcessServices services;
    auto *bloc = new ExamFormBloc(&app);
    // Both events are added without waiting in between. The parent expects both answers in the log
    // once the submission has reached the server, so the save has to be finished by then.
    bloc->add(SaveResponseEvent{twoAnswers(), 1});
    bloc->add(SubmitResponseEvent{twoAnswers()});
    return QCoreApplication::exec();
}

} // namespace

class TestExamFormBloc final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client, as start-up owns it
    std::optional<SchoolServerFixture> m_fixture;

    // Each row comes back as one string, its columns joined by "|" and SQL NULL written as NULL:
    // "1|NULL" is an exam taken but not yet sent.
    QStringList rowsOf(const std::string &sql)
    {
        QStringList rows;
        for (const std::string &row : m_fixture->database().rowsOf(sql))
            rows << qs(row);
        return rows;
    }

    // The student's attempt, "NULL|NULL" while there is none; the school's row never changes.
    QStringList examStatuses()
    {
        const QStringList school = rowsOf("SELECT exam_status_id, transmission_status_id FROM exams");
        if (!school.isEmpty() && school != QStringList{"NULL|NULL"})
            return {"the exams row was written"};
        return rowsOf("SELECT attempt.exam_status_id, attempt.transmission_status_id FROM exams LEFT JOIN "
                      "exam_attempts AS attempt ON attempt.exam_id = exams.id");
    }
    QStringList storedAnswers()
    {
        return rowsOf("SELECT user_id, classlist_id, exam_id, exam_item_id, permit_number, responses "
                      "FROM responses_log ORDER BY user_id, exam_item_id");
    }

private Q_SLOTS:
    void init()
    {
        m_fixture.emplace(smallSchool());
        storeExam7();
    }

    void cleanup()
    {
        m_fixture.reset();
        // Unset here rather than in the tests that set it, because a failing QCOMPARE returns from
        // its test at once and would leave the one-second limit to the next row.
        qunsetenv("VELTRA_SUBMISSION_TIMEOUT_SECONDS");
    }

    void outcomes_data()
    {
        // What the container is sent, the server's way of answering the
        // submission, whether exam 7 is stored and whether answers are given;
        // then the states, the exam's (status | transmission), the answers
        // in the log, and whether the server got a submission.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("examStored");
        QTest::addColumn<bool>("withAnswers");
        QTest::addColumn<QStringList>("expectedStates");
        QTest::addColumn<QStringList>("expectedStatuses");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<bool>("expectSubmission");

        const QString notTaken = QStringLiteral(
            "SubmittingFailed: Exception: Failed To Submit you answers. Please Check your internet Connection");
        const QStringList submit{"submit"};
        const QStringList save{"save"};
        const QStringList none;
        const QStringList untouched{"NULL|NULL"};
        const QStringList logged{"1|5|7|70|NULL|Mitochondria", "1|5|7|71|NULL|NULL"};

        QTest::newRow("submit, server 200")
            << submit << "200" << true << true << QStringList{"Submitting", "SubmittingSuccess"} << QStringList{"1|1"}
            << none << true;
        QTest::newRow("submit, server 500") << submit << "500" << true << true << QStringList{"Submitting", notTaken}
                                            << QStringList{"1|0"} << none << true;
        QTest::newRow("submit, server stalled past the limit")
            << submit << "stall" << true << true << QStringList{"Submitting", notTaken} << QStringList{"1|0"} << none
            << true;
        QTest::newRow("submit, no exams row")
            << submit << "200" << false << true
            << QStringList{"Submitting", "SubmittingFailed: Exception: Failed To Update Exam Status"} << none << none
            << false;
        // The school getting the answers matters more than the local status row.
        QTest::newRow("submit, store refuses writes, server 200")
            << QStringList{"submit", "read-only"} << "200" << true << true
            << QStringList{"Submitting", "SubmittingSuccess"} << untouched << none << true;
        QTest::newRow("submit, store refuses writes, server 500")
            << QStringList{"submit", "read-only"} << "500" << true << true << QStringList{"Submitting", notTaken}
            << untouched << none << true;
        QTest::newRow("submit, no answers")
            << submit << "200" << true << false << QStringList{"Submitting", "SubmittingFailed: Bad state: No element"}
            << untouched << none << false;
        QTest::newRow("save") << save << "200" << true << true << QStringList{"Saving", "SavingSuccess"}
                              << QStringList{"1|NULL"} << logged << false;
        // The exam's status is not consulted by a save.
        QTest::newRow("save, no exams row")
            << save << "200" << false << true << QStringList{"Saving", "SavingSuccess"} << none << logged << false;
        QTest::newRow("save, no answers")
            << save << "200" << true << false << QStringList{"Saving", "SavingFailed"} << untouched << none << false;
        // The exam counts as taken even when the log could not be written.
        QTest::newRow("save, log not writable")
            << QStringList{"save", "unwritable"} << "200" << true << true << QStringList{"Saving", "SavingFailed"}
            << QStringList{"1|NULL"} << none << false;
        // The submission shows at once, while the save still waits for the
        // disk; its statements follow the save's, whose outcome then stays unsaid.
        QTest::newRow("save then submit, as the screen does, server 500")
            << QStringList{"save", "submit"} << "500" << true << true << QStringList{"Saving", "Submitting", notTaken}
            << QStringList{"1|0"} << logged << true;
    }

    void outcomes()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, server);
        QFETCH(bool, examStored);
        QFETCH(bool, withAnswers);
        QFETCH(QStringList, expectedStates);
        QFETCH(QStringList, expectedStatuses);
        QFETCH(QStringList, expectedLog);
        QFETCH(bool, expectSubmission);

        const std::string path(SchoolServer::SubmissionPath);
        if (server == u"500")
            m_fixture->server().answerWith(path, 500, R"({"error":"oops"})");
        if (server == u"stall") {
            m_fixture->server().stall(path);
            qputenv("VELTRA_SUBMISSION_TIMEOUT_SECONDS", "1");
        }
        if (!examStored)
            m_fixture->database().execute("DELETE FROM exams");
        if (events.contains(u"unwritable"))
            m_fixture->database().execute("DROP TABLE responses_log");
        if (events.contains(u"read-only"))
            m_fixture->database().execute("PRAGMA query_only = 1");

        const Answers answers = withAnswers ? twoAnswers() : Answers{};
        std::vector<ExamFormEvent> toAdd;
        for (const QString &event : events) {
            if (event == u"save")
                toAdd.emplace_back(SaveResponseEvent{answers, 1});
            else if (event == u"submit")
                toAdd.emplace_back(SubmitResponseEvent{answers});
        }
        ExamFormBloc bloc;
        QCOMPARE(statesOf(bloc, toAdd), expectedStates);
        QCOMPARE(examStatuses(), expectedStatuses);
        if (!events.contains(u"unwritable"))
            QCOMPARE(storedAnswers(), expectedLog);
        QCOMPARE((m_fixture->server().requestsTo(SchoolServer::SubmissionPath) > 0), expectSubmission);
    }

    void savingAgainOverwritesThisUsersRowsOnly()
    {
        m_fixture->database().execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, "
                                      "responses) VALUES (2, 5, 7, 70, 'Ben''s answer')");
        ExamFormBloc bloc;
        QCOMPARE(statesOf(bloc, {SaveResponseEvent{twoAnswers(), 1}}), (QStringList{"Saving", "SavingSuccess"}));
        QCOMPARE(statesOf(bloc, {SaveResponseEvent{{answer(70, "Ribosome"), answer(71, "Golgi")}, 1}}),
                 (QStringList{"Saving", "SavingSuccess"}));
        QCOMPARE(storedAnswers(),
                 (QStringList{"1|5|7|70|NULL|Ribosome", "1|5|7|71|NULL|Golgi", "2|5|7|70|NULL|Ben's answer"}));
    }

    void serverReceivesTheAnswersAsCompactUtf8Json()
    {
        ExamFormBloc bloc;
        const Answers answers{answer(71, "Zellkern – Ωμέγα ✓ \"quoted\"\nnext line"), answer(70, std::nullopt)};
        QCOMPARE(statesOf(bloc, {SubmitResponseEvent{answers}}), (QStringList{"Submitting", "SubmittingSuccess"}));
        QByteArrayList bodies;
        for (const std::string &body : m_fixture->server().submissions())
            bodies << QByteArray::fromStdString(body);
        // By question, whatever the order on the screen: a resend of the same
        // answers makes the same bytes.
        const QByteArray expected =
            R"([{"user_id":1,"classlist_id":5,"exam_id":7,"exam_item_id":70,"permit_number":null,"responses":null},)"
            R"({"user_id":1,"classlist_id":5,"exam_id":7,"exam_item_id":71,"permit_number":null,)"
            "\"responses\":\"Zellkern \xe2\x80\x93 \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xe2\x9c\x93 "
            "\\\"quoted\\\"\\nnext line\"}]";
        QCOMPARE(bodies, QByteArrayList{expected});
    }

    // The screen goes while the server keeps the submission waiting: the
    // container emits nothing more, still records the outcome, and goes
    // once its handler has ended (run under the sanitizer build too).
    void containerLetGoWhileSubmittingGoesAfterIt()
    {
        m_fixture->server().stall(std::string(SchoolServer::SubmissionPath));
        qputenv("VELTRA_SUBMISSION_TIMEOUT_SECONDS", "1");
        auto screen = std::make_unique<QObject>();
        QPointer<ExamFormBloc> bloc = new ExamFormBloc(screen.get());
        StateLog states(*bloc);
        bloc->add(SubmitResponseEvent{twoAnswers()});
        QTRY_VERIFY_WITH_TIMEOUT((m_fixture->server().requestsTo(SchoolServer::SubmissionPath) > 0), 20000);
        screen.reset();
        QVERIFY(bloc); // its handler still waits for the server
        QTRY_VERIFY_WITH_TIMEOUT(!bloc, 20000);
        QCOMPARE(states.take(), QStringList{"Submitting"});
        QCOMPARE(examStatuses(), QStringList{"1|0"});
    }

    // A process that ends while its submission is under way leaves the exam
    // pending, with every answer saved before it in the log.
    void killedWhileSubmittingLeavesTheExamPending()
    {
        m_fixture->server().stall(std::string(SchoolServer::SubmissionPath));
        QProcess child;
        ChildProcess::prepare(child);
        ChildProcess::killOnce(child,
                               [this] { return m_fixture->server().requestsTo(SchoolServer::SubmissionPath) > 0; });
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(examStatuses(), QStringList{"1|0"});
        QCOMPARE(storedAnswers(), (QStringList{"1|5|7|70|NULL|Mitochondria", "1|5|7|71|NULL|NULL"}));
    }
};

VELTRA_TEST_MAIN_WITH_CHILD(TestExamFormBloc)

#include "test_exam_form_bloc.moc"
