// The background delivery's cost to the screens, measured in the app's own
// process; figures only, nothing passes or fails. 40 waiting exams of 50
// questions (2 KB answers) and one with a 1 MB answer, over an answers log of
// 200,000 rows, are delivered to the stand-in school server on loopback
// while a 1 ms timer measures how long the event loop went unanswered.
// Usage: delivery_bench

#include "blocs/delivery/answer_courier.h"
#include "data/database/class_list_dao.h"
#include "data/database/database_helper.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "platform/process_services.h"
#include "platform/sqlite/sqlite_database.h"
#include "school_server.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Stores exams and answers in a temporary database, starts a local server and waits for one round
// of the courier's delivery to it. Environment variables tie the parts together; main sets them
// before the services and the courier exist. The wait for the round and the 1 ms timer share one
// event loop, so work that holds that loop shows as a long gap between two ticks.
constexpr int Exams = 40;
constexpr int Questions = 50;
constexpr int LogRows = 200000;
constexpr int LargeExam = Exams + 1;

// Runs an event loop until the task has finished, then returns its result; the application object
// must exist by then.
template <typename T>
T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// Question ids are exam * 1000 + question: exam 3 owns 3000 to 3049, exam 41 only 41000. The SQL
// below repeats this with a literal 50 and 1000, which must change along with Questions and the
// scheme.
void storeWaitingExams()
{
    std::string exams = "[";
    std::string items = "[";
    for (int exam = 1; exam <= LargeExam; ++exam) {
        exams += (exam > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(exam)
                 + R"(,"classlist_id":5,"term":"Exam )" + std::to_string(exam) + R"("})";
        const int questions = exam == LargeExam ? 1 : Questions;
        for (int question = 0; question < questions; ++question) {
            items += (items.size() > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(exam * 1000 + question)
                     + R"(,"exam_id":)" + std::to_string(exam) + "}";
        }
    }
    await(ClassListDao::instance().insertClassList(
        JsonRecords::parseList<ClassListModel>(R"([{"id":5,"name":"Biology"}])")));
    await(ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(exams + "]")));
    await(ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(items + "]")));

    const int mine = Exams * Questions;
    await(DatabaseHelper::instance().run([&](SqliteDatabase &database) {
        database.execute("BEGIN");
        // Reads the exams table, so the exams have to be stored first.
        database.execute("INSERT INTO exam_attempts (exam_id, user_id, exam_status_id, transmission_status_id) "
                         "SELECT id, 1, 1, 0 FROM exams");
        // Adds 197,999 rows, the total less the 2,000 and the one added below. Class 6 and exam
        // ids 100 to 499 keep them apart from the stored exams.
        database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                         + std::to_string(LogRows - mine - 1)
                         + ") INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                           "SELECT 1, 6, 100 + i % 400, i, 'an answer of another class ' || i FROM n");
        // Integer division maps rows to exams: i = 123 gives exam 1 + 2 = 3 and question 3000 + 23
        // = 3023.
        database.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                         + std::to_string(mine - 1)
                         + ") INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                           "SELECT 1, 5, 1 + i / 50, (1 + i / 50) * 1000 + i % 50, printf('%.2048c', 'x') FROM n");
        database.execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                         "VALUES (1, 5, ?, ?, ?)",
                         {std::int64_t(LargeExam), std::int64_t(LargeExam * 1000), std::string(1 << 20, 'y')});
        database.execute("COMMIT");
    }));
}

// Of 5 values, 0.5 picks index 2 and 0.99 index 4; the cap keeps a fraction of 1 on the last
// value. Sorts its own copy and needs at least one value.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dataDir;
    qputenv("VELTRA_DATA_DIR", dataDir.path().toUtf8());
    SchoolServer server({}, std::string(SchoolServer::DefaultApiKey));
    server.start();
    qputenv("VELTRA_SERVER_BASE_URL", QByteArray::fromStdString(server.baseUrl()));
    qputenv("VELTRA_API_KEY", QByteArray(SchoolServer::DefaultApiKey.data()));
    qputenv("VELTRA_CONNECTIVITY_PROBE_URL", QByteArray::fromStdString(server.baseUrl() + "/probe"));
    QCoreApplication app(argc, argv);
    ProcessServices services;
    storeWaitingExams();

    AnswerCourier courier;
    std::vector<double> gapsMs;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Includes the timer's own interval: a free loop gives about 1 ms, not 0.
        gapsMs.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    QEventLoop loop;
    // quit() does nothing to a loop not yet running, so the round must end within exec(), not
    // during start().
    QObject::connect(&courier, &AnswerCourier::roundFinished, &loop, &QEventLoop::quit);
    QElapsedTimer round;
    round.start();
    // Started before the courier, so time spent inside its start() counts in the first gap.
    sinceTick.start();
    ticker.start();
    courier.start();
    loop.exec();
    const double roundMs = double(round.nsecsElapsed()) / 1e6;
    ticker.stop();

    const auto over16 = std::count_if(gapsMs.begin(), gapsMs.end(), [](double gap) { return gap > 16; });
    std::printf("%d exams of %d questions with 2 KB answers and one 1 MB answer, %d rows in the answers log\n", Exams,
                Questions, LogRows);
    std::printf("round: %.0f ms for %zu submissions taken by the server\n", roundMs, server.submissions().size());
    std::printf("event loop unanswered (1 ms timer): median %.2f ms, p99 %.2f ms, max %.2f ms, %ld waits over 16 ms\n",
                percentile(gapsMs, 0.5), percentile(gapsMs, 0.99), *std::max_element(gapsMs.begin(), gapsMs.end()),
                static_cast<long>(over16));
    return 0;
}
