/*
 * Starts the real veltra executable as a child process and judges it from outside: by exit code,
 * by what it writes to stdout and stderr, by the requests that reach the fixture's school server
 * and by the rows left in its database. Each test builds its own SchoolServerFixture, and
 * prepare() ties a process to it before the process starts. Processes prepared with the same
 * fixture share one data directory, which is how the tests make a second start or a headless
 * command meet a running window. Tests that need such a window go through startWindow(), which
 * returns after the sync, so that request counts taken later are settled.
 */
#include "data/database/class_list_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "support/exam_attempts.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// The veltra executable with the settings pointing at the fixture.
void prepare(QProcess &process, SchoolServerFixture &fixture)
{
    // The environment is read anew on each call, so a variable set with qputenv() before prepare()
    // reaches the child, and one set after it does not. The delivery retry check in
    // sendPendingEmptiesTheMachine relies on this.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The app's lock file lies in this directory too, so starts on different fixtures do not block
    // each other.
    environment.insert(QStringLiteral("VELTRA_DATA_DIR"), fixture.database().directory());
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(VELTRA_BINARY));
}

} // namespace

// In each test the fixture is declared before the processes, so the processes are destroyed first.
// QProcess kills a child that still runs and waits for its end, so even a test that returns early
// at a failed check leaves no app running on a fixture that is gone.
class TestVeltraProcess final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpSyncsExactlyOnce()
    {
        SchoolServerFixture fixture(smallSchool());
        QProcess veltra;
        prepare(veltra, fixture);
        veltra.start();
        QVERIFY(veltra.waitForStarted());
        // The tables are fetched in SyncOrder, so a request for the last one shows that the sync
        // has come to its end.
        const std::string last = SchoolServer::endpointOf(SyncOrder.back());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.server().requestsTo(last), 1, 20000);
        // The sync has written its last table once the app says so.
        QByteArray errors;
        // Each read empties the process's buffer, so the pieces are added up: "Syn" in one poll
        // and "ced" in the next still match.
        QTRY_VERIFY_WITH_TIMEOUT((errors += veltra.readAllStandardError()).contains("Synced"), 20000);
        // The window would stay open by itself. Once the process has ended, no further request can
        // change the counts compared below.
        veltra.kill();
        veltra.waitForFinished();

        QCOMPARE(fixture.server().requestsTo("/probe"), 1);
        for (const std::string &table : SyncOrder)
            QCOMPARE(fixture.server().requestsTo(SchoolServer::endpointOf(table)), 1);
    }

    void quitsCleanlyWhileTheSyncWaits()
    {
        // The sync's requests wait for the first frame, and the app quits right
        // after it: the window, the sync container and the HTTP client all go
        // with the sync still waiting on its first request.
        SchoolServerFixture fixture(smallSchool());
        QProcess veltra;
        prepare(veltra, fixture);
        veltra.setArguments({QStringLiteral("--exit-after-first-frame")});
        veltra.start();
        QVERIFY(veltra.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(veltra.readAllStandardError());
        // The exit code means something only after a normal exit, so a crash is ruled out through
        // exitStatus().
        QVERIFY2(veltra.exitStatus() == QProcess::NormalExit && veltra.exitCode() == 0, qPrintable(errors));
        QVERIFY(veltra.readAllStandardOutput().startsWith("first-frame "));
        // An exit code of 0 does not rule these out: Qt's warnings leave it as it is, and the
        // undefined behaviour sanitizer by default reports a "runtime error" and lets the program
        // go on.
        for (const char *trouble : {"Sanitizer", "runtime error", "QSocketNotifier", "QObject::", "QTimer"})
            QVERIFY2(!errors.contains(QLatin1String(trouble)), qPrintable(errors));
    }

    void helpListsOnlyTheUsersOptions()
    {
        SchoolServerFixture fixture(smallSchool());
        QProcess veltra;
        prepare(veltra, fixture);
        veltra.setArguments({QStringLiteral("--help")});
        veltra.start();
        QVERIFY(veltra.waitForFinished(30000));
        QCOMPARE(veltra.exitCode(), 0);
        const QString help = QString::fromLocal8Bit(veltra.readAllStandardOutput());
        for (const char *option : {"--help", "--version", "--sync", "--send-pending", "--check"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        // Searched without the leading dashes, so a mention of the name anywhere in the help text
        // fails the test too.
        for (const char *option : {"exit-after-first-frame", "exit-after-sync", "check-display"})
            QVERIFY2(!help.contains(QLatin1String(option)), option);
    }

    // Hidden from --help, the benchmarks' options still work.
    void quitsOnceTheSyncHasEnded()
    {
        SchoolServerFixture fixture(smallSchool());
        QProcess veltra;
        prepare(veltra, fixture);
        veltra.setArguments({QStringLiteral("--exit-after-sync")});
        veltra.start();
        QVERIFY(veltra.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(veltra.readAllStandardError());
        QVERIFY2(veltra.exitStatus() == QProcess::NormalExit && veltra.exitCode() == 0, qPrintable(errors));
        QVERIFY(veltra.readAllStandardOutput().startsWith("after-sync "));
        QVERIFY2(errors.contains(QLatin1String("Synced")), qPrintable(errors));
    }

    // Qt Test pairs this with the test of the same name by the _data suffix and runs that test
    // once for each row.
    void headlessSyncReportsAndExits_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastLine");

        QTest::newRow("synced") << "" << 0 << "Synced";
        QTest::newRow("exams fail") << "exams" << 1
                                    << "Failed to sync from the api: Exception: Failed to fetch exams: Exception: "
                                       "Failed to fetch exams";
    }

    void headlessSyncReportsAndExits()
    {
        QFETCH(QString, failingTable);
        QFETCH(int, exitCode);
        QFETCH(QString, lastLine);

        SchoolServerFixture fixture(smallSchool());
        // The failing answer is set before the process starts, as the sync begins on its own and
        // could otherwise fetch the table first.
        if (!failingTable.isEmpty())
            fixture.server().answerWith(SchoolServer::endpointOf(failingTable.toStdString()), 500, "");
        QProcess veltra;
        prepare(veltra, fixture);
        veltra.setArguments({QStringLiteral("--sync")});
        veltra.start();
        QVERIFY(veltra.waitForFinished(30000));
        QCOMPARE(veltra.exitCode(), exitCode);
        // Without trimmed(), the newline that ends the output would make the last element empty:
        // "a\nb\n" splits into "a", "b" and "".
        const QStringList lines = QString::fromUtf8(veltra.readAllStandardOutput()).trimmed().split(u'\n');
        QCOMPARE(lines.last(), lastLine);
        // This holds for both rows: users come before exams in the sync, so their line is already
        // out when exams fail.
        QCOMPARE(lines.first(), QStringLiteral("users: 1 rows changed, 0 already up to date"));
        QVERIFY(!QString::fromUtf8(veltra.readAllStandardError()).contains(u"demo-key-123")); // the key never shows
    }

    void aSecondStartBringsTheFirstToTheFront()
    {
        SchoolServerFixture fixture(smallSchool());
        QProcess first;
        QByteArray firstErrors;
        startWindow(first, fixture, firstErrors);

        QProcess second;
        prepare(second, fixture);
        second.start();
        QVERIFY(second.waitForFinished(30000));
        const QByteArray secondErrors = second.readAllStandardError();
        QVERIFY2(secondErrors.contains("Veltra is already running on this computer"), secondErrors.constData());
        // A second window start that gives way counts as success, unlike the headless commands,
        // which exit with 1 beside a running window.
        QCOMPARE(second.exitCode(), 0);
        // It synced nothing: only the first did.
        QCOMPARE(fixture.server().requestsTo("/probe"), 1);
        // The first process learns of the second start in its own time, so its stderr is polled
        // further, added to what startWindow() has already collected.
        QTRY_VERIFY_WITH_TIMEOUT((firstErrors += first.readAllStandardError()).contains("to the front"), 20000);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }

    void aLockLeftByAKilledAppDoesNotBlock()
    {
        SchoolServerFixture fixture(smallSchool());
        QProcess crashed;
        QByteArray errors;
        startWindow(crashed, fixture, errors);
        crashed.kill();
        // The next start must find the old process gone. Were it still ending, the test would be
        // about a live holder of the lock.
        QVERIFY(crashed.waitForFinished());
        // Shows that the kill did leave the file behind; without it, the next start would prove
        // nothing about leftover locks.
        QVERIFY(QFile::exists(fixture.database().directory() + QStringLiteral("/veltra.lock")));

        QProcess next;
        prepare(next, fixture);
        next.setArguments({QStringLiteral("--exit-after-first-frame")});
        next.start();
        QVERIFY(next.waitForFinished(30000));
        QVERIFY2(next.exitCode() == 0, next.readAllStandardError().constData());
        QVERIFY(next.readAllStandardOutput().startsWith("first-frame "));
    }

    void headlessCommandsRefuseWhileTheWindowRuns_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("sync") << "--sync";
        QTest::newRow("send-pending") << "--send-pending";
    }

    void headlessCommandsRefuseWhileTheWindowRuns()
    {
        QFETCH(QString, command);
        SchoolServerFixture fixture(smallSchool());
        QProcess window;
        QByteArray errors;
        startWindow(window, fixture, errors);

        QProcess headless;
        prepare(headless, fixture);
        headless.setArguments({command});
        headless.start();
        QVERIFY(headless.waitForFinished(30000));
        QCOMPARE(headless.exitCode(), 1);
        // The whole of stderr is compared, so any further warning beside this message fails the
        // test.
        QCOMPARE(QString::fromUtf8(headless.readAllStandardError()).trimmed(),
                 QStringLiteral("Veltra is already running on this computer: close it, then run this again."));
        // Neither a second sync nor a check's probe went out.
        QCOMPARE(fixture.server().requestsTo("/probe"), 1);
        QCOMPARE(window.state(), QProcess::Running);
        window.kill();
        window.waitForFinished();

        // Once the window is gone, the command runs.
        headless.start();
        // The same QProcess runs again with the program, arguments and environment it was given
        // for the first try.
        QVERIFY(headless.waitForFinished(30000));
        QCOMPARE(headless.exitCode(), 0);
        QVERIFY(!QString::fromUtf8(headless.readAllStandardError()).contains(u"already running"));
    }

    // The check changes nothing: staff may run it beside a window that misbehaves.
    void theCheckRunsBesideTheWindow()
    {
        SchoolServerFixture fixture(smallSchool());
        QProcess window;
        QByteArray errors;
        startWindow(window, fixture, errors);

        QProcess check;
        prepare(check, fixture);
        check.setArguments({QStringLiteral("--check")});
        check.start();
        QVERIFY(check.waitForFinished(30000));
        const QString output = QString::fromUtf8(check.readAllStandardOutput());
        QVERIFY2(!QString::fromUtf8(check.readAllStandardError()).contains(u"already running"), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("ok      database ")), qPrintable(output));
        // One probe is from the window's own sync, the other from the check.
        QCOMPARE(fixture.server().requestsTo("/probe"), 2);
        QCOMPARE(window.state(), QProcess::Running);
        window.kill();
        window.waitForFinished();
    }

    void sendPendingEmptiesTheMachine()
    {
        SchoolServerFixture fixture({});
        // The rows go in from this process, straight into the database that the child will open.
        // Each points to the one before: exam 7 to class 5, item 70 to exam 7. Each insert is
        // waited for before the next begins.
        waitForTask(ClassListDao::instance().insertClassList(
            JsonRecords::parseList<ClassListModel>(R"([{"id":5,"name":"Biology"}])")));
        waitForTask(ExamDao::instance().insertExams(
            JsonRecords::parseList<ExamModel>(R"([{"id":7,"classlist_id":5,"term":"Midterm"}])")));
        waitForTask(ExamItemDao::instance().insertExamItems(
            JsonRecords::parseList<ExamItemModel>(R"([{"id":70,"exam_id":7}])")));
        ExamAttempts::storeTaken(fixture.database(), 7, 1);
        // The answer is a word that has no other reason to turn up in the output, so run() can
        // search for it as a leak.
        fixture.database().execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, "
                                   "responses) VALUES (1, 5, 7, 70, 'Photosynthesis')");

        // Each run: exit code, then stdout's lines.
        const auto run = [&fixture](QStringList &lines) {
            QProcess veltra;
            prepare(veltra, fixture);
            veltra.setArguments({QStringLiteral("--send-pending")});
            veltra.start();
            // The codes -1 for a timeout and -2 for a leak differ from the 0 and 1 the test
            // expects, so the failed comparison tells which it was. After a timeout, lines keeps
            // its earlier content.
            if (!veltra.waitForFinished(30000))
                return -1;
            const QString output = QString::fromUtf8(veltra.readAllStandardOutput());
            const QString errors = QString::fromUtf8(veltra.readAllStandardError());
            lines = output.trimmed().split(u'\n');
            // Neither answers nor the key ever show.
            const bool quiet = !(output + errors).contains(u"Photosynthesis")
                               && !(output + errors).contains(u"demo-key-123");
            return quiet ? veltra.exitCode() : -2;
        };

        QStringList lines;
        fixture.server().answerWith(std::string(SchoolServer::SubmissionPath), 503, "busy");
        QCOMPARE(run(lines), 1);
        QCOMPARE(lines, (QStringList{QStringLiteral("exam 7 (Biology): still waiting, Exception: The school's "
                                                    "server did not take the answers"),
                                     QStringLiteral("Exams still waiting to be sent: 1")}));

        fixture.server().clearOverrides();
        QCOMPARE(run(lines), 0);
        // The receipt is the first twelve digits of the body's hash in capitals, in groups of
        // four: 3f9a1c2b77d0... becomes 3F9A-1C2B-77D0.
        const QString code = qs(fixture.server().submissionHashes().front().substr(0, 12)).toUpper();
        QCOMPARE(lines, (QStringList{QStringLiteral("exam 7 (Biology): delivered, receipt %1-%2-%3")
                                         .arg(code.mid(0, 4), code.mid(4, 4), code.mid(8, 4)),
                                     QStringLiteral("No answers are waiting to be sent")}));
        QCOMPARE(ExamAttempts::transmissionOf(fixture.database(), 7), std::vector<std::string>{"1"});

        QCOMPARE(run(lines), 0);
        QCOMPARE(lines, QStringList{QStringLiteral("No answers are waiting to be sent")});
        // Still one: the attempt answered with 503 is not among the submissions, and the last run
        // sent nothing.
        QCOMPARE(fixture.server().submissions().size(), std::size_t(1));

        // The school takes the answers, but their record cannot be written
        // here: still waiting, exit 1, the receipt kept in the rescue file;
        // the next run records it from there, without sending again.
        fixture.database().execute("UPDATE exam_attempts SET transmission_status_id = 0");
        // With the status back at 0 and the receipt row gone, the exam is waiting again, and the
        // next run sends it a second time.
        fixture.database().execute("DELETE FROM answer_receipts");
        // A trigger is stored in the database file, so it also acts on the child's own connection.
        // RAISE(ABORT) makes the insert fail with the given text, which the output must then pass
        // on.
        fixture.database().execute("CREATE TRIGGER failing_disk BEFORE INSERT ON answer_receipts "
                                   "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        QCOMPARE(run(lines), 1);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(u"exam 7 (Biology): delivered, not recorded on this computer: ")
                     && lines[0].contains(u"disk I/O error"),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("Exams still waiting to be sent: 1"));
        fixture.database().execute("DROP TRIGGER failing_disk");
        QCOMPARE(run(lines), 0);
        QCOMPARE(lines, QStringList{QStringLiteral("No answers are waiting to be sent")});
        const auto bodies = fixture.server().submissions();
        // The first delivery and the one made under the trigger; the run after the trigger was
        // dropped added none.
        QCOMPARE(bodies.size(), std::size_t(2));
        QCOMPARE(bodies[1], bodies[0]);
        // The table was emptied before, so this single row comes from the receipt kept in the
        // rescue file.
        QCOMPARE(fixture.database().rowsOf("SELECT body_sha256 FROM answer_receipts"),
                 std::vector<std::string>{fixture.server().submissionHashes()[1]});
        QCOMPARE(ExamAttempts::transmissionOf(fixture.database(), 7), std::vector<std::string>{"1"});

        // A value that is not a number must end the run with 1 and a message that names the
        // setting.
        qputenv("VELTRA_DELIVERY_RETRY_SECONDS", "soon");
        QCOMPARE(run(lines), 1);
        qunsetenv("VELTRA_DELIVERY_RETRY_SECONDS");
        QVERIFY2(lines.last().contains(u"deliveryRetrySeconds"), qPrintable(lines.join(u'\n')));
    }

private:
    // The app's window, started and synced.
    static void startWindow(QProcess &veltra, SchoolServerFixture &fixture, QByteArray &errors)
    {
        // The checks below return from the function when they fail, so it has to be void. The
        // stderr read here is handed back through errors, as it cannot be read from the process
        // again.
        prepare(veltra, fixture);
        veltra.start();
        QVERIFY(veltra.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT((errors += veltra.readAllStandardError()).contains("Synced"), 20000);
    }
};

// This process needs no GUI application object, since the windows belong to the child processes.
QTEST_GUILESS_MAIN(TestVeltraProcess)
#include "test_veltra_process.moc"
