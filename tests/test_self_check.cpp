/*
 * Runs the veltra program as a child process and checks what its --check option prints, how it
 * exits and what it leaves behind. A test builds a SchoolServerFixture, copies the environment,
 * runs --sync to get a database (unless the case is to have none) and then runs --check through
 * runVeltra(). Faults go into the child's environment, its files or the server after the sync,
 * because the sync itself has to succeed. Expected lines are patterns for matches(), since parts
 * such as free space and error texts vary. The fault test also compares contentsOf() before and
 * after, to show that the check wrote nothing.
 */
#include "platform/sqlite/sqlite_database.h"

#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <chrono>

namespace {

struct Run {
    // Stays -1 for a run that crashed or was killed, so it can't be taken for the 0 or 1 that the
    // tests expect of --check.
    int exitCode = -1;
    // Standard output without its outer white space. A run that printed nothing still gives one
    // empty line, so last() has something to return.
    QStringList lines;
    QString errors;
};

Run runVeltra(const QProcessEnvironment &environment, const QString &option)
{
    QProcess veltra;
    veltra.setProcessEnvironment(environment);
    veltra.setProgram(QStringLiteral(VELTRA_BINARY));
    veltra.setArguments({option});
    veltra.start();
    // A run gets 60 seconds. After kill() the second wait collects the dead process, so that its
    // exit status and remaining output can be read; it then counts as a crash and gives -1.
    if (!veltra.waitForFinished(60000)) {
        veltra.kill();
        veltra.waitForFinished();
    }
    // Trimming drops the final newline, which would otherwise add an empty last entry and hide the
    // summary line from lines.last().
    return {veltra.exitStatus() == QProcess::NormalExit ? veltra.exitCode() : -1,
            QString::fromUtf8(veltra.readAllStandardOutput()).trimmed().split(u'\n'),
            QString::fromUtf8(veltra.readAllStandardError())};
}

// A pattern's "*" stands for any text, the rest for itself.
bool matches(const QString &line, const QString &pattern)
{
    // Splitting "a*b*c" gives the fixed parts a, b and c. A "*" at either end gives an empty part
    // there, which any line starts or ends with. A pattern without "*" is one part and must equal
    // the line.
    const QStringList parts = pattern.split(u'*');
    if (parts.size() == 1)
        return line == pattern;
    if (!line.startsWith(parts.first()) || !line.endsWith(parts.last()))
        return false;
    // The middle parts must appear in order, each after the end of the one before. Taking the
    // leftmost find leaves the most room for the rest, so no backtracking is needed.
    qsizetype at = parts.first().size();
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        at = line.indexOf(parts[i], at);
        if (at < 0)
            return false;
        at += parts[i].size();
    }
    // The last part may not overlap text already matched. With the pattern "ab*ba" and the line
    // "aba", both startsWith() and endsWith() hold, but at is 2 and 3 - 2 is 1, so the line is
    // refused.
    return at <= line.size() - parts.last().size();
}

// Every file under the directory with a hash of its bytes: what "changes nothing" keeps.
QMap<QString, QByteArray> contentsOf(const QString &directory)
{
    QMap<QString, QByteArray> contents;
    QDirIterator files(directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            contents[path] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return contents;
}

} // namespace

