#include "data/database/class_list_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "platform/sqlite/sqlite_database.h"
#include "school_data_generator.h"
#include "support/exam_attempts.h"
#include "support/real_servers.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

// veltra --sync and --send-pending against servers no one here wrote: nginx
// with TLS, gzip and ETags in front of the stand-in server, squid as the
// school's proxy.
namespace {

using Kind = TestCertificates::Kind;

// The result of one finished run. As runVeltra fills it, lines holds at least one element, since
// splitting an empty string gives one empty string, so lines.last() is valid even when nothing was
// printed.
struct Run {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// A school of about a tenth of a large one: 7 MB of JSON in 20,000 rows.
std::map<std::string, std::string> tenthOfALargeSchool()
{
    SchoolDataGenerator::Sizes sizes = SchoolDataGenerator::Sizes::large();
    // Goes through pointers so that the division changes the fields of sizes themselves. The
    // division is integral: a count of 25 would become 2, and one below 10 would become 0.
    for (int *size : {&sizes.users, &sizes.students, &sizes.classes, &sizes.enrolments, &sizes.exams, &sizes.examItems,
                      &sizes.credentials})
        *size /= 10;
    return SchoolDataGenerator(sizes).generate();
}

// Adds up the JSON texts only, not the table names. The std::size_t start value fixes the type of
// the sum; a plain 0 would make accumulate carry it in an int.
std::size_t bytesOf(const std::map<std::string, std::string> &tables)
{
    return std::accumulate(tables.begin(), tables.end(), std::size_t{0},
                           [](std::size_t sum, const auto &table) { return sum + table.second.size(); });
}

} // namespace

// Lets Kind travel through QTest::addColumn and QFETCH, which store values as QVariant. It has to
// stand at global scope and ahead of the first use in the class.
Q_DECLARE_METATYPE(TestCertificates::Kind)

class TestRealNetwork final : public QObject {
    Q_OBJECT

    TestCertificates m_certificates;
    // The stand-in server behind nginx takes the submissions and answers the probe.
    std::unique_ptr<SchoolServerFixture> m_upstream;
    // Is built with the port of m_upstream, so it is created after it and released before it.
    std::unique_ptr<NginxServer> m_nginx;
    std::unique_ptr<SquidProxy> m_squid; // started by the first test that needs it
    // Supplies paths for configuration that no test creates, so a run finds no settings file
    // there.
    QTemporaryDir m_home;

    // The environment of a veltra run against nginx's port for kind, with a
    // data directory of its own unless one is given.
    QProcessEnvironment environmentFor(Kind kind, const QString &dataDirectory) const
    {
        // Starts from the environment of the test process, so whatever could steer veltra away
        // from the test servers has to be overwritten or removed below. Tests insert their own
        // values into the returned copy, after these removals.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The store lives here. Two runs given the same directory share it, which is how a second
        // sync can find what the first one kept; a new directory means a first sync.
        environment.insert(QStringLiteral("VELTRA_DATA_DIR"), dataDirectory);
        // Points at a file that does not exist, and the next line at a directory that does not, so
        // that settings of the machine running the tests do not leak in.
        environment.insert(QStringLiteral("VELTRA_CONFIG_FILE"), m_home.filePath(QStringLiteral("none.ini")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_home.filePath(QStringLiteral("no-system")));
        environment.insert(QStringLiteral("VELTRA_SERVER_BASE_URL"), m_nginx->baseUrl(kind));
        environment.insert(QStringLiteral("VELTRA_API_KEY"), QString::fromLatin1(SchoolServer::DefaultApiKey.data()));
        environment.insert(QStringLiteral("VELTRA_CONNECTIVITY_PROBE_URL"),
                           QString::fromStdString(m_upstream->server().baseUrl()) + QStringLiteral("/probe"));
        // This machine's store, as far as the client can tell, holds the
        // "system" authority only.
        environment.insert(QStringLiteral("SSL_CERT_FILE"), m_certificates.systemAuthority());
        // By default the school's authority is unknown to the client. A test that needs the
        // Kind::School port to be trusted inserts this variable again.
        environment.remove(QStringLiteral("VELTRA_SERVER_CA_FILE"));
        // An inherited proxy would carry the requests away from nginx or make them fail, and would
        // also spoil the rows that expect no proxy at all.
        for (const char *proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                                  "NO_PROXY", "VELTRA_PROXY_URL"})
            environment.remove(QString::fromLatin1(proxy));
        return environment;
    }

