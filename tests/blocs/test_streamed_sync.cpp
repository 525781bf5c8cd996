#include "blocs/api/api_bloc.h"
#include "data/database/database_helper.h"
#include "data/repositories/user_repository.h"
#include "platform/http/http_client.h"
#include "platform/process_services.h"
#include "platform/sqlite/sqlite_database.h"
#include "support/console_capture.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string Users = "//apis/api_users/get_all";

// count users from firstId, their texts full of what a reader that splits
// the body could trip on: escapes, multi-byte characters, brackets and commas.
std::string usersBody(int count, int firstId = 1)
{
    std::string json = "[";
    for (int id = firstId; id < firstId + count; ++id) {
        const std::string n = std::to_string(id);
        json += (id > firstId ? ",\n " : "");
        json += "{\"id\":" + n + ",\"username\":\"user\\\"" + n
                + "\\\\\",\"email_address\":\"Zo\xc3\xab \xf0\x9f\x98\x80 ],{\"," + "\"password\":\"\\u00e9\\/" + n
                + "\",\"is_active\":" + std::to_string(id % 2) + "}";
    }
    return json + "]";
}

std::vector<std::string> storedUsers(SchoolServerFixture &fixture)
{
    return fixture.database().rowsOf("SELECT id, username, email_address, password, is_active FROM users ORDER BY id");
}

// Stores body, served whole, in place of the users stored; yields what the table then holds.
std::vector<std::string> storeWholeBody(SchoolServerFixture &fixture, const std::string &body)
{
    fixture.database().execute("DELETE FROM users");
    fixture.server().answerWith(Users, 200, body);
    waitForTask(UserRepository().fetchAndStoreUsersLocally());
    fixture.server().clearOverrides();
    return storedUsers(fixture);
}

// Bodies that fail, and how: out of the test class, where moc misreads some of these texts.
void addFailingBodies()
{
    const std::string many = usersBody(4000, 10);
    QTest::newRow("cut short mid-record")
        << QByteArray::fromStdString(many.substr(0, many.size() - 20)) << "FormatException: Invalid JSON";
    QTest::newRow("cut short, small")
        << QByteArray(R"([{"id":10},{"id":11,"username":"a)") << "FormatException: Invalid JSON";
    QTest::newRow("invalid UTF-8 near the end")
        << QByteArray::fromStdString(many.substr(0, many.size() - 10) + "\xff\"}]")
        << "HttpException: The response body is not valid UTF-8";
    QTest::newRow("ends inside a character")
        << QByteArray::fromStdString(many + "\xe2\x82") << "HttpException: The response body is not valid UTF-8";
    QTest::newRow("text after the array") << QByteArray::fromStdString(many + " x") << "FormatException: Invalid JSON";
    QTest::newRow("an element not JSON late")
        << QByteArray::fromStdString(many.substr(0, many.size() - 1) + R"(,{"id":tru}])")
        << "FormatException: Invalid JSON";
}

// Holds the database thread in a job until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool isOpen = false;

    void wait()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return isOpen; });
    }
    void open()
    {
        {
            std::lock_guard lock(mutex);
            isOpen = true;
        }
        opened.notify_all();
    }
};

} // namespace

class TestStreamedSync final : public QObject {
    Q_OBJECT

    ProcessServices m_services;
    // One server and database for every case: a server stopped waits a
    // second for its idle connection.
    std::unique_ptr<SchoolServerFixture> m_fixture;

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SchoolServerFixture>(std::map<std::string, std::string>{});
        m_fixture->database().execute("CREATE TABLE notes (text TEXT)");
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void init()
    {
        m_fixture->server().clearOverrides();
        m_fixture->database().execute("DELETE FROM users");
        m_fixture->database().execute("DELETE FROM notes");
    }

    void cleanup() { qunsetenv("VELTRA_MAX_RESPONSE_BODY_MIB"); }

    // A body that comes in small pieces, records split anywhere (inside
    // strings, escapes and characters), stores what the whole body stores;
    // one long enough is written in several batches while it comes.
    void storesWhatTheWholeBodyStores_data()
    {
        QTest::addColumn<int>("users");
        QTest::addColumn<int>("pieceBytes");
        QTest::addColumn<int>("intervalMs");

        QTest::newRow("pieces of 1 byte") << 3 << 1 << 1;
        QTest::newRow("pieces of 3 bytes") << 6 << 3 << 1;
        QTest::newRow("pieces of 7 bytes") << 12 << 7 << 1;
        QTest::newRow("several batches") << 4000 << 4096 << 0;
    }

    void storesWhatTheWholeBodyStores()
    {
        QFETCH(int, users);
        QFETCH(int, pieceBytes);
        QFETCH(int, intervalMs);
        const std::string body = usersBody(users);
        SchoolServerFixture &fixture = *m_fixture;
        const std::vector<std::string> expected = storeWholeBody(fixture, body);
        QCOMPARE(expected.size(), std::size_t(users));

        fixture.database().execute("DELETE FROM users");
        fixture.server().trickle(Users, body, std::size_t(pieceBytes), std::chrono::milliseconds(intervalMs));
        StoreCount count;
        waitForTask(UserRepository().fetchAndStoreUsersLocally([&count](const StoreCount &stored) { count = stored; }));
        QCOMPARE(storedUsers(fixture), expected);
        QCOMPARE(count.received, std::size_t(users));
        QCOMPARE(count.stored, std::size_t(users));
    }

    // A body that fails anywhere, also after batches of it were written,
    // leaves the table as it was.
    void leavesTheTableAsItWas_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cause");

