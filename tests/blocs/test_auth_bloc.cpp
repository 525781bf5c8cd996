#include "blocs/auth/auth_bloc.h"
#include "data/database/database_helper.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/user_repository.h"
#include "platform/process_services.h"
#include "support/bcrypt_hashes.h"
#include "support/console_capture.h"
#include "support/describe_state.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const std::string Hash2b = bcryptHash("secret-pass", "$2b$");
const std::string Hash2y = bcryptHash("secret-pass", "$2y$");
const std::string Hash2a = bcryptHash("secret-pass", "$2a$");

std::string userJson(int id, const std::string &name, const std::string &hash, const std::string &extra = {})
{
    return R"({"id":)" + std::to_string(id) + R"(,"username":")" + name + R"(","password":")" + hash + R"(")" + extra
           + "}";
}

// The school as the server lists it now. Every user has a student, so that a
// refusal is the account's own doing. User 6 ("gone") was on an earlier list
// and is stored locally, but the school has since removed it.
std::map<std::string, std::string> school()
{
    auto tables = smallSchool();
    tables["users"] = "[" + userJson(1, "ana", Hash2b, R"(,"is_active":1)") + ","
                      + userJson(2, "ina", Hash2b, R"(,"is_active":0)") + ","
                      + userJson(3, "del", Hash2b, R"(,"deleted_at":"2026-01-05 10:00:00")") + ","
                      + userJson(4, "yve", Hash2y) + "," + userJson(5, "ada", Hash2a) + ","
                      + userJson(7, "solo", Hash2b) + "]";
    tables["students"] = R"([{"id":10,"user_id":1},{"id":12,"user_id":2},{"id":13,"user_id":3},)"
                         R"({"id":14,"user_id":4},{"id":15,"user_id":5},{"id":16,"user_id":6},)"
                         R"({"id":17,"user_id":7,"deleted_at":"2026-01-05 10:00:00"}])";
    return tables;
}

// Adds one event and yields the state it ends in.
AuthState signIn(AuthBloc &bloc, const LoginEvent &event)
{
    QSignalSpy changed(&bloc, &AuthBloc::stateChanged);
    bloc.add(event);
    if (changed.isEmpty() && !changed.wait(10000))
        return AuthInitialState{};
    return bloc.state();
}

} // namespace

class TestAuthBloc final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client, as start-up owns it
    std::unique_ptr<SchoolServerFixture> m_school;

private Q_SLOTS:
    void initTestCase()
    {
        m_school = std::make_unique<SchoolServerFixture>(school());
        TestDatabase &local = m_school->database();
        // Left from an earlier sync: a user the school has removed since.
        local.execute("INSERT INTO users (id, username, password) VALUES (6, 'gone', '" + Hash2b + "')");
        waitForTask(UserRepository().fetchAndStoreUsersLocally());
        waitForTask(StudentRepository().fetchAndStoreStudentsLocally());
        // Rows the server would never send, written straight into the local copy.
        local.execute("INSERT INTO users (id, username, password) VALUES (8, 'num', NULL)");
        local.execute("INSERT INTO users (id, username, password) VALUES (9, 'bad', '$2b$04$short')");
        local.execute("INSERT INTO users (id, username, password) VALUES (11, 'md5', '$1$salt$hash')");
        local.execute("INSERT INTO students (id, user_id) VALUES (18, 8), (19, 9), (20, 11)");
    }

    void cleanupTestCase() { m_school.reset(); }

    void signInOutcomes_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("databaseUnopenable");
        QTest::addColumn<QString>("expected");

        const QString invalid = QStringLiteral("Invalid credentials");
        QTest::newRow("$2b$ hash, active") << "ana"
                                           << "secret-pass" << false << "signed in as ana, student 10";
        QTest::newRow("$2y$ hash") << "yve"
                                   << "secret-pass" << false << "signed in as yve, student 14";
        QTest::newRow("$2a$ hash") << "ada"
                                   << "secret-pass" << false << "signed in as ada, student 15";
        QTest::newRow("unknown name") << "zed"
                                      << "secret-pass" << false << invalid;
        QTest::newRow("wrong password") << "ana"
                                        << "secret-pasS" << false << invalid;
        QTest::newRow("empty password") << "ana"
                                        << "" << false << invalid;
        QTest::newRow("name differs in letter case") << "Ana"
                                                     << "secret-pass" << false << invalid;
        QTest::newRow("name with a trailing space") << "ana "
                                                    << "secret-pass" << false << invalid;
        QTest::newRow("deactivated account") << "ina"
                                             << "secret-pass" << false << invalid;
        QTest::newRow("soft-deleted account") << "del"
                                              << "secret-pass" << false << invalid;
        QTest::newRow("removed from the server's list") << "gone"
                                                        << "secret-pass" << false << invalid;
        QTest::newRow("every student deleted")
            << "solo"
            << "secret-pass" << false
            << "Login failed: Exception: No Student found for user_id 7: Bad state: No element";
        QTest::newRow("password column NULL")
            << "num"
            << "secret-pass" << false << "Login failed: Exception: TypeError: the stored password is not text";
        QTest::newRow("bcrypt hash cut short")
            << "bad"
            << "secret-pass" << false << "Login failed: Exception: Invalid argument(s): the bcrypt hash cannot be read";
        QTest::newRow("not a bcrypt hash")
            << "md5"
            << "secret-pass" << false << "Login failed: Exception: Invalid argument(s): not a bcrypt hash";
        // The connection's failure, passed up without our own wrapping.
        QTest::newRow("database cannot be opened") << "ana"
                                                   << "secret-pass" << true << "Login failed: DatabaseException(";
    }

    void signInOutcomes()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, databaseUnopenable);
        QFETCH(QString, expected);

        // A data directory whose veltra.db is a directory cannot be opened.
        QTemporaryDir broken;
        const QByteArray dataDir = qgetenv("VELTRA_DATA_DIR");
        if (databaseUnopenable) {
            QVERIFY(QDir(broken.path()).mkdir(QStringLiteral("veltra.db")));
            qputenv("VELTRA_DATA_DIR", broken.path().toUtf8());
            DatabaseHelper::instance().closeDatabase();
        }

        AuthBloc bloc;
        const QString outcome = describe(signIn(bloc, {username.toStdString(), password.toStdString(), false}));

        if (databaseUnopenable) {
            qputenv("VELTRA_DATA_DIR", dataDir);
            DatabaseHelper::instance().closeDatabase();
            QVERIFY2(outcome.startsWith(expected), qPrintable(outcome));
            QVERIFY2(!outcome.contains(QStringLiteral("Exception: DatabaseException")), qPrintable(outcome));
        } else {
            QCOMPARE(outcome, expected);
        }
    }

    // Two requests added back to back each end in a state of their own, and
    // say "saved"/"cleared" as each starts, before any check is done.
    void everyRequestEndsInItsOwnState()
    {
        ConsoleCapture console;
        AuthBloc bloc;
        QSignalSpy changed(&bloc, &AuthBloc::stateChanged);
        bloc.add(LoginEvent{"ana", "wrong", false});
        bloc.add(LoginEvent{"zed", "wrong", false});
        QCOMPARE(ConsoleCapture::lines().count(QStringLiteral("cleared")), 2);
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 10000);
        QCOMPARE(describe(bloc.state()), QStringLiteral("Invalid credentials"));
    }
};

QTEST_MAIN(TestAuthBloc)
#include "test_auth_bloc.moc"
