#include "data/repositories/user_repository.h"
#include "platform/process_services.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QTest>

#include <memory>

// The users step of the sync: which stored accounts a users list removes.
class TestUserRepository final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client, as start-up owns it
    std::unique_ptr<SchoolServerFixture> m_school;

private Q_SLOTS:
    void initTestCase() { m_school = std::make_unique<SchoolServerFixture>(smallSchool()); }
    void cleanupTestCase() { m_school.reset(); }

    // A users list that did not arrive whole, or could not be stored, removes nobody.
    void failedUsersStepRemovesNobody_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"down"})");
        QTest::newRow("body not a list") << 200 << QByteArray(R"({"id":1})");
    }

    void failedUsersStepRemovesNobody()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        SchoolServer &server = m_school->server();
        server.answerWith(SchoolServer::endpointOf("users"), status, body.toStdString());
        TestDatabase &local = m_school->database();
        local.execute("INSERT INTO users (id, username, password) VALUES (30, 'kept', 'x')");

        const QString raised = raisedTextOf(UserRepository().fetchAndStoreUsersLocally());
        server.clearOverrides();
        const auto kept = local.rowsOf("SELECT username FROM users WHERE id = 30");
        local.execute("DELETE FROM users WHERE id = 30");
        QVERIFY2(raised.startsWith(QStringLiteral("Exception: Failed to fetch users: ")), qPrintable(raised));
        QCOMPARE(kept, std::vector<std::string>{"kept"});
    }

    void usersListsThatRemoveNobody_data()
    {
        QTest::addColumn<QString>("users");
        // A record whose id cannot be read is left out, and since nobody can
        // be told apart from it, nobody is removed.
        QTest::newRow("an id that cannot be read") << R"([{"id":"one","username":"x"},{"id":1}])";
        // An empty users list is taken for a fault of the server's: removing
        // every account would lock the whole school out offline.
        QTest::newRow("an empty list") << "[]";
    }

    void usersListsThatRemoveNobody()
    {
        QFETCH(QString, users);
        SchoolServer &server = m_school->server();
        server.answerWith(SchoolServer::endpointOf("users"), 200, users.toStdString());
        TestDatabase &local = m_school->database();
        local.execute("INSERT INTO users (id, username, password) VALUES (30, 'kept', 'x')");

        const QString raised = raisedTextOf(UserRepository().fetchAndStoreUsersLocally());
        server.clearOverrides();
        const auto kept = local.rowsOf("SELECT username FROM users WHERE id = 30");
        local.execute("DELETE FROM users WHERE id = 30");
        QCOMPARE(raised, QString());
        QCOMPARE(kept, std::vector<std::string>{"kept"});
    }
};

QTEST_GUILESS_MAIN(TestUserRepository)
#include "test_user_repository.moc"
