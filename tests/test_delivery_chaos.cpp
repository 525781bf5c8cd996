/*
 * Runs five copies of the app as separate processes against one school server that goes down,
 * misbehaves and recovers, and checks that the answers to every exam arrive. Each client gets a
 * database of its own, seeded from this process, and is then started on that directory. The test
 * follows progress through the server's request counts and read-only looks into the clients'
 * files. At the end it matches the receipt hash each client stored to a body the server took.
 */
#include "data/database/class_list_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "platform/sqlite/sqlite_database.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>
#include <set>

using namespace std::chrono_literals;

namespace {

constexpr int Clients = 5;
// Only the size of this list is read below; the ids themselves are repeated in School and in
// seed(), so all three have to change together.
const std::vector<std::int64_t> Exams{7, 8};
const std::string Submission(SchoolServer::SubmissionPath);

// The same JSON feeds the server fixture and seed(), so the ids a client holds are the ones the
// server knows. Adjacent raw strings join into one array.
const std::map<std::string, std::string> School{
    {"class_list", R"([{"id":5,"name":"Biology"}])"},
    {"exams", R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-01-01T08:00:00",)"
              R"("end_date_time":"2026-01-01T09:00:00"},{"id":8,"classlist_id":5,"term":"Final",)"
              R"("start_date_time":"2026-01-02T08:00:00","end_date_time":"2026-01-02T09:00:00"}])"},
    {"exam_items", R"([{"id":70,"exam_id":7},{"id":71,"exam_id":7},{"id":80,"exam_id":8}])"},
};

// The answer client c gave to item i.
std::string answerOf(int client, int item)
{
    // The text is spliced into a quoted SQL literal in seed(), so it must not contain an
    // apostrophe.
    return "client " + std::to_string(client) + " answers " + std::to_string(item) + " ✓";
}

// One client computer: its data directory, with both exams taken and waiting.
struct Client {
    // Declared before process, so destroyed after it: QProcess ends a child that is still running
    // before the temporary directory goes, also when a failed check leaves the test early.
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<QProcess> process;
    int index = 0;

    // Writes through the DAO singletons, which use whichever TestDatabase was made last. It must
    // therefore run before the next client's database is made.
    void seed()
    {
        waitForTask(
            ClassListDao::instance().insertClassList(JsonRecords::parseList<ClassListModel>(School.at("class_list"))));
        waitForTask(ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(School.at("exams"))));
        waitForTask(
            ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(School.at("exam_items"))));
        const std::string user = std::to_string(index + 1);
        // Transmission status 0 is the waiting state; allSubmitted() looks for 1. Client 0 writes
        // as user 1, client 4 as user 5.
        database->execute("INSERT INTO exam_attempts (exam_id, user_id, exam_status_id, transmission_status_id) "
                          "VALUES (7, "
                          + user + ", 1, 0), (8, " + user + ", 1, 0)");
        for (const auto &[exam, item] : std::vector<std::pair<int, int>>{{7, 70}, {7, 71}, {8, 80}}) {
            database->execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                              "VALUES ("
                              + user + ", 5, " + std::to_string(exam) + ", " + std::to_string(item) + ", '"
                              + answerOf(index, item) + "')");
        }
    }

    void start()
    {
        process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Set for each client, over anything inherited, so that the five processes open five
        // different files.
        environment.insert(QStringLiteral("VELTRA_DATA_DIR"), database->directory());
        // Quick rounds and short limits, so that the chaos plays out in seconds.
        environment.insert(QStringLiteral("VELTRA_DELIVERY_RETRY_SECONDS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("VELTRA_DELIVERY_RETRY_MAX_SECONDS"), QStringLiteral("2"));
        environment.insert(QStringLiteral("VELTRA_SUBMISSION_TIMEOUT_SECONDS"), QStringLiteral("2"));
        process->setProcessEnvironment(environment);
        process->setProgram(QStringLiteral(VELTRA_BINARY));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Returns without waiting for the app to come up, so a loop over the clients has them
        // starting side by side.
        process->start();
    }

    void kill()
    {
        // On Unix this is SIGKILL: the app gets no chance to finish a request or tidy its file.
        // Waiting for the end makes sure the old process is gone before the same database is
        // opened by a new one.
        process->kill();
        process->waitForFinished();
    }

    // exam id -> (transmission status, receipt hash or "")
    std::map<std::int64_t, std::pair<std::int64_t, std::string>> stored() const
    {
        std::map<std::int64_t, std::pair<std::int64_t, std::string>> rows;
        // Opens the file by path instead of through DatabaseHelper, whose connection belongs to
        // one database at a time, and read-only because the client may be running.
        const auto file = SqliteDatabase::openReadOnly(database->path());
        for (const SqlRow &row : file->rawQuery("SELECT exam_id AS id, transmission_status_id FROM exam_attempts")) {
            const auto *id = std::get_if<std::int64_t>(row.value("id"));
            const auto *status = std::get_if<std::int64_t>(row.value("transmission_status_id"));
            rows[id ? *id : 0] = {status ? *status : 0, std::string()};
        }
        // The receipts table may not exist yet, and selecting from it then would raise an error;
        // without it every hash stays empty.
        if (!file->rawQuery("SELECT 1 FROM sqlite_master WHERE name = 'answer_receipts'").empty()) {
            for (const SqlRow &row : file->rawQuery("SELECT exam_id, body_sha256 FROM answer_receipts")) {
                const auto *id = std::get_if<std::int64_t>(row.value("exam_id"));
                const auto *hash = std::get_if<std::string>(row.value("body_sha256"));
                if (id && hash)
                    rows[*id].second = *hash;
            }
        }
        return rows;
    }

    bool allSubmitted() const
    {
        for (const auto &[exam, row] : stored()) {
            if (row.first != 1)
                return false;
        }
        return true;
    }
};

} // namespace