    // Runs veltra with one option and blocks until it ends, for at most 60 seconds before it is
    // killed. The servers must be able to answer meanwhile without this thread's event loop.
    static Run runVeltra(const QProcessEnvironment &environment, const QString &option)
    {
        QProcess veltra;
        veltra.setProcessEnvironment(environment);
        veltra.setProgram(QStringLiteral(VELTRA_BINARY));
        veltra.setArguments({option});
        veltra.start();
        // After kill the second wait lets the process really end, so that its exit status is known
        // and its output can be read below.
        if (!veltra.waitForFinished(60000)) {
            veltra.kill();
            veltra.waitForFinished();
        }
        // A crashed or killed run reports -1, which matches neither the 0 nor the 1 that the tests
        // expect. Trimming drops the final newline; without it, "Synced\n" would split into
        // "Synced" and an empty string, and lines.last() would be the empty one.
        return {veltra.exitStatus() == QProcess::NormalExit ? veltra.exitCode() : -1,
                QString::fromUtf8(veltra.readAllStandardOutput()).trimmed().split(u'\n'),
                QString::fromUtf8(veltra.readAllStandardError())};
    }

    // The GETs of the nine tables that nginx logged.
    std::vector<NginxServer::Logged> tableRequests() const
    {
        // Gives a copy of the matching entries since the last clearLog, whatever their status, so
        // a 304 counts as much as a 200. Callers poll the size first and look at the entries once
        // the expected number is there.
        std::vector<NginxServer::Logged> found;
        for (const NginxServer::Logged &entry : m_nginx->log()) {
            // Leaves out the submissions and anything else nginx may log, so that a full sync
            // counts as exactly nine.
            if (entry.method == "GET" && entry.target.ends_with("/get_all"))
                found.push_back(entry);
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_upstream = std::make_unique<SchoolServerFixture>(std::map<std::string, std::string>{});
        m_nginx = std::make_unique<NginxServer>(m_certificates, smallSchool(), std::string(SchoolServer::DefaultApiKey),
                                                m_upstream->server().port());
    }

    void cleanupTestCase()
    {
        // Takes the servers down in the reverse of the order they were started, so nginx does not
        // outlive the server it forwards to.
        m_squid.reset();
        m_nginx.reset();
        m_upstream.reset();
    }

    // Qt Test calls this before each test function and before each of its data rows, so the counts
    // in a row start from zero. Squid's count is not reset here; its test compares with a count
    // taken beforehand.
    void init()
    {
        m_nginx->clearLog();
        m_upstream->server().clearRequests();
    }

    // Which certificates the client takes: the system's store, the school's
    // own authority in serverCaFile besides it, and nothing else; a refused
    // one before any request is sent.
    void trustsTheSchoolsCertificatesOnly_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("withSchoolAuthority");
        QTest::addColumn<QString>("outcome"); // the last line of --sync

        // %1 takes the reason for the refusal. The message names users because that fetch is the
        // one that fails, and the sync goes no further.
        const QString refused = QStringLiteral("Failed to sync from the api: Exception: Failed to fetch users: "
                                               "HttpException: The school's server's certificate is not trusted (%1)");
        QTest::newRow("the system's store") << Kind::System << false << "Synced";
        QTest::newRow("the school's authority in serverCaFile") << Kind::School << true << "Synced";
        // Shows that serverCaFile adds to the system's store instead of replacing it: the server's
        // certificate comes from the system authority although the school's is configured.
        QTest::newRow("the system's store besides serverCaFile") << Kind::System << true << "Synced";
        QTest::newRow("the school's authority without serverCaFile")
            << Kind::School << false << refused.arg(u"SSL certificate problem: unable to get local issuer certificate");
        // The school's authority is given here, so the issuer is known and the host name is the
        // only thing left to object to.
        QTest::newRow("another host's certificate")
            << Kind::WrongHost << true
            << refused.arg(u"SSL: no alternative certificate subject name matches target host name 'localhost'");
        QTest::newRow("an expired certificate")
            << Kind::Expired << true << refused.arg(u"SSL certificate problem: certificate has expired");
        // Configuring the school's authority must not make a certificate that it did not issue
        // acceptable.
        QTest::newRow("a self-signed certificate")
            << Kind::SelfSigned << true << refused.arg(u"SSL certificate problem: self-signed certificate");
    }