// `veltra --check` as staff run it: a process against the stand-in server, with
// a synced database in the fixture's data directory, healthy and with each fault.
class TestSelfCheck final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the other tests, and a skip here skips them all. Only the
    // variable's presence counts, not its value.
    void initTestCase()
    {
        // The healthy machine has a secure store: the test command's keyring.
        if (!qEnvironmentVariableIsSet("VELTRA_TEST_SECURE_STORE"))
            QSKIP("needs the test keyring: run under scripts/with-keyring.sh (scripts/test.sh does)");
    }

    // Qt Test pairs this with the test of the same name and runs that once for each row. The fault
    // column is the key that the test compares to choose its setup, so a new key needs a branch
    // there; without one the row runs as a healthy machine.
    void reportsEachThingOnItsOwnLine_data()
    {
        QTest::addColumn<QString>("fault");
        // The lines that fail, in order; "*" stands for any text. Every other
        // line must be ok. %S is the server's address, %D the data directory.
        QTest::addColumn<QStringList>("failedLines");

        QTest::newRow("healthy") << "" << QStringList{};
        QTest::newRow("wrong key")
            << "wrong key"
            << QStringList{"FAILED  school's server %S: status 401, the server refused the key: correct apiKey (in "
                           "VELTRA_API_KEY)"};
        // Relies on nothing listening on port 9 of this machine, so that the connection fails. The
        // "*" takes the network error's own text.
        QTest::newRow("probe down")
            << "probe down"
            << QStringList{"FAILED  connectivity probe http://127.0.0.1:9/probe: no answer (HttpException: *): check "
                           "this machine's network, or connectivityProbeUrl (in VELTRA_CONNECTIVITY_PROBE_URL)"};
        // The probe is reached here, unlike in the row before: an answer alone is not enough, the
        // status has to be 200.
        QTest::newRow("probe answers 204")
            << "probe 204"
            << QStringList{"FAILED  connectivity probe %S/probe: status 204, which Veltra takes for no Internet: set "
                           "connectivityProbeUrl (in VELTRA_CONNECTIVITY_PROBE_URL) to a site that answers 200"};
        QTest::newRow("server down")
            << "server down"
            << QStringList{"FAILED  school's server http://127.0.0.1:9: no usable answer (HttpException: *): check "
                           "serverBaseUrl (in VELTRA_SERVER_BASE_URL) and this machine's network"};
        QTest::newRow("trailing slash on the server's address")
            << "trailing slash"
            << QStringList{"FAILED  school's server %S/: status 404, no such address: serverBaseUrl (in "
                           "VELTRA_SERVER_BASE_URL) must be the scheme and host only, without a path or a trailing "
                           "slash"};
        // One fault, two failed lines: the pending answers are read from the same file. The advice
        // speaks of Veltra's next start; the check itself must leave the damaged file where it is,
        // which the comparison of contents enforces.
        QTest::newRow("database damaged")
            << "database damaged"
            << QStringList{"FAILED  database %D/veltra.db: not a database: Veltra moves it aside and starts a fresh "
                           "one at its next start; keep the moved file (it may hold answers not yet sent), then run "
                           "veltra --sync",
                           "FAILED  pending answers: unknown, the database cannot be read: see above"};
        // Only the database line fails. With no file there can be no unsent answers, so the
        // pending answers line must still be ok.
        QTest::newRow("no database yet")
            << "no database"
            << QStringList{"FAILED  database %D/veltra.db: not made yet: run veltra --sync, so that students can "
                           "sign in without the network"};
        QTest::newRow("answers not sent")
            << "pending"
            << QStringList{"FAILED  pending answers: exams whose answers are only on this machine: 1 (exam ids 7): run "
                           "veltra --send-pending; should the school's server still not take them, have "
                           "each student sign in and press Resubmit on the exam's card while the exam is open; until "
                           "then keep veltra.db"};
        // Two students' answers to an exam the school deleted since: still one exam waiting.
        QTest::newRow("answers not sent, exam deleted")
            << "pending, deleted"
            << QStringList{"FAILED  pending answers: exams whose answers are only on this machine: 1 (exam ids 7): run "
                           "veltra --send-pending; should the school's server still not take them, have "
                           "each student sign in and press Resubmit on the exam's card while the exam is open; until "
                           "then keep veltra.db"};
        QTest::newRow("no secure store")
            << "no secure store"
            << QStringList{
                   "FAILED  secure store: none available (waited up to 2 s), so \"Remember me\" cannot keep a sign-in: "
                   "start a Secret Service (gnome-keyring) in the desktop session, or set rememberSignIn = "
                   "off for shared lab accounts"};
        // Only the settings line gives the reason; the lines that depend on settings say they were
        // not checked. Six fail here, and the data directory, database, pending answers and
        // display lines must stay ok, so the summary reads "Not ready: 6 of 10 checks FAILED".
        QTest::newRow("malformed machine's file: said once")
            << "malformed system file"
            << QStringList{"FAILED  settings: Exception: Cannot read %D/xdg/veltra/veltra.ini line 2: expected key = "
                           "value",
                           "FAILED  school's certificates: not checked: correct the settings first",
                           "FAILED  proxy: not checked: correct the settings first",
                           "FAILED  connectivity probe: not checked: correct the settings first",
                           "FAILED  school's server: not checked: correct the settings first",
                           "FAILED  secure store: not checked: correct the settings first"};
        // A bad value in one setting blocks only the checks that need it. Here those are the proxy
        // and the school's server, while the certificates, the probe and the secure store must
        // still be ok. In the two certificate file rows below, the certificates line fails in
        // place of the proxy line.
        QTest::newRow("plain http to a school's name")
            << "http server"
            << QStringList{"FAILED  settings: Exception: Setting serverBaseUrl must be an https address such as "
                           "https://school.example (plain http only to 127.0.0.1, ::1 or localhost), so that the API "
                           "key is never sent in clear, not \"http://school.example\": correct it in "
                           "VELTRA_SERVER_BASE_URL",
                           "FAILED  proxy: not checked: correct the settings first",
                           "FAILED  school's server: not checked: correct the settings first"};
        QTest::newRow("school's certificate file missing")
            << "no CA file"
            << QStringList{"FAILED  settings: Exception: Setting serverCaFile: cannot read %D/school-ca.pem (No such "
                           "file or directory): correct serverCaFile in VELTRA_SERVER_CA_FILE",
                           "FAILED  school's certificates: not checked: correct the settings first",
                           "FAILED  school's server: not checked: correct the settings first"};
        QTest::newRow("school's certificate file without a certificate")
            << "CA file empty"
            << QStringList{"FAILED  settings: Exception: Setting serverCaFile: %D/school-ca.pem holds no certificate "
                           "(a "
                           "PEM file with a -----BEGIN CERTIFICATE----- line): correct serverCaFile in "
                           "VELTRA_SERVER_CA_FILE",
                           "FAILED  school's certificates: not checked: correct the settings first",
                           "FAILED  school's server: not checked: correct the settings first"};
        QTest::newRow("missing setting")
            << "no server setting"
            << QStringList{"FAILED  settings: Exception: Missing setting serverBaseUrl: set VELTRA_SERVER_BASE_URL or "
                           "add serverBaseUrl to * or *",
                           "FAILED  proxy: not checked: correct the settings first",
                           "FAILED  school's server: not checked: correct the settings first"};
    }

    // Syncs a healthy machine, puts in the row's fault, then runs --check once and compares each
    // line, the exit code, the summary and the side effects with what the row expects.
    void reportsEachThingOnItsOwnLine()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, failedLines);

        SchoolServerFixture fixture(smallSchool());
        const QString server = QString::fromStdString(fixture.server().baseUrl());
        QString dataDirectory = fixture.database().directory();
        // Copied once the fixture stands, since the runs rely on variables this test doesn't set
        // for a healthy machine, such as VELTRA_SERVER_BASE_URL. Later inserts and removals change
        // only this copy, so one row can't affect the next.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Neither this file nor the directory below is created here, so settings files on the
        // developer's own machine can't alter the result.
        environment.insert(QStringLiteral("VELTRA_CONFIG_FILE"), dataDirectory + QStringLiteral("/none.ini"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dataDirectory + QStringLiteral("/no-system"));
        // Points veltra at a subdirectory that doesn't exist and skips the sync. From here
        // dataDirectory, which also fills %D, is that subdirectory, while
        // fixture.database().directory() remains its parent.
        if (fault == u"no database") {
            dataDirectory += QStringLiteral("/fresh");
            environment.insert(QStringLiteral("VELTRA_DATA_DIR"), dataDirectory);
        } else {
            // Runs while the environment is still healthy: it makes the veltra.db that the
            // database and pending rows then spoil.
            const Run sync = runVeltra(environment, QStringLiteral("--sync"));
            QVERIFY2(sync.exitCode == 0, qPrintable(sync.lines.join(u'\n') + sync.errors));
        }

        const QString databasePath = dataDirectory + QStringLiteral("/veltra.db");
        if (fault == u"wrong key")
            environment.insert(QStringLiteral("VELTRA_API_KEY"), QStringLiteral("wrong-key-00"));
        else if (fault == u"probe down")
            environment.insert(QStringLiteral("VELTRA_CONNECTIVITY_PROBE_URL"),
                               QStringLiteral("http://127.0.0.1:9/probe"));
        else if (fault == u"probe 204")
            fixture.server().answerWith("/probe", 204, "");
        else if (fault == u"server down")
            environment.insert(QStringLiteral("VELTRA_SERVER_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        else if (fault == u"trailing slash")
            environment.insert(QStringLiteral("VELTRA_SERVER_BASE_URL"), server + u'/');
        else if (fault == u"malformed system file") {
            // Leaves the file written below as the one place that names connectivityProbeUrl, and
            // that line can't be read.
            environment.remove(QStringLiteral("VELTRA_CONNECTIVITY_PROBE_URL"));
            environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dataDirectory + QStringLiteral("/xdg"));
            QVERIFY(QDir().mkpath(dataDirectory + QStringLiteral("/xdg/veltra")));
            QFile file(dataDirectory + QStringLiteral("/xdg/veltra/veltra.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("# lab 3\nconnectivityProbeUrl http://127.0.0.1:9/probe\n");
        } else if (fault == u"http server")
            environment.insert(QStringLiteral("VELTRA_SERVER_BASE_URL"), QStringLiteral("http://school.example"));
        else if (fault == u"no CA file" || fault == u"CA file empty") {
            // Both rows name the same path. Without the block below nothing exists there, which
            // gives the "cannot read" message instead of "holds no certificate".
            environment.insert(QStringLiteral("VELTRA_SERVER_CA_FILE"),
                               dataDirectory + QStringLiteral("/school-ca.pem"));
            if (fault == u"CA file empty") {
                QFile file(dataDirectory + QStringLiteral("/school-ca.pem"));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not a certificate\n");
            }
        } else if (fault == u"no server setting")
            environment.remove(QStringLiteral("VELTRA_SERVER_BASE_URL"));
        else if (fault == u"no secure store") {
            // A socket path where nothing listens, so the child finds no session bus even though
            // the test itself runs with a keyring.
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QStringLiteral("unix:path=") + dataDirectory + QStringLiteral("/no-bus"));
            // Keeps the row quick, and is the "2 s" in the expected line: the two must change
            // together.
            environment.insert(QStringLiteral("VELTRA_SECURE_STORE_TIMEOUT_SECONDS"), QStringLiteral("2"));
        } else if (fault == u"database damaged") {
            // Overwrites the whole file, header included, so SQLite sees no database at all rather
            // than one with a damaged page.
            QFile file(databasePath);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
        } else if (fault.startsWith(u"pending")) {
            // Writes to the synced database directly, which gives an unsent attempt without
            // sitting an exam. The prefix test above takes in both pending rows.
            auto database = SqliteDatabase::open(databasePath.toStdString());
            database->execute("INSERT INTO exam_attempts (exam_id, user_id, exam_status_id, transmission_status_id) "
                              "VALUES (7, 1, 1, 0)");
            // A second student's attempt at the same exam must leave the count at 1, as exams are
            // counted and not attempts. The exam's row is only marked as deleted, and its answers
            // must still be reported.
            if (fault == u"pending, deleted") {
                database->execute(
                    "INSERT INTO exam_attempts (exam_id, user_id, exam_status_id, transmission_status_id) "
                    "VALUES (7, 2, 1, 0)");
                database->execute("UPDATE exams SET deleted_at = '2026-12-14T12:00:00' WHERE id = 7");
            }
        }

        // Taken after the fault is in place, since the setup writes files too. It covers the
        // fixture's directory and what lies below it, so a veltra.db made under "fresh" would show
        // as well.
        const auto before = contentsOf(fixture.database().directory());
        // Forgets the requests made by the sync, so that the limit further down counts only those
        // of the check.
        fixture.server().clearRequests();
        const Run check = runVeltra(environment, QStringLiteral("--check"));
        const QString output = check.lines.join(u'\n');

        // One line per thing, in this order, then the summary.
        const QStringList
            things{"settings", "data directory",     "database",        "pending answers", "school's certificates",
                   "proxy",    "connectivity probe", "school's server", "secure store",    "display"};
        // Must come before the loop: a failed QCOMPARE leaves the test, so the indexes below stay
        // within the lines. It also rules out extra lines, such as a clock warning.
        QCOMPARE(check.lines.size(), things.size() + 1);
        QStringList failed;
        for (qsizetype i = 0; i < things.size(); ++i) {
            const QString &line = check.lines[i];
            // Both marks, "FAILED  " and "ok      ", are padded to 8 characters, so the name
            // starts at the same place in each line.
            QVERIFY2(line.mid(8).startsWith(things[i]), qPrintable(output));
            if (line.startsWith(u"FAILED  "))
                failed << line;
            else
                QVERIFY2(line.startsWith(u"ok      "), qPrintable(output));
        }
        // With equal counts, the failed lines can be paired with the row's patterns by position,
        // which checks their order too.
        QCOMPARE(failed.size(), failedLines.size());
        for (qsizetype i = 0; i < failed.size(); ++i) {
            // Works on a copy of the pattern and fills in the addresses before matching, so that
            // only "*" is left open.
            const QString pattern = QString(failedLines[i])
                                        .replace(QStringLiteral("%S"), server)
                                        .replace(QStringLiteral("%D"), dataDirectory);
            QVERIFY2(matches(failed[i], pattern), qPrintable(failed[i] + QStringLiteral("\n  expected: ") + pattern));
        }
        // A single failure is enough for exit code 1: the "no secure store" row gives 1 and "Not
        // ready: 1 of 10 checks FAILED".
        QCOMPARE(check.exitCode, failed.isEmpty() ? 0 : 1);
        QCOMPARE(check.lines.last(), failed.isEmpty()
                                         ? QStringLiteral("Ready")
                                         : QStringLiteral("Not ready: %1 of 10 checks FAILED").arg(failed.size()));

        // It changes nothing, shows no key, and asks the server one small thing.
        QCOMPARE(contentsOf(fixture.database().directory()), before);
        // contentsOf() sees files only, so an empty data directory made by the check would slip
        // past the comparison above. This catches it.
        QVERIFY(!QFileInfo::exists(fixture.database().directory() + QStringLiteral("/fresh")));
        QVERIFY(!(output + check.errors).contains(u"demo-key-123"));
        // At most one request for the probe and one for the school years. It may be none, as when
        // the settings can't be read and both checks are left out.
        QVERIFY(fixture.server().requests().size() <= 2);
        for (const auto &request : fixture.server().requests())
            QVERIFY2(request.target == "/probe" || request.target.ends_with("/apis/api_school_year/get_all"),
                     request.target.c_str());
    }

    // Checks the full text of a healthy report, which the fault test looks at only by mark and
    // name. Settings come from two places here, so the first line has to tell which came from
    // where.
    void healthyLinesSayWhatWasFound()
    {
        SchoolServerFixture fixture(smallSchool());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString directory = fixture.database().directory();
        // The key and the limits from the machine's file, the rest from the environment.
        QVERIFY(QDir().mkpath(directory + QStringLiteral("/xdg/veltra")));
        QFile system(directory + QStringLiteral("/xdg/veltra/veltra.ini"));
        QVERIFY(system.open(QIODevice::WriteOnly));
        system.write("apiKey = demo-key-123\nfetchStallSeconds = 40\n");
        // Closed by hand because the QFile lives until the end of the test: the text might
        // otherwise still be in its buffer when veltra reads the file.
        system.close();
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), directory + QStringLiteral("/xdg"));
        environment.insert(QStringLiteral("VELTRA_CONFIG_FILE"), directory + QStringLiteral("/none.ini"));
        // With the key gone from the environment, the sync and the check can get it only from the
        // machine's file.
        environment.remove(QStringLiteral("VELTRA_API_KEY"));
        QCOMPARE(runVeltra(environment, QStringLiteral("--sync")).exitCode, 0);

        const Run check = runVeltra(environment, QStringLiteral("--check"));
        QCOMPARE(check.exitCode, 0);
        const QString server = QString::fromStdString(fixture.server().baseUrl());
        // Only free space, proxy and screen size are left open with "*". The rest is exact, so a
        // change to smallSchool() or to the database's version has to be carried over here. The
        // display line needs veltra to run on the offscreen platform, which this test doesn't set
        // itself.
        const QStringList expected{
            "ok      settings: serverBaseUrl from VELTRA_SERVER_BASE_URL; apiKey, fetchStallSeconds from " + directory
                + "/xdg/veltra/veltra.ini; connectivityProbeUrl from VELTRA_CONNECTIVITY_PROBE_URL; the rest default",
            "ok      data directory " + directory + ": writable, * free",
            "ok      database " + directory + "/veltra.db: version 10, integrity ok, accounts: 1, exams: 1",
            "ok      pending answers: none, every exam taken here reached the school's server",
            "ok      school's certificates: the system's store (serverCaFile is not set)",
            "ok      proxy: *",
            "ok      connectivity probe " + server + "/probe: status 200",
            "ok      school's server " + server + ": the key is accepted (school years listed: 1)",
            "ok      secure store: answers (service \"veltra\")",
            "ok      display offscreen: offscreen, *x*",
            "Ready",
        };
        QCOMPARE(check.lines.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(matches(check.lines[i], expected[i]),
                     qPrintable(check.lines[i] + QStringLiteral("\n  expected: ") + expected[i]));
    }

    // A positive number puts the server ahead, so the device is reported as behind, and the
    // reverse. An empty clockLine means that no clock line may appear. The rows place the limit
    // for a warning somewhere between 90 and 300 seconds without fixing it. The "*" parts allow
    // for the time that passes before the check: five minutes may well be reported as 4 min and
    // some seconds.
    void saysWhenTheServersClockIsOff_data()
    {
        QTest::addColumn<int>("serverAheadSeconds");
        QTest::addColumn<QString>("clockLine");
        QTest::newRow("in step") << 0 << QString();
        QTest::newRow("a minute and a half ahead: within reason") << 90 << QString();
        QTest::newRow("five minutes ahead") << 300
                                            << "warning clock: The device clock is * min * s behind the school's "
                                               "server: exam times follow the server, but set this computer's clock "
                                               "right";
        QTest::newRow("two hours behind") << -7200
                                          << "warning clock: The device clock is * h * min * s ahead of the "
                                             "school's server: exam times follow the server, but set this "
                                             "computer's clock right";
    }

    void saysWhenTheServersClockIsOff()
    {
        QFETCH(int, serverAheadSeconds);
        QFETCH(QString, clockLine);
        SchoolServerFixture fixture(smallSchool());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QCOMPARE(runVeltra(environment, QStringLiteral("--sync")).exitCode, 0);
        // Set after the sync, so only the check meets the shifted date.
        fixture.server().setDate(std::chrono::system_clock::now() + std::chrono::seconds(serverAheadSeconds));

        const Run check = runVeltra(environment, QStringLiteral("--check"));
        // A word to the staff, not a failure: exam times follow the server.
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(check.lines.last(), QStringLiteral("Ready"));
        // indexOf() wants the expression to match the whole line, hence the ".*" at the end.
        const qsizetype server = check.lines.indexOf(QRegularExpression(QStringLiteral("ok      school's server .*")));
        QVERIFY2(server >= 0, qPrintable(check.lines.join(u'\n')));
        const QStringList clock = check.lines.filter(QStringLiteral("clock"));
        if (clockLine.isEmpty()) {
            QVERIFY2(clock.isEmpty(), qPrintable(clock.join(u'\n')));
            return;
        }
        QCOMPARE(clock.size(), 1);
        // The warning must come directly after the server's line. value() gives an empty string
        // past the end, so a missing line fails the match instead of reading out of range.
        QVERIFY2(matches(check.lines.value(server + 1), clockLine), qPrintable(check.lines.join(u'\n')));
    }
};

// The test process needs no display of its own, as only the veltra child has to do with one. The
// .moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestSelfCheck)
#include "test_self_check.moc"
