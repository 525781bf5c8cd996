#include "blocs/auth/auth_bloc.h"
#include "data/database/remembered_credentials_dao.h"
#include "platform/secure_store.h"
#include "support/bcrypt_hashes.h"
#include "support/console_capture.h"
#include "support/test_database.h"
#include "support/test_helpers.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// These tests use the session's real secure store: scripts/test.sh runs the
// suite in a private D-Bus session with an unlocked gnome-keyring.

namespace {

using Credentials = std::optional<std::map<std::string, std::string>>;

const std::string AnaHash = bcryptHash("ana-pass", "$2b$");

// The remembered rows as "username|password".
QStringList rememberedRows(TestDatabase &database)
{
    QStringList rows;
    for (const std::string &row : database.rowsOf("SELECT username, password FROM remembered_credentials"))
        rows << qs(row);
    return rows;
}

// Whether the session has a secure store. Under scripts/with-keyring.sh it
// must have one; elsewhere (a plain ctest) the tests that need it skip.
bool secureStoreReady()
{
    const bool available = waitForTask(SecureStore::readSecret("probe")).available;
    if (!available && qEnvironmentVariableIsSet("VELTRA_TEST_SECURE_STORE"))
        qFatal("VELTRA_TEST_SECURE_STORE is set but no secure store answers");
    return available;
}

QString secretOf(const std::string &account)
{
    const SecureStore::ReadResult read = waitForTask(SecureStore::readSecret(account));
    if (!read.available)
        return QStringLiteral("<store unavailable>");
    return read.secret ? qs(*read.secret) : QStringLiteral("<none>");
}

QString credentialsText(const Credentials &credentials)
{
    if (!credentials)
        return QStringLiteral("<none>");
    return qs(credentials->at("username")) + u'|' + qs(credentials->at("password"));
}

AuthState signIn(AuthBloc &bloc, LoginEvent event)
{
    QSignalSpy changed(&bloc, &AuthBloc::stateChanged);
    bloc.add(std::move(event));
    if (changed.isEmpty() && !changed.wait(10000))
        return AuthInitialState{};
    return bloc.state();
}

// A Unix socket that listens and never accepts: a client connects, sends, and
// waits for an answer that never comes.
class SilentSocket final {
public:
    SilentSocket() = default;
    ~SilentSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SilentSocket(const SilentSocket &) = delete;
    SilentSocket &operator=(const SilentSocket &) = delete;

    bool listen(const std::string &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return false;
        path.copy(address.sun_path, path.size());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
               && ::listen(m_fd, 16) == 0;
    }

private:
    int m_fd = -1;
};

} // namespace