class TestDeliveryChaos final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyAnswerArrivesOnceTheServerRecovers()
    {
        SchoolServerFixture fixture(School);
        SchoolServer &server = fixture.server();
        // Kept because the clients start while the server is down: it has to come back on the port
        // it had before.
        const int port = server.port();
        std::vector<Client> clients(Clients);
        for (int i = 0; i < Clients; ++i) {
            clients[i].index = i;
            clients[i].database = std::make_unique<TestDatabase>();
            clients[i].seed();
        }

        // A client killed after the server took its body and before the 200.
        server.takeWithoutAnswer(Submission, /*holdFirst=*/true);
        clients[0].start();
        QTRY_VERIFY_WITH_TIMEOUT(!server.submissions().empty(), 30000);
        clients[0].kill();
        server.stop();
        // Read once the client is dead and the server stopped, so the figure can no longer grow.
        const std::size_t takenBeforeTheKill = server.submissions().size();

        // All five start while the server is down; it comes back refusing,
        // stalling, dropping and taking at random.
        server.clearOverrides();
        for (Client &client : clients)
            client.start();
        // Set before the server listens again, so no submission slips through to a well-behaved
        // server first.
        server.chaos(Submission, 20261216, 3000ms);
        server.start(port);
        // Fifteen requests for ten exams: more than one per exam, so some sends must have been
        // repeated before the server recovers.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestsTo(Submission) >= 3 * Clients, 60000);

        // The server recovers: every exam arrives within a bounded time.
        server.clearOverrides();
        QTRY_VERIFY_WITH_TIMEOUT(std::ranges::all_of(clients, &Client::allSubmitted), 60000);
        // With no client left to send, the hashes and bodies copied next belong to the same final
        // state.
        for (Client &client : clients)
            client.kill();

        const std::vector<std::string> hashes = server.submissionHashes();
        const std::vector<std::string> bodies = server.submissions();
        const std::set<std::string> taken(hashes.begin(), hashes.end());
        for (const Client &client : clients) {
            for (const auto &[exam, row] : client.stored()) {
                // Submitted only with a receipt of a body the server took...
                QVERIFY2(taken.contains(row.second),
                         qPrintable(QStringLiteral("client %1 exam %2").arg(client.index).arg(exam)));
                // ...and that body holds the client's final answers.
                const auto found = std::ranges::find(hashes, row.second) - hashes.begin();
                // The two lists run in parallel, so the hash's position picks its body. The check
                // above returns from the test on an unknown hash, so the index is within range
                // here.
                const auto answers = nlohmann::json::parse(bodies[found]);
                for (const auto &answer : answers) {
                    QCOMPARE(answer["exam_id"].get<std::int64_t>(), exam);
                    QCOMPARE(answer["user_id"].get<int>(), client.index + 1);
                    QCOMPARE(answer["responses"].get<std::string>(),
                             answerOf(client.index, answer["exam_item_id"].get<int>()));
                }
            }
        }

        std::size_t duplicates = 0;
        std::set<std::string> seen;
        for (const std::string &hash : hashes)
            duplicates += seen.insert(hash).second ? 0 : 1;
        const int exams = Clients * int(Exams.size());
        const int sent = server.requestsTo(Submission);
        qInfo("delivery under chaos: %d submissions sent to the server, %d beyond the %d exams (retries), "
              "%zu bodies taken, %zu of them duplicates (the kill case left %zu taken before the client died)",
              sent, sent - exams, exams, hashes.size(), duplicates, takenBeforeTheKill);
        // The body the killed client had sent arrives again: the one duplicate
        // no client can avoid.
        QVERIFY(duplicates >= 1);
        // Exactly ten different bodies, five clients times two exams. A retry has to send the same
        // bytes again: one changed body would make eleven, and a missing exam nine.
        QCOMPARE(seen.size(), std::size_t(Clients * Exams.size()));
    }
};

// No GUI application is needed here, as the windows live in the client processes, which run on the
// offscreen platform.
QTEST_GUILESS_MAIN(TestDeliveryChaos)
#include "test_delivery_chaos.moc"