        addFailingBodies();
    }

    void leavesTheTableAsItWas()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, cause);
        SchoolServerFixture &fixture = *m_fixture;
        const std::vector<std::string> before = storeWholeBody(fixture, usersBody(3));

        fixture.server().trickle(Users, body.toStdString(), 4096, 0ms);
        const QString raised = raisedTextOf(UserRepository().fetchAndStoreUsersLocally());
        QVERIFY2(raised.startsWith("Exception: Failed to fetch users: " + cause), qPrintable(raised));
        QCOMPARE(storedUsers(fixture), before);
    }

    // One unreadable record, in the body's last piece, costs that record
    // alone and is named on the console.
    void skipsAnUnreadableLastRecord()
    {
        const std::string body = R"([{"id":1,"username":"ana"},{"id":2,"username":"ben"},)"
                                 R"({"id":3,"username":"cy","password":12345}])";
        SchoolServerFixture &fixture = *m_fixture;
        fixture.server().trickle(Users, body, 5, 1ms);
        ConsoleCapture console;
        ApiBloc bloc;
        QSignalSpy changes(&bloc, &BlocNotifier::stateChanged);
        bloc.add(SyncApiToLocalEvent{});
        QTRY_VERIFY_WITH_TIMEOUT(ApiBloc::hasEnded(bloc.state()), 20000);
        QCOMPARE(qs(ApiBloc::textOf(bloc.state())), QStringLiteral("Synced"));
        QVERIFY2(console.lines().contains(R"(users: record 3 not stored: "password" must be a text, got a number)"),
                 qPrintable(console.lines().join(u'\n')));
        QCOMPARE(fixture.database().rowsOf("SELECT id, username FROM users ORDER BY id"),
                 (std::vector<std::string>{"1|ana", "2|ben"}));
    }

    // A database thread that stops while a table comes holds the body back,
    // with only a few batches waiting for it, and the table lands whole once
    // it goes on.
    void aStuckDatabaseHoldsTheBodyBack()
    {
        SchoolServerFixture &fixture = *m_fixture;
        const std::string body = usersBody(20000, 10);
        const std::vector<std::string> expected = storeWholeBody(fixture, body);
        fixture.database().execute("DELETE FROM users");
        fixture.server().answerWith(Users, 200, body);

        UserRepository repository;
        // Its first statement (the list's validators) is issued now, before the job that holds the thread.
        QCoro::Task<StoreCount> sync = repository.fetchAndStoreUsersLocally();
        auto gate = std::make_shared<Gate>();
        QCoro::Task<> held = DatabaseHelper::instance().run([gate](SqliteDatabase &) { gate->wait(); });
        QTRY_COMPARE_WITH_TIMEOUT(HttpClient::instance().pausedTransfers(), 1, 20000);
        gate->open();
        QCOMPARE(waitForTask(std::move(sync)).stored, std::size_t(20000));
        waitForTask(std::move(held));
        QCOMPARE(storedUsers(fixture), expected);
        QCOMPARE(HttpClient::instance().pausedTransfers(), 0);
    }

    // A body past the limit fails the fetch as it passes it, and the table keeps what it had.
    void failsAtTheLimitWithTheTableAsItWas()
    {
        qputenv("VELTRA_MAX_RESPONSE_BODY_MIB", "1");
        SchoolServerFixture &fixture = *m_fixture;
        const std::vector<std::string> before = storeWholeBody(fixture, usersBody(3));

        fixture.server().endlessBody(Users);
        QCOMPARE(raisedTextOf(UserRepository().fetchAndStoreUsersLocally()),
                 QStringLiteral(
                     "Exception: Failed to fetch users: HttpException: The response body is larger than 1 MiB "
                     "(the limit maxResponseBodyMiB)"));
        QCOMPARE(storedUsers(fixture), before);
    }

    // While a table is being written, other statements wait for it rather
    // than land inside its transaction: a write made meanwhile stays when the
    // table's body then fails, and a read made meanwhile sees the table whole.
    void othersWaitForTheTableAndKeepTheirWrites()
    {
        SchoolServerFixture &fixture = *m_fixture;
        const std::vector<std::string> before = storeWholeBody(fixture, usersBody(3));

        const std::string many = usersBody(6000, 10);
        fixture.server().trickle(Users, many.substr(0, many.size() - 20), 8192, 2ms);
        UserRepository repository;
        QCoro::Task<StoreCount> sync = repository.fetchAndStoreUsersLocally();
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseHelper::instance().isExclusiveWriteOpen(), 20000);
        QCoro::Task<> note = DatabaseHelper::instance().run(
            [](SqliteDatabase &database) { database.execute("INSERT INTO notes VALUES ('kept')"); });
        QCoro::Task<std::int64_t> read = DatabaseHelper::instance().run([](SqliteDatabase &database) {
            return std::get<std::int64_t>(database.rawQuery("SELECT count(*) FROM users").front().values().front());
        });

        QVERIFY(raisedTextOf(std::move(sync)).startsWith(u"Exception: Failed to fetch users: FormatException"));
        waitForTask(std::move(note));
        QCOMPARE(waitForTask(std::move(read)), std::int64_t(3));
        QCOMPARE(fixture.database().rowsOf("SELECT text FROM notes"), std::vector<std::string>{"kept"});
        QCOMPARE(storedUsers(fixture), before);
    }
};

QTEST_GUILESS_MAIN(TestStreamedSync)
#include "test_streamed_sync.moc"
