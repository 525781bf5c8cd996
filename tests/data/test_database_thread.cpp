#include "blocs/exam_form/answer_autosave.h"
#include "data/database/database_helper.h"
#include "data/database/responses_log_dao.h"
#include "support/answer_records.h"
#include "support/test_database.h"
#include "support/test_helpers.h"

#include "slow_disk.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Long enough for any machine; a held sync that never comes fails the test.
constexpr auto Patience = 20s;

QCoro::Task<> noted(QCoro::Task<> task, std::shared_ptr<std::vector<std::string>> log, std::string name)
{
    try {
        co_await task;
        log->push_back(name);
    } catch (const std::exception &) {
        log->push_back(name + " failed");
    }
}

QCoro::Task<> notedRead(std::shared_ptr<std::vector<std::string>> log, std::string name)
{
    auto statements = DatabaseHelper::instance().run([](SqliteDatabase &database) {
        return database.rawQuery("SELECT responses FROM responses_log ORDER BY exam_item_id");
    });
    const std::vector<SqlRow> rows = co_await statements;
    std::string seen;
    for (const SqlRow &row : rows)
        seen += (seen.empty() ? "" : ",") + std::get<std::string>(row.values().front());
    log->push_back(name + ": " + (seen.empty() ? "nothing" : seen));
}

// A save, then what its caller writes next once it has landed.
QCoro::Task<> saveThenWriteMore(std::shared_ptr<std::vector<std::string>> log)
{
    const std::vector<ResponsesLogModel> first{answer(1, std::string("first"))};
    co_await ResponsesLogDao::instance().insertResponses(first, 1);
    log->push_back(std::string("saved"));
    const std::vector<ResponsesLogModel> second{answer(2, std::string("second"))};
    co_await ResponsesLogDao::instance().insertResponses(second, 1);
    log->push_back(std::string("marked"));
}

} // namespace

// The statements of the read-write connection run on the database thread, in
// the order issued, while the window's thread goes on; the slow disk's gate
// holds a commit in its sync for as long as a test needs, with no sleeping.
class TestDatabaseThread final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SlowDisk::install(); }

    void cleanup() { SlowDisk::releaseSyncs(); }

    // Writes and reads issued together land in the order issued, and their
    // continuations run in that order too, whatever waits for the disk.
    void statementsLandInTheOrderIssued_data()
    {
        QTest::addColumn<QStringList>("issued");
        QTest::addColumn<QStringList>("outcome");
        QTest::newRow("read, write, read")
            << QStringList{"read", "write a", "read"} << QStringList{"read 1: nothing", "write a", "read 3: a"};
        QTest::newRow("write, write, read")
            << QStringList{"write a", "write b", "read"} << QStringList{"write a", "write b", "read 3: a,b"};
        QTest::newRow("write, read, write, read") << QStringList{"write a", "read", "write b", "read"}
                                                  << QStringList{"write a", "read 2: a", "write b", "read 4: a,b"};
    }

    void statementsLandInTheOrderIssued()
    {
        QFETCH(QStringList, issued);
        QFETCH(QStringList, outcome);
        TestDatabase database;
        database.execute("SELECT 1"); // open before the gate closes
        auto log = std::make_shared<std::vector<std::string>>();
        SlowDisk::holdSyncs();
        std::vector<QCoro::Task<>> tasks;
        std::int64_t item = 1;
        for (int i = 0; i < issued.size(); ++i) {
            const std::string what = issued[i].toStdString();
            if (what == "read") {
                tasks.push_back(notedRead(log, "read " + std::to_string(i + 1)));
            } else {
                const std::string text = what.substr(std::string("write ").size());
                tasks.push_back(
                    noted(ResponsesLogDao::instance().insertResponses({answer(item++, text)}, 1), log, what));
            }
        }
        // Nothing has come back while the first commit is stuck in its sync.
        if (issued.first() != u"read")
            QVERIFY(SlowDisk::waitForHeldSync(Patience));
        bool turned = false;
        QTimer::singleShot(0, this, [&turned] { turned = true; });
        QTRY_VERIFY(turned); // a turn of the event loop: a reply due would have run
        if (issued.first() != u"read")
            QVERIFY(log->empty());
        SlowDisk::releaseSyncs();
        QTRY_COMPARE_WITH_TIMEOUT(log->size(), std::size_t(issued.size()), 20000);
        QStringList landed;
        for (const std::string &line : *log)
            landed << QString::fromStdString(line);
        QCOMPARE(landed, outcome);
    }

    // While a commit waits for the disk, the window's thread goes on: its
    // timers fire and it paints.
    void theWindowGoesOnWhileACommitIsStuck()
    {
        TestDatabase database;
        database.execute("SELECT 1");
        SlowDisk::holdSyncs();
        auto log = std::make_shared<std::vector<std::string>>();
        noted(ResponsesLogDao::instance().insertResponses({answer(1, "stuck")}, 1), log, "written");
        QVERIFY(SlowDisk::waitForHeldSync(Patience));
        bool fired = false;
        QTimer::singleShot(0, this, [&fired] { fired = true; });
        QTRY_VERIFY(fired);
        QVERIFY(log->empty()); // the commit is still in its sync
        SlowDisk::releaseSyncs();
        QTRY_COMPARE(log->size(), std::size_t(1));
        QCOMPARE(log->front(), std::string("written"));
    }

    // A screen goes while its autosave's commit is stuck: the write still
    // lands, and its end touches nothing of the autosave (sanitizer build).
    void anOwnerGoneWhileItsSaveIsStuck()
    {
        TestDatabase database;
        database.execute("SELECT 1");
        auto *owner = new QObject;
        auto *autosave = new AnswerAutosave(1, owner);
        auto response = std::make_unique<ResponsesLogModel>(answer(1, "typed before closing"));
        autosave->noteChanged(response.get());
        SlowDisk::holdSyncs();
        autosave->saveNow();
        QVERIFY(SlowDisk::waitForHeldSync(Patience));
        delete owner;
        response.reset();
        SlowDisk::releaseSyncs();
        // Issued after the stuck write: it reads what that one wrote.
        QCOMPARE(database.rowsOf("SELECT responses FROM responses_log"),
                 std::vector<std::string>{"typed before closing"});
    }

    // Shutting down while a write is stuck waits for it, runs its reply and
    // any statement that reply issues, and only then stops the thread.
    void closingWaitsForTheStuckWriteAndWhatFollows()
    {
        TestDatabase database;
        database.execute("SELECT 1");
        auto log = std::make_shared<std::vector<std::string>>();
        SlowDisk::holdSyncs();
        auto running = saveThenWriteMore(log);
        QVERIFY(SlowDisk::waitForHeldSync(Patience));
        // The disk gives in from another thread while this one waits in the close.
        std::thread disk([] { SlowDisk::releaseSyncs(); });
        DatabaseHelper::instance().closeDatabase();
        disk.join();
        QCOMPARE(*log, (std::vector<std::string>{"saved", "marked"}));
        auto reader = SqliteDatabase::openReadOnly(database.path());
        QCOMPARE(reader->rawQuery("SELECT COUNT(*) FROM responses_log").front().values().front(),
                 SqlValue(std::int64_t(2)));
    }
};

QTEST_MAIN(TestDatabaseThread)
#include "test_database_thread.moc"