    void trustsTheSchoolsCertificatesOnly()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, withSchoolAuthority);
        QFETCH(QString, outcome);
        // A new store for each row, so no row can profit from what an earlier one fetched.
        QTemporaryDir data;
        QProcessEnvironment environment = environmentFor(kind, data.path());
        if (withSchoolAuthority)
            environment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"), m_certificates.schoolAuthority());

        const Run sync = runVeltra(environment, QStringLiteral("--sync"));

        QCOMPARE(sync.lines.last(), outcome);
        // The expected last line also decides the other two checks: "Synced" goes with exit code 0
        // and nine table requests, a refusal with exit code 1 and none.
        QCOMPARE(sync.exitCode, outcome == u"Synced" ? 0 : 1);
        // A refused certificate ends the connection before the request is sent.
        QTRY_COMPARE(tableRequests().size(), outcome == u"Synced" ? std::size_t(9) : std::size_t(0));
    }

    void checkSaysWhichCertificatesAreTrusted()
    {
        QTemporaryDir data;
        QProcessEnvironment environment = environmentFor(Kind::School, data.path());
        environment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"), m_certificates.schoolAuthority());

        const Run check = runVeltra(environment, QStringLiteral("--check"));

        // QStringList::contains compares whole lines, so the wording and the spaces after "ok"
        // must match exactly. On failure the complete output is shown.
        QVERIFY2(check.lines.contains(QStringLiteral("ok      school's certificates: the system's store and 1 "
                                                     "certificate from %1 (serverCaFile in VELTRA_SERVER_CA_FILE)")
                                          .arg(m_certificates.schoolAuthority())),
                 qPrintable(check.lines.join(u'\n')));
        QVERIFY2(check.lines.contains(QStringLiteral("ok      school's server %1: the key is accepted (school years "
                                                     "listed: 1)")
                                          .arg(m_nginx->baseUrl(Kind::School))),
                 qPrintable(check.lines.join(u'\n')));
    }

    // The probe, the fetches and the submission all go the proxy's way. The
    // school's name resolves only at the proxy, so the direct route fails.
    void goesTheWayTheProxySettingsSay_data()
    {
        // The columns hold the word "squid" and not a URL, because the proxy's address is known
        // only once the test function has started it.
        QTest::addColumn<QString>("proxyUrl");   // "squid", "direct" or "" for unset
        QTest::addColumn<QString>("httpsProxy"); // the same, for the environment's
        QTest::addColumn<QString>("noProxy");
        QTest::addColumn<QString>("desktopProxy"); // GNOME's setting: "squid", or "" for none
        QTest::addColumn<bool>("throughTheProxy");
        QTest::addColumn<QString>("checkSays"); // --check's proxy line, %P for squid; "" not asked

        QTest::newRow("https_proxy from the environment")
            << ""
            << "squid"
            << ""
            << "" << true << "ok      proxy: %P from the environment (https_proxy)";
        QTest::newRow("proxyUrl") << "squid"
                                  << ""
                                  << ""
                                  << "" << true << "ok      proxy: %P from proxyUrl in VELTRA_PROXY_URL";
        // The environment names a local port where the test counts on nothing listening. The sync
        // can succeed only if proxyUrl wins; had the environment's value been used, the connection
        // would fail.
        QTest::newRow("proxyUrl over the environment's") << "squid"
                                                         << "http://127.0.0.1:9"
                                                         << ""
                                                         << "" << true << "";
        // A proxy is set but the host is exempted. The direct route cannot resolve school.test, so
        // the failed sync is the proof that the proxy was passed by.
        QTest::newRow("no_proxy goes direct")
            << ""
            << "squid"
            << "school.test"
            << "" << false << "ok      proxy: %P from the environment (https_proxy), except for the hosts in no_proxy";
        QTest::newRow("proxyUrl direct over the environment's")
            << "direct"
            << "squid"
            << ""
            << "" << false << "ok      proxy: none, direct from proxyUrl in VELTRA_PROXY_URL";
        QTest::newRow("the desktop's (GNOME) setting")
            << ""
            << ""
            << ""
            << "squid" << true << "ok      proxy: %P from the desktop's proxy settings";
        // The desktop's squid would work, yet the environment's dead address takes precedence, so
        // the run fails. The false here means that squid is not reached, not that the client goes
        // direct.
        QTest::newRow("the environment over the desktop's") << ""
                                                            << "http://127.0.0.1:9"
                                                            << ""
                                                            << "squid" << false << "";
        QTest::newRow("none at all goes direct")
            << ""
            << ""
            << ""
            << "" << false << "ok      proxy: none, direct from the desktop's proxy settings";
    }

    void goesTheWayTheProxySettingsSay()
    {
        QFETCH(QString, proxyUrl);
        QFETCH(QString, httpsProxy);
        QFETCH(QString, noProxy);
        QFETCH(QString, desktopProxy);
        QFETCH(bool, throughTheProxy);
        QFETCH(QString, checkSays);
        if (!m_squid)
            m_squid = std::make_unique<SquidProxy>(std::map<std::string, std::string>{{"school.test", "127.0.0.1"}});
        const auto named = [this](const QString &value) { return value == u"squid" ? m_squid->url() : value; };
        QTemporaryDir data;
        // The port whose certificate is refused for localhost is the right one here, since the
        // base URL set below uses the name the certificate was made for.
        QProcessEnvironment environment = environmentFor(Kind::WrongHost, data.path());
        // The certificate for school.test, from the school's authority.
        environment.insert(QStringLiteral("VELTRA_SERVER_BASE_URL"),
                           QStringLiteral("https://school.test:%1").arg(m_nginx->port(Kind::WrongHost)));
        environment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"), m_certificates.schoolAuthority());
        // The probe uses the same name, so a direct run already fails at the probe, before any
        // table is fetched.
        environment.insert(QStringLiteral("VELTRA_CONNECTIVITY_PROBE_URL"),
                           QStringLiteral("http://school.test:%1/probe").arg(m_upstream->server().port()));
        if (!proxyUrl.isEmpty())
            environment.insert(QStringLiteral("VELTRA_PROXY_URL"), named(proxyUrl));
        // Both variables are needed: the probe is plain http and follows http_proxy, while the
        // table fetches follow https_proxy.
        if (!httpsProxy.isEmpty()) {
            environment.insert(QStringLiteral("https_proxy"), named(httpsProxy));
            environment.insert(QStringLiteral("http_proxy"), named(httpsProxy));
        }
        if (!noProxy.isEmpty())
            environment.insert(QStringLiteral("no_proxy"), noProxy);
        // A GNOME session whose proxy settings (GSettings, here in a key file) name squid.
        QTemporaryDir desktop;
        if (!desktopProxy.isEmpty()) {
            // QFile does not create missing directories. GSettings' keyfile backend looks for
            // glib-2.0/settings/keyfile under XDG_CONFIG_HOME, hence this path.
            QDir().mkpath(desktop.filePath(QStringLiteral("glib-2.0/settings")));
            QFile keyfile(desktop.filePath(QStringLiteral("glib-2.0/settings/keyfile")));
            QVERIFY(keyfile.open(QIODevice::WriteOnly));
            const QByteArray port = m_squid->url().section(u':', -1).toLatin1();
            // Both sections are filled in, https for the fetches and http for the probe; mode
            // 'manual' is what makes GNOME's host and port settings count.
            keyfile.write("[system/proxy]\nmode='manual'\n\n[system/proxy/https]\nhost='127.0.0.1'\nport=" + port
                          + "\n\n[system/proxy/http]\nhost='127.0.0.1'\nport=" + port + "\n");
            // Flushes the file to disk before veltra is started and reads it.
            keyfile.close();
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), desktop.path());
            environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
            environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
            environment.insert(QStringLiteral("GNOME_DESKTOP_SESSION_ID"), QStringLiteral("this-is-deprecated"));
        }
        // Squid's count keeps growing from row to row, so the checks below work with the
        // difference.
        const int before = m_squid->requestCount();

        const Run sync = runVeltra(environment, QStringLiteral("--sync"));

        if (throughTheProxy) {
            QVERIFY2(sync.lines.last() == u"Synced", qPrintable(sync.lines.join(u'\n') + sync.errors));
            QTRY_COMPARE(tableRequests().size(), std::size_t(9));
            // The probe and one tunnel for the nine fetches, at least.
            QTRY_VERIFY(m_squid->requestCount() >= before + 2);
        } else {
            // The failed probe ends the sync with this general message; the actual cause appears
            // in the error output, which is checked next.
            QCOMPARE(sync.lines.last(),
                     QStringLiteral("Failed to sync from the api: Exception: No Internet Connection."));
            // The first text belongs to the direct route, where the name does not resolve, the
            // second to the row whose https_proxy is the dead address.
            QVERIFY2(sync.errors.contains(u"Could not resolve host: school.test")
                         || sync.errors.contains(u"Couldn't connect to server"),
                     qPrintable(sync.errors));
            // The count must not have moved at all, including in the rows that name squid but
            // expect another setting to win.
            QCOMPARE(m_squid->requestCount(), before);
        }
        // Runs after squid's count has been compared, so that requests made by --check cannot
        // disturb it. Rows with an empty text skip this step, and the replacement changes nothing
        // in a line without %P.
        if (!checkSays.isEmpty()) {
            const Run check = runVeltra(environment, QStringLiteral("--check"));
            QVERIFY2(check.lines.contains(QString(checkSays).replace(QStringLiteral("%P"), m_squid->url())),
                     qPrintable(check.lines.join(u'\n')));
        }
    }

    // The answers go over TLS through nginx to the school, which gives the receipt.
    void sendsPendingAnswersOverTls()
    {
        // The ids link the records: item 70 belongs to exam 7, and exam 7 to class list 5. Parents
        // go in first, and waitForTask holds each step until the previous insert is done.
        waitForTask(ClassListDao::instance().insertClassList(
            JsonRecords::parseList<ClassListModel>(R"([{"id":5,"name":"Biology"}])")));
        waitForTask(ExamDao::instance().insertExams(
            JsonRecords::parseList<ExamModel>(R"([{"id":7,"classlist_id":5,"term":"Midterm"}])")));
        waitForTask(ExamItemDao::instance().insertExamItems(
            JsonRecords::parseList<ExamItemModel>(R"([{"id":70,"exam_id":7}])")));
        TestDatabase &database = m_upstream->database();
        ExamAttempts::storeTaken(database, 7, 1);
        // Stores the one waiting answer, by user 1 to item 70 of exam 7. It uses the same ids as
        // the records above, which is how the output can name the exam "7 (Biology)".
        database.execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                         "VALUES (1, 5, 7, 70, 'Photosynthesis')");
        // veltra is pointed at the directory of the test's own database, so it finds the answer
        // just stored instead of an empty store.
        QProcessEnvironment environment = environmentFor(Kind::School, database.directory());
        environment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"), m_certificates.schoolAuthority());

        const Run send = runVeltra(environment, QStringLiteral("--send-pending"));

        QVERIFY2(send.exitCode == 0, qPrintable(send.lines.join(u'\n') + send.errors));
        QCOMPARE(m_upstream->server().submissionHashes().size(), std::size_t(1));
        // The receipt is the first twelve characters of the submission's hash in capitals, in
        // groups of four: a hash beginning 3fa9c01b72de is shown as 3FA9-C01B-72DE. This ties the
        // printed receipt to what the server really took in.
        const QString code = qs(m_upstream->server().submissionHashes().front().substr(0, 12)).toUpper();
        // Compares the complete output, so an additional line, such as a second delivery, fails
        // the test.
        QCOMPARE(send.lines, (QStringList{QStringLiteral("exam 7 (Biology): delivered, receipt %1-%2-%3")
                                              .arg(code.mid(0, 4), code.mid(4, 4), code.mid(8, 4)),
                                          QStringLiteral("No answers are waiting to be sent")}));
        // Waits for the entry, because back() on an empty log would be undefined. The last entry
        // must then be the submission, answered with 200 through nginx.
        QTRY_VERIFY(!m_nginx->log().empty());
        QCOMPARE(m_nginx->log().back().target, std::string(SchoolServer::SubmissionPath));
        QCOMPARE(m_nginx->log().back().status, 200);
    }

    // The key never goes out in clear: plain http to a name is a settings
    // error before any request, the probe's included, for every command.
    void plainHttpToANameIsRefusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--sync") << "--sync";
        QTest::newRow("--send-pending") << "--send-pending";
    }

    void plainHttpToANameIsRefusedBeforeAnyRequest()
    {
        QFETCH(QString, option);
        QTemporaryDir data;
        QProcessEnvironment environment = environmentFor(Kind::School, data.path());
        // Replaces nginx's https address. The name need not exist, because the run has to stop
        // before it is looked up.
        environment.insert(QStringLiteral("VELTRA_SERVER_BASE_URL"), QStringLiteral("http://school.example"));

        const Run run = runVeltra(environment, option);

        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines.last(), QStringLiteral("Exception: Setting serverBaseUrl must be an https address such as "
                                                  "https://school.example (plain http only to 127.0.0.1, ::1 or "
                                                  "localhost), so that the API key is never sent in clear, not "
                                                  "\"http://school.example\": correct it in VELTRA_SERVER_BASE_URL"));
        QVERIFY(m_upstream->server().requests().empty());
        QVERIFY(m_nginx->log().empty());
    }

    // A large school's JSON crosses the network gzipped, and a second sync
    // with nothing changed costs nine 304s.
    void compressesAndAsksOnlyForWhatChanged()
    {
        const std::map<std::string, std::string> school = tenthOfALargeSchool();
        for (const auto &[table, json] : school)
            m_nginx->changeTable(table, json);
        // A failed QCOMPARE returns from the function at once. The guard still puts the small
        // school back then, which the other tests expect nginx to serve.
        const auto restore = qScopeGuard([this] {
            for (const auto &[table, json] : smallSchool())
                m_nginx->changeTable(table, json);
        });
        // The first three runs share this directory, so the second and third start with the rows
        // and validators the earlier ones left.
        QTemporaryDir data;
        QProcessEnvironment environment = environmentFor(Kind::School, data.path());
        environment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"), m_certificates.schoolAuthority());

        const Run first = runVeltra(environment, QStringLiteral("--sync"));
        QCOMPARE(first.lines.last(), QStringLiteral("Synced"));
        // nginx logs a request once it has written the answer, which may be after the client is gone.
        QTRY_COMPARE(tableRequests().size(), std::size_t(9));
        // A copy, taken when all nine entries are there.
        const auto sent = tableRequests();
        long long bytes = 0;
        for (const NginxServer::Logged &entry : sent) {
            QCOMPARE(entry.status, 200);
            QVERIFY2(entry.acceptEncoding.find("gzip") != std::string::npos, entry.acceptEncoding.c_str());
            bytes += entry.bytesSent;
        }
        const auto json = static_cast<long long>(bytesOf(school));
        qInfo("first sync: nginx sent %lld bytes for %lld bytes of JSON (%.1f %%)", bytes, json, 100.0 * bytes / json);
        // Written as a multiplication to stay in whole numbers: at most a fifth of the JSON's size
        // may be sent, so 7,000,000 bytes of JSON allow 1,400,000.
        QVERIFY2(bytes * 5 <= json, qPrintable(QStringLiteral("%1 of %2 bytes").arg(bytes).arg(json)));
        // Counts rows by their opening braces. That holds as long as each row is one flat object
        // and no text value contains a brace.
        const int users = std::count(school.at("users").begin(), school.at("users").end(), '{');
        QVERIFY(first.lines.contains(QStringLiteral("users: %1 rows changed, 0 already up to date").arg(users)));
        // Opens the store anew for each count, after veltra has exited, so it reads what the last
        // run left. The table name is pasted into the query; callers pass only names from
        // SyncOrder or literals.
        const auto rowsOf = [&data](const std::string &table) {
            auto database = SqliteDatabase::openReadOnly(data.filePath(QStringLiteral("veltra.db")).toStdString());
            return std::get<std::int64_t>(database->rawQuery("SELECT COUNT(*) FROM " + table).front().values().front());
        };
        std::map<std::string, std::int64_t> stored;
        for (const std::string &table : SyncOrder)
            stored[table] = rowsOf(table);

        // Nothing changed: nine 304s, under 1 % of the first sync's bytes, the tables as they were.
        m_nginx->clearLog();
        const Run second = runVeltra(environment, QStringLiteral("--sync"));
        QCOMPARE(second.lines.last(), QStringLiteral("Synced"));
        QTRY_COMPARE(tableRequests().size(), std::size_t(9));
        long long secondBytes = 0;
        for (const NginxServer::Logged &entry : tableRequests()) {
            QCOMPARE(entry.status, 304);
            secondBytes += entry.bytesSent;
        }
        qInfo("second sync: nginx sent %lld bytes", secondBytes);
        // If the first sync took 1,400,000 bytes, this one must stay below 14,000, or about 1,555
        // for each table. A 304 has no body, so only headers are left to pay for.
        QVERIFY2(secondBytes * 100 < bytes, qPrintable(QString::number(secondBytes)));
        for (const std::string &table : SyncOrder) {
            QVERIFY2(second.lines.contains(qs(table) + QStringLiteral(": unchanged since the last sync")),
                     qPrintable(second.lines.join(u'\n')));
            // A 304 must leave the stored rows alone; taking the empty body for an empty table
            // would show up here.
            QCOMPARE(rowsOf(table), stored[table]);
        }

        // One table changed on the server: it arrives, the other eight are 304.
        std::string years = school.at("school_years");
        // Position 1 is just behind the opening bracket, so [{"id":1 becomes
        // [{"id":999,...},{"id":1. The inserted text ends in a comma, so the table must have at
        // least one row to remain valid JSON.
        years.insert(1, R"({"id":999,"school_year":"2099-2100"},)");
        m_nginx->changeTable("school_years", years);
        m_nginx->clearLog();
        const Run third = runVeltra(environment, QStringLiteral("--sync"));
        QCOMPARE(third.lines.last(), QStringLiteral("Synced"));
        QTRY_COMPARE(tableRequests().size(), std::size_t(9));
        for (const NginxServer::Logged &entry : tableRequests())
            QCOMPARE(entry.status, entry.target == SchoolServer::endpointOf("school_years") ? 200 : 304);
        // Exactly one more row: the changed table was merged, neither duplicated nor ignored.
        QCOMPARE(rowsOf("school_years"), stored["school_years"] + 1);
        QCOMPARE(rowsOf("users"), stored["users"]);

        // A fresh store keeps no validators: everything comes again.
        QTemporaryDir fresh;
        m_nginx->clearLog();
        QProcessEnvironment freshEnvironment = environmentFor(Kind::School, fresh.path());
        freshEnvironment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"), m_certificates.schoolAuthority());
        QCOMPARE(runVeltra(freshEnvironment, QStringLiteral("--sync")).lines.last(), QStringLiteral("Synced"));
        QTRY_COMPARE(tableRequests().size(), std::size_t(9));
        for (const NginxServer::Logged &entry : tableRequests())
            QCOMPARE(entry.status, 200);
    }

    // A lab of forty syncing at once: each downloads the compressed data
    // once, and the next morning's sync of unchanged data costs a few
    // hundred bytes a machine.
    void aLabOfFortyAtOnce()
    {
        constexpr int Machines = 40;
        const std::map<std::string, std::string> school = tenthOfALargeSchool();
        for (const auto &[table, json] : school)
            m_nginx->changeTable(table, json);
        const auto restore = qScopeGuard([this] {
            for (const auto &[table, json] : smallSchool())
                m_nginx->changeTable(table, json);
        });
        // One data directory for each machine, kept for both rounds, so the second round finds the
        // validators of the first. The pointers are there because QTemporaryDir cannot be copied.
        std::vector<std::unique_ptr<QTemporaryDir>> machines;
        for (int i = 0; i < Machines; ++i)
            machines.push_back(std::make_unique<QTemporaryDir>());
        // Starts every process before waiting for the first. Waiting inside the first loop would
        // run the machines one after another and lose the simultaneous load. Returns how many
        // ended with exit code 0.
        const auto syncAll = [&] {
            std::vector<std::unique_ptr<QProcess>> running;
            for (const auto &machine : machines) {
                auto veltra = std::make_unique<QProcess>();
                QProcessEnvironment environment = environmentFor(Kind::School, machine->path());
                environment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"), m_certificates.schoolAuthority());
                veltra->setProcessEnvironment(environment);
                veltra->setProgram(QStringLiteral(VELTRA_BINARY));
                veltra->setArguments({QStringLiteral("--sync")});
                veltra->start();
                running.push_back(std::move(veltra));
            }
            int synced = 0;
            for (const auto &veltra : running) {
                // The 120 seconds apply to each wait in turn, not to the round as a whole. A
                // process that runs out of time is not counted, and QProcess kills it when running
                // is destroyed.
                if (veltra->waitForFinished(120000) && veltra->exitCode() == 0)
                    ++synced;
            }
            return synced;
        };
        // What one machine alone costs, from the first round's answers.
        const auto bytesOfRound = [this] {
            long long bytes = 0;
            for (const NginxServer::Logged &entry : tableRequests())
                bytes += entry.bytesSent;
            return bytes;
        };

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(syncAll(), Machines);
        const qint64 firstMs = timer.restart();
        // 9 tables for 40 machines make 360 requests. One more would mean that a table was fetched
        // twice, one fewer that a machine left one out.
        QTRY_COMPARE(tableRequests().size(), std::size_t(9 * Machines));
        const long long first = bytesOfRound();
        // Every table once per machine, each gzipped: the compressed data and
        // its headers, nothing fetched twice.
        std::map<std::string, long long> smallestPerTable;
        for (const NginxServer::Logged &entry : tableRequests()) {
            QCOMPARE(entry.status, 200);
            // try_emplace inserts the size when a target is first seen and otherwise returns the
            // existing entry, so the reference is valid either way. Sizes of 1000, 990 and 1010
            // for one target leave 990.
            auto &smallest = smallestPerTable.try_emplace(entry.target, entry.bytesSent).first->second;
            smallest = std::min(smallest, entry.bytesSent);
        }
        long long oneMachine = 0;
        for (const auto &[target, bytes] : smallestPerTable)
            oneMachine += bytes;
        // The smallest answers added up stand for one machine's cost. At 1,000,000 bytes a machine
        // the round may take 44,000,000, a tenth more than forty times that, which leaves room for
        // answers that differ in size but not for uncompressed ones.
        QVERIFY2(first <= static_cast<long long>(1.1 * oneMachine * Machines),
                 qPrintable(QStringLiteral("%1 bytes for %2 machines of %3").arg(first).arg(Machines).arg(oneMachine)));

        m_nginx->clearLog();
        // Starts the clock again so that the checks after the first round are not counted as part
        // of the second.
        timer.restart();
        QCOMPARE(syncAll(), Machines);
        const qint64 secondMs = timer.elapsed();
        QTRY_COMPARE(tableRequests().size(), std::size_t(9 * Machines));
        const long long second = bytesOfRound();
        for (const NginxServer::Logged &entry : tableRequests())
            QCOMPARE(entry.status, 304);
        qInfo("a lab of %d: %lld bytes in %lld ms, then %lld bytes in %lld ms (JSON %zu bytes a machine)", Machines,
              first, firstMs, second, secondMs, bytesOf(school));
        QVERIFY2(second * 100 < first, qPrintable(QString::number(second)));
    }

    // The cap counts the bytes as decoded: a small gzipped body that inflates
    // past it fails its step before it fills memory.
    void aCompressedBombIsRefusedByTheCap()
    {
        // 64 MiB of blanks inside a JSON array: nginx sends about 64 KB of it.
        const std::string bomb = "[" + std::string(std::size_t{64} << 20, ' ') + "]";
        m_nginx->changeTable("users", bomb);
        // Puts back the users table alone, since it is the only one replaced here, and does so on
        // an early return as well.
        const auto restore = qScopeGuard([this] { m_nginx->changeTable("users", smallSchool().at("users")); });
        QTemporaryDir data;
        QProcessEnvironment environment = environmentFor(Kind::School, data.path());
        environment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"), m_certificates.schoolAuthority());
        // 8 MiB is 8,388,608 bytes, while the decoded body is 67,108,866: 64 MiB of blanks and two
        // brackets.
        environment.insert(QStringLiteral("VELTRA_MAX_RESPONSE_BODY_MIB"), QStringLiteral("8"));

        const Run sync = runVeltra(environment, QStringLiteral("--sync"));

        QCOMPARE(sync.lines.last(), QStringLiteral("Failed to sync from the api: Exception: Failed to fetch users: "
                                                   "HttpException: The response body is larger than 8 MiB (the limit "
                                                   "maxResponseBodyMiB)"));
        // One request and no more: users is fetched first, and its failure stops the sync before
        // the other eight tables.
        QTRY_COMPARE(tableRequests().size(), std::size_t(1));
        const auto sent = tableRequests();
        QVERIFY(sent.front().acceptEncoding.find("gzip") != std::string::npos);
        // What crossed the network is below 1 MiB, far under the cap of 8. A limit on the
        // compressed bytes would have let it pass, so the refusal above must come from counting
        // the decoded ones.
        QVERIFY2(sent.front().bytesSent < (1 << 20), qPrintable(QString::number(sent.front().bytesSent)));
    }
};

// Provides a main without a GUI application, so the test itself needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRealNetwork)
#include "test_real_network.moc"