class TestRememberedSignIn final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;
    RememberedCredentialsDao &m_dao = RememberedCredentialsDao::instance();

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        m_database->execute("INSERT INTO users (id, username, password) VALUES (1, 'ana', '" + AnaHash + "')");
        m_database->execute("INSERT INTO students (id, user_id) VALUES (10, 1)");
    }

    void cleanup()
    {
        waitForTask(m_dao.clearCredentials());
        m_database.reset();
        qunsetenv("VELTRA_REMEMBER_SIGN_IN");
    }

    // The box decides, whatever the check's outcome: ticked and failed still
    // remembers what was typed; a later sign-in replaces it; a clear box forgets.
    void theBoxDecidesWhatIsRemembered()
    {
        if (!secureStoreReady())
            QSKIP("no secure store in this session: run the suite with scripts/test.sh");
        AuthBloc bloc;

        QVERIFY(std::holds_alternative<AuthErrorState>(signIn(bloc, {"ana", "typo-pass", true})));
        QTRY_COMPARE(rememberedRows(*m_database), QStringList{"ana|NULL"});
        QCOMPARE(secretOf("ana"), QStringLiteral("typo-pass"));
        QCOMPARE(credentialsText(waitForTask(m_dao.getCredentials())), QStringLiteral("ana|typo-pass"));

        // One remembered sign-in: the next one takes its place, secret and all.
        QVERIFY(std::holds_alternative<AuthErrorState>(signIn(bloc, {"bob", "bob-pass", true})));
        QTRY_COMPARE(rememberedRows(*m_database), QStringList{"bob|NULL"});
        QTRY_COMPARE(secretOf("ana"), QStringLiteral("<none>"));
        QCOMPARE(secretOf("bob"), QStringLiteral("bob-pass"));

        QVERIFY(std::holds_alternative<AuthLoggedInState>(signIn(bloc, {"ana", "ana-pass", false})));
        QTRY_COMPARE(secretOf("bob"), QStringLiteral("<none>"));
        QCOMPARE(rememberedRows(*m_database), QStringList{});
        QCOMPARE(credentialsText(waitForTask(m_dao.getCredentials())), QStringLiteral("<none>"));
    }

    // A row from an earlier version kept the password in its column: it is
    // given once from there, then lives only in the secure store.
    void passwordInTheColumnMovesToTheStore()
    {
        if (!secureStoreReady())
            QSKIP("no secure store in this session: run the suite with scripts/test.sh");
        m_database->execute("INSERT INTO remembered_credentials (username, password) VALUES ('old', 'old-pass')");

        QCOMPARE(credentialsText(waitForTask(m_dao.getCredentials())), QStringLiteral("old|old-pass"));
        QCOMPARE(rememberedRows(*m_database), QStringList{"old|NULL"});
        QCOMPARE(secretOf("old"), QStringLiteral("old-pass"));
        QCOMPARE(credentialsText(waitForTask(m_dao.getCredentials())), QStringLiteral("old|old-pass"));
    }

    // A row with a user name and no password anywhere gives an empty password.
    void rowWithoutPasswordGivesEmptyText()
    {
        m_database->execute("INSERT INTO remembered_credentials (username, password) VALUES ('nopass', NULL)");
        QCOMPARE(credentialsText(waitForTask(m_dao.getCredentials())), QStringLiteral("nopass|"));
    }

    // With the setting off a ticked box remembers nothing, and what was
    // remembered before is forgotten, also when only read.
    void settingOffRemembersNothing_data()
    {
        QTest::addColumn<bool>("byReading");
        QTest::newRow("signing in with the box ticked") << false;
        QTest::newRow("reading at the form's start") << true;
    }

    void settingOffRemembersNothing()
    {
        QFETCH(bool, byReading);
        if (!secureStoreReady())
            QSKIP("no secure store in this session: run the suite with scripts/test.sh");
        waitForTask(m_dao.saveCredentials("ana", "ana-pass"));
        QCOMPARE(secretOf("ana"), QStringLiteral("ana-pass"));

        qputenv("VELTRA_REMEMBER_SIGN_IN", "off");
        if (byReading) {
            QCOMPARE(credentialsText(waitForTask(m_dao.getCredentials())), QStringLiteral("<none>"));
        } else {
            ConsoleCapture console;
            AuthBloc bloc;
            QVERIFY(std::holds_alternative<AuthLoggedInState>(signIn(bloc, {"ana", "ana-pass", true})));
            QVERIFY2(ConsoleCapture::lines().contains(QStringLiteral("cleared")),
                     qPrintable(ConsoleCapture::lines().join(u'\n')));
        }
        QTRY_COMPARE(rememberedRows(*m_database), QStringList{});
        QTRY_COMPARE(secretOf("ana"), QStringLiteral("<none>"));
    }

    // With no secure store on the bus, sign-in still works and nothing is
    // remembered; the console says so without the secret. Runs in a child
    // process, whose session bus address points nowhere.
    void signInWithoutSecureStore_data()
    {
        QTest::addColumn<QString>("busAddress"); // "silent": a socket that takes the connection and never answers
        QTest::newRow("no bus at that address") << "unix:path=/nonexistent/veltra-test-bus";
        QTest::newRow("no session bus set") << "";
        QTest::newRow("a bus that never answers") << "silent";
    }

    void signInWithoutSecureStore()
    {
        QFETCH(QString, busAddress);
        if (qEnvironmentVariableIsSet("VELTRA_TEST_NO_STORE_CHILD"))
            QSKIP("this is the child");
        // Connections to it wait in the listen queue and hear nothing back,
        // so only the watchdog ends each secure-store call.
        QTemporaryDir socketDirectory;
        SilentSocket silentBus;
        if (busAddress == u"silent") {
            const QString path = socketDirectory.filePath(QStringLiteral("bus"));
            QVERIFY(silentBus.listen(path.toStdString()));
            busAddress = QStringLiteral("unix:path=") + path;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELTRA_TEST_NO_STORE_CHILD"), QStringLiteral("1"));
        environment.remove(QStringLiteral("VELTRA_TEST_SECURE_STORE"));
        environment.insert(QStringLiteral("VELTRA_SECURE_STORE_TIMEOUT_SECONDS"), QStringLiteral("2"));
        if (busAddress.isEmpty())
            environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        else
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("signInInChild")});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestRememberedSignIn::signInInChild")), qPrintable(output));
    }

    void signInInChild()
    {
        if (!qEnvironmentVariableIsSet("VELTRA_TEST_NO_STORE_CHILD"))
            QSKIP("runs only as the child of signInWithoutSecureStore");
        ConsoleCapture console;
        AuthBloc bloc;
        QVERIFY(std::holds_alternative<AuthLoggedInState>(signIn(bloc, {"ana", "ana-pass", true})));
        // The background save gives up within its watchdog and says why.
        QTRY_VERIFY_WITH_TIMEOUT(ConsoleCapture::lines().contains(QStringLiteral(
                                     "The sign-in is not remembered: the secure store is not available")),
                                 10000);
        QCOMPARE(rememberedRows(*m_database), QStringList{});
        // Reading a row left from before still works, with an empty password.
        m_database->execute("INSERT INTO remembered_credentials (username, password) VALUES ('ana', NULL)");
        QCOMPARE(credentialsText(waitForTask(m_dao.getCredentials())), QStringLiteral("ana|"));
        // No secret reaches the console.
        for (const QString &line : ConsoleCapture::lines())
            QVERIFY2(!line.contains(QStringLiteral("ana-pass")), qPrintable(line));
    }

    // A keyring that would ask for a password (to make a default one, or to
    // unlock it) is not asked at all: no window over the exam, nothing
    // remembered, and the console says why. Runs in a child process on a
    // private bus with a gnome-keyring of its own.
    void signInWithAKeyringThatWouldPrompt_data()
    {
        QTest::addColumn<bool>("locked"); // else: no default keyring at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("default keyring locked")
            << true << "the desktop's default keyring is locked, and unlocking it would ask for a password";
        QTest::newRow("no default keyring")
            << false << "the desktop has no default keyring, and making one would ask for a password";
    }

    void signInWithAKeyringThatWouldPrompt()
    {
        QFETCH(bool, locked);
        QFETCH(QString, reason);
        if (qEnvironmentVariableIsSet("VELTRA_TEST_NO_STORE_CHILD"))
            QSKIP("this is the child");
        QTemporaryDir home;
        QProcess bus;
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY2(bus.waitForReadyRead(10000), "no private bus");
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
        const auto onBus = [&environment](const QStringList &arguments) {
            QProcess send;
            send.setProcessEnvironment(environment);
            send.start(QStringLiteral("dbus-send"),
                       QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                   QStringLiteral("--dest=org.freedesktop.secrets")}
                           + arguments);
            send.waitForFinished(10000);
            return QString::fromUtf8(send.readAllStandardOutput());
        };
        QProcess keyring;
        keyring.setProcessEnvironment(environment);
        QStringList keyringArguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
        if (locked)
            keyringArguments << QStringLiteral("--unlock");
        keyring.start(QStringLiteral("gnome-keyring-daemon"), keyringArguments);
        QVERIFY(keyring.waitForStarted(10000));
        if (locked) {
            keyring.write("veltra-test-keyring");
            keyring.closeWriteChannel();
        }
        const auto ends = qScopeGuard([&] {
            keyring.kill();
            keyring.waitForFinished();
            bus.kill();
            bus.waitForFinished();
        });
        const QString login = QStringLiteral("/org/freedesktop/secrets/collection/login");
        const auto defaultIs = [&](const QString &path) {
            return onBus({QStringLiteral("/org/freedesktop/secrets"),
                          QStringLiteral("org.freedesktop.Secret.Service.ReadAlias"), QStringLiteral("string:default")})
                .contains(u'"' + path + u'"');
        };
        QTRY_VERIFY_WITH_TIMEOUT(defaultIs(locked ? login : QStringLiteral("/")), 10000);
        const auto isLocked = [&] {
            return onBus({login, QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                          QStringLiteral("string:org.freedesktop.Secret.Collection"), QStringLiteral("string:Locked")})
                .contains(QStringLiteral("boolean true"));
        };
        if (locked) {
            onBus({QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                   QStringLiteral("array:objpath:") + login});
            QVERIFY(isLocked());
        }

        QProcess child;
        environment.insert(QStringLiteral("VELTRA_TEST_NO_STORE_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("VELTRA_TEST_PROMPT_REASON"), reason);
        environment.remove(QStringLiteral("VELTRA_TEST_SECURE_STORE"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("signInWithoutPromptInChild")});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestRememberedSignIn::signInWithoutPromptInChild")),
                 qPrintable(output));
        // Nobody answered a window: the keyring is as it was.
        QVERIFY(defaultIs(locked ? login : QStringLiteral("/")));
        if (locked)
            QVERIFY(isLocked());
    }

    void signInWithoutPromptInChild()
    {
        if (!qEnvironmentVariableIsSet("VELTRA_TEST_PROMPT_REASON"))
            QSKIP("runs only as the child of signInWithAKeyringThatWouldPrompt");
        const QString reason = qEnvironmentVariable("VELTRA_TEST_PROMPT_REASON");
        ConsoleCapture console;
        AuthBloc bloc;
        QVERIFY(std::holds_alternative<AuthLoggedInState>(signIn(bloc, {"ana", "ana-pass", true})));
        QTRY_VERIFY_WITH_TIMEOUT(ConsoleCapture::lines().contains(QStringLiteral(
                                     "The sign-in is not remembered: the secure store is not available")),
                                 10000);
        QVERIFY2(ConsoleCapture::lines().contains(QStringLiteral("The secure store was not asked for the write: ")
                                                  + reason),
                 qPrintable(ConsoleCapture::lines().join(u'\n')));
        QCOMPARE(rememberedRows(*m_database), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestRememberedSignIn)
#include "test_remembered_sign_in.moc"
