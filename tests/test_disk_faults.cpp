#include "app_window.h"
#include "blocs/exam_form/answer_autosave.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "data/database/database_helper.h"
#include "data/database/rescue_file.h"
#include "platform/clock.h"
#include "platform/errors/database_error.h"
#include "platform/errors/nested_failure.h"
#include "platform/process_services.h"
#include "platform/sqlite/sqlite_database.h"
#include "platform/ui/modal_dialog.h"
#include "school_data_generator.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_list_widget.h"
#include "screens/exam_form/components/storage_warning_banner.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/child_process.h"
#include "support/exam_fixtures.h"
#include "support/exam_screen_parts.h"
#include "support/fake_clock.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/typing.h"
#include "widgets/confirm_submit_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

// Veltra on a failing disk, each run a process of its own: libfiu's fiu-run
// fails chosen system calls of it (fiu-ctrl switches them while it runs), and
// the fail-open shim fails the opens of one path. Each row of a table is one
// fault and what the student, the staff and the file see through it.
namespace {

// What the student types: accents, CJK, an emoji outside the BMP and a line break.
const QString Essay = QStringLiteral(u"Photosynthèse — 光合作用 🌱\nLine two: ÆØÅ ß ✓ end.");

void say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// The child: the app's window with the exam screen. "once" drops the
// connection the exam was read through (so the next write opens the file
// again) and types the essay once; "steadily" types it again and again, a
// key every 20 ms. It says "typed N" after each key, and after each write of
// the autosave "saved" or "failed <reason>", then "band <the warning's text>"
// or "band hidden".
int runChild(int argc, char *argv[])
{
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray("once");
    QApplication app(argc, argv);
    ProcessServices services;
    AppWindow window(services);
    FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 45)));
    auto *screen = new ExamFormScreen(ExamFixtures::loadExam(), 1);
    window.setContent(screen);
    window.resize(1000, 700);
    window.show();

    const auto sayBand = [screen] {
        StorageWarningBanner *band = storageWarningOf(screen);
        say(band->isHidden() ? QByteArray("band hidden") : "band " + band->text().toUtf8());
    };
    QObject::connect(autosaveOf(screen), &AnswerAutosave::saved, screen, [sayBand] {
        say("saved");
        sayBand();
    });
    // Queued: the screen's own reaction (the band, the rescue file) comes first.
    QObject::connect(
        autosaveOf(screen), &AnswerAutosave::saveFailed, screen,
        [sayBand](const QString &reason) {
            say("failed " + reason.toUtf8());
            sayBand();
        },
        Qt::QueuedConnection);

    QPlainTextEdit *field = currentPageOf(screen)->answerField();
    if (mode == "submit") {
        // Types the essay and submits it as the student does; says
        // "submitted" once the submission has ended.
        QTimer::singleShot(0, field, [&window, screen, field] {
            Typing::typeText(field, Essay);
            QTest::mouseClick(questionListOf(screen)->submitEntry(), Qt::LeftButton);
            const QList<ModalDialog *> dialogs = ModalDialog::openDialogs(&window);
            auto *confirm = dialogs.isEmpty() ? nullptr
                                              : qobject_cast<ConfirmSubmitDialog *>(dialogs.last()->content());
            if (!confirm) {
                say("no confirmation dialog");
                return;
            }
            QTest::mouseClick(confirm->submitButton(), Qt::LeftButton);
            auto *ended = new QTimer(screen);
            QObject::connect(ended, &QTimer::timeout, screen, [screen, ended] {
                const ExamFormState state = examFormBlocOf(screen)->state();
                if (examFormBlocOf(screen)->handlersRunning() > 0
                    || !(std::holds_alternative<ExamSubmittingResponsesSuccessState>(state)
                         || std::holds_alternative<ExamSubmittingResponsesFailedState>(state)))
                    return;
                ended->stop();
                say("submitted");
            });
            ended->start(20);
        });
        return QApplication::exec();
    }
    const QStringList keys = Typing::keystrokesOf(Essay);
    QTimer typing;
    int typed = 0;
    if (mode == "once")
        DatabaseHelper::instance().closeDatabase();
    QObject::connect(&typing, &QTimer::timeout, field, [&] {
        Typing::typeKey(field, keys.at(typed % keys.size()));
        ++typed;
        say("typed " + QByteArray::number(typed));
        if (mode == "once" && typed == keys.size())
            typing.stop();
    });
    typing.start(mode == "once" ? 0 : 20);
    return QApplication::exec();
}

// The text the child has typed after count keys.
QString typedText(int count)
{
    const QStringList keys = Typing::keystrokesOf(Essay);
    QString text;
    for (int i = 0; i < count; ++i)
        text += keys.at(i % keys.size());
    return text;
}

int keyCount(const QString &text)
{
    return static_cast<int>(Typing::keystrokesOf(text).size());
}

// A process under a fault: under fiu-run (with commands to run at its
// start, and fiu-ctrl's control while it runs), the fail-open shim, or both.
struct Fault {
    bool underFiu = false;
    QStringList fiuCommands; // "enable name=posix/io/rw/pread*,failinfo=5"
    QString failOpenPath;    // the shim fails the opens of this path
    int failOpenErrno = EIO;
    int failOpenSkip = 0;  // opens that succeed before the first that fails
    int failOpenCount = 1; // -1: every one
    bool failOpenReadWriteOnly = false;
};

void arrange(QProcess &process, const QString &program, const QStringList &arguments, const Fault &fault)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A preloaded library comes before the sanitizer's runtime, which would refuse to start.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    QStringList preload;
    if (!fault.failOpenPath.isEmpty()) {
        preload << QStringLiteral(FAIL_OPEN_SHIM);
        environment.insert(QStringLiteral("VELTRA_FAIL_OPEN_PATH"), fault.failOpenPath);
        environment.insert(QStringLiteral("VELTRA_FAIL_OPEN_ERRNO"), QString::number(fault.failOpenErrno));
        environment.insert(QStringLiteral("VELTRA_FAIL_OPEN_SKIP"), QString::number(fault.failOpenSkip));
        environment.insert(QStringLiteral("VELTRA_FAIL_OPEN_COUNT"), QString::number(fault.failOpenCount));
        if (fault.failOpenReadWriteOnly)
            environment.insert(QStringLiteral("VELTRA_FAIL_OPEN_READWRITE"), QStringLiteral("1"));
    }
    if (!fault.underFiu && fault.fiuCommands.isEmpty()) {
        if (!preload.isEmpty())
            environment.insert(QStringLiteral("LD_PRELOAD"), preload.join(u' '));
        process.setProgram(program);
        process.setArguments(arguments);
    } else {
        // fiu-run sets the preload list itself and execs what it is given,
        // so the program keeps its process id for fiu-ctrl.
        environment.insert(QStringLiteral("VELTRA_EXTRA_PRELOAD"), preload.join(u' '));
        QStringList fiuArguments{QStringLiteral("-x")};
        for (const QString &command : fault.fiuCommands)
            fiuArguments << QStringLiteral("-c") << command;
        QStringList inner = {program};
        inner += arguments;
        if (!preload.isEmpty()) {
            // The shim joins fiu's libraries: env adds it, then execs the program.
            inner = QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("LD_PRELOAD=\"$VELTRA_EXTRA_PRELOAD $LD_PRELOAD\" exec \"$0\" \"$@\"")}
                    + inner;
        }
        process.setProgram(QStringLiteral("fiu-run"));
        process.setArguments(fiuArguments + inner);
    }
    process.setProcessEnvironment(environment);
}

struct Run {
    int exitCode = -1;
    QString output;
    QString errors;
};

Run runVeltra(const QStringList &arguments, const Fault &fault = {})
{
    QProcess veltra;
    arrange(veltra, QStringLiteral(VELTRA_BINARY), arguments, fault);
    veltra.start();
    if (!veltra.waitForFinished(60000)) {
        veltra.kill();
        veltra.waitForFinished();
    }
    return {veltra.exitStatus() == QProcess::NormalExit ? veltra.exitCode() : -1,
            QString::fromUtf8(veltra.readAllStandardOutput()), QString::fromUtf8(veltra.readAllStandardError())};
}

// libfiu's preload wraps malloc, which the address sanitizer's runtime
// cannot share: a sanitized process under fiu-run hangs at its first
// allocations. The shim wraps only open, and runs under both.
#ifdef __SANITIZE_ADDRESS__
constexpr bool FiuRunsHere = false;
#else
constexpr bool FiuRunsHere = true;
#endif
#define SKIP_WITHOUT_FIU()                                                                                             \
    if (!FiuRunsHere)                                                                                                  \
    QSKIP("libfiu's preload cannot run in a sanitized process")

// Switches failpoints of a process started under fiu-run.
void fiuControl(qint64 pid, const QString &command)
{
    QProcess control;
    control.start(QStringLiteral("fiu-ctrl"), {QStringLiteral("-c"), command, QString::number(pid)});
    QVERIFY(control.waitForFinished(10000));
    QCOMPARE(control.exitCode(), 0);
}

// Wrong words for a read or write error: the file passes the integrity check.
bool callsASoundFileBroken(const QString &text)
{
    return text.contains(u"malformed") || text.contains(u"damaged") || text.contains(u"delete");
}

} // namespace

class TestDiskFaults final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("fiu-run")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("fiu-ctrl")).isEmpty())
            QFAIL("fiu-run and fiu-ctrl are missing: run scripts/install-deps.sh");
    }

    void cleanup()
    {
        if (m_child && QTest::currentTestFailed()) {
            qWarning("the child said:\n%s\n%s", readOutput().right(2000).constData(),
                     m_child->readAllStandardError().right(3000).constData());
        }
        if (m_child && m_child->state() != QProcess::NotRunning) {
            m_child->kill();
            m_child->waitForFinished();
        }
        m_child.reset();
        m_output.clear();
        m_lastStored.reset();
        DatabaseHelper::instance().closeDatabase();
    }

    // One open of veltra.db for writing fails: SQLite would quietly open it
    // read-only instead, and every write after it would fail for the rest
    // of the run. The write that met the fault warns; the next lands.
    void aFailedOpenForWritingPassesWithTheFault_data()
    {
        QTest::addColumn<int>("failedOpens");
        QTest::newRow("one EIO") << 1;
        QTest::newRow("two in a row") << 2;
    }

    void aFailedOpenForWritingPassesWithTheFault()
    {
        QFETCH(int, failedOpens);
        TestDatabase database;
        ExamFixtures::storeExam(3);
        Fault fault;
        fault.failOpenPath = QString::fromStdString(database.path());
        // The exam is read through the first; the next is the autosave's.
        fault.failOpenSkip = 1;
        fault.failOpenCount = failedOpens;
        fault.failOpenReadWriteOnly = true;
        startChild("once", fault);
        QTRY_VERIFY_WITH_TIMEOUT(said("typed " + QByteArray::number(keyCount(Essay))), 30000);
        // The write that met the fault said so, on the screen and the console.
        QTRY_VERIFY_WITH_TIMEOUT(said("band Your answers could not be saved on this computer: the database file could "
                                      "only be opened for reading ("),
                                 30000);
        // The next try opens it for writing, and the answer lands.
        QTRY_COMPARE_WITH_TIMEOUT(storedAnswer(database), std::optional<QString>(Essay), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m_output.endsWith("saved\nband hidden\n") || readOutput().endsWith("band hidden\n"),
                                 30000);
        const QString errors = QString::fromUtf8(m_child->readAllStandardError());
        QCOMPARE(errors.count(u"fail-open shim: failed an open"), failedOpens);
        QVERIFY2(!errors.contains(u"attempt to write a readonly database"), qPrintable(errors));
        QVERIFY2(errors.contains(u"Saving works again"), qPrintable(errors));
    }

    // Writes fail while the student types on: the rescue file keeps up with
    // the typing, so a kill during the fault loses no more than the
    // autosave's moment; and once the disk recovers every key is stored.
    void typingThroughAWriteFault_data()
    {
        QTest::addColumn<bool>("killedDuringTheFault");
        QTest::newRow("killed during the fault") << true;
        QTest::newRow("the fault passes") << false;
    }

    void typingThroughAWriteFault()
    {
        SKIP_WITHOUT_FIU();
        QFETCH(bool, killedDuringTheFault);
        TestDatabase database;
        ExamFixtures::storeExam(3);
        Fault fault;
        fault.underFiu = true;
        startChild("steadily", fault);
        QTRY_VERIFY_WITH_TIMEOUT(said("saved"), 30000);
        fiuControl(m_child->processId(), QStringLiteral("enable name=posix/io/rw/pwrite*,failinfo=5"));
        QTRY_VERIFY_WITH_TIMEOUT(said("band Your answers could not be saved on this computer: disk I/O error"), 30000);
        const int typedAtTheWarning = lastTypedCount();

        // Two seconds of typing into the fault, 50 keys a second.
        QTRY_VERIFY_WITH_TIMEOUT(lastTypedCount() >= typedAtTheWarning + 100, 30000);
        if (killedDuringTheFault) {
            const int typedBeforeKill = lastTypedCount();
            m_child->kill();
            QVERIFY(m_child->waitForFinished());
            std::optional<QString> rescued;
            for (const ResponsesLogModel &answer : RescueFile::read()) {
                // The child typed into one question: whichever came first.
                if (answer.responses && !answer.responses->empty())
                    rescued = QString::fromStdString(*answer.responses);
            }
            QVERIFY(rescued);
            const int rescuedKeys = keyCount(*rescued);
            QCOMPARE(*rescued, typedText(rescuedKeys));
            // The autosave's moment is half a second: 25 keys; a write that fails takes a little more.
            QVERIFY2(rescuedKeys >= typedBeforeKill - 50,
                     qPrintable(QStringLiteral("%1 of %2 keys rescued").arg(rescuedKeys).arg(typedBeforeKill)));
            return;
        }
        fiuControl(m_child->processId(), QStringLiteral("disable name=posix/io/rw/pwrite*"));
        const int typedWhenItPassed = lastTypedCount();
        QTRY_VERIFY_WITH_TIMEOUT(said("band hidden"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(storedKeys(database) >= typedWhenItPassed, 30000);
        // Merged and gone once saving worked again, while the app runs on
        // (the merge follows the first save that lands).
        QTRY_VERIFY_WITH_TIMEOUT(RescueFile::read().empty(), 30000);
        m_child->kill();
        QVERIFY(m_child->waitForFinished());
        // Nothing holds the file now: read afresh.
        const std::optional<QString> stored = readStoredAnswer(database);
        QVERIFY(stored);
        QCOMPARE(*stored, typedText(keyCount(*stored)));
    }

    // The lock file cannot be made or opened. Only a live holder makes
    // "already running"; a passing fault is tried again, a lasting one is
    // named, the check runs anyway, and the window opens and says so.
    void aLockThatCannotBeMadeSaysWhy_data()
    {
        QTest::addColumn<int>("failedOpens");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("exitCode");
        // Expected on stderr; %D is the data directory.
        QTest::addColumn<QString>("console");
        // Expected on stdout ("" for nothing in particular).
        QTest::addColumn<QString>("output");

        const QString lasting = QStringLiteral("The lock file %D/veltra.lock cannot be opened: Input/output error");
        QTest::newRow("one EIO, the window") << 1 << "--exit-after-first-frame" << 0 << ""
                                             << "first-frame ";
        QTest::newRow("one EIO, a sync") << 1 << "--sync" << 0 << ""
                                         << "";
        QTest::newRow("lasting, the window") << -1 << "--exit-after-first-frame" << 0 << lasting << "first-frame ";
        QTest::newRow("lasting, a sync")
            << -1 << "--sync" << 1
            << lasting
                   + ": make it writable by this account, or set VELTRA_DATA_DIR to a folder it can write, then "
                     "run this again."
            << "";
        QTest::newRow("lasting, the check")
            << -1 << "--check" << 1 << ""
            << "FAILED  data directory %D: the lock file %D/veltra.lock cannot be opened (Input/output error), so "
               "answers cannot be saved here: make it writable by this account, or remove it while Veltra is closed";
    }

    void aLockThatCannotBeMadeSaysWhy()
    {
        QFETCH(int, failedOpens);
        QFETCH(QString, command);
        QFETCH(int, exitCode);
        QFETCH(QString, console);
        QFETCH(QString, output);
        SchoolServerFixture fixture(smallSchool());
        const QString directory = fixture.database().directory();
        QCOMPARE(runVeltra({QStringLiteral("--sync")}).exitCode, 0);
        // What a crash leaves, for the check to find.
        QFile lock(directory + QStringLiteral("/veltra.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();

        Fault fault;
        fault.failOpenPath = directory + QStringLiteral("/veltra.lock");
        fault.failOpenCount = failedOpens;
        const Run run = runVeltra({command}, fault);
        QVERIFY2(!run.errors.contains(u"already running"), qPrintable(run.errors));
        QVERIFY2(run.errors.contains(u"fail-open shim: failed an open"), qPrintable(run.errors));
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.output + run.errors));
        if (!console.isEmpty()) {
            const QString line = QString(console).replace(QStringLiteral("%D"), directory);
            QVERIFY2(run.errors.split(u'\n').contains(line),
                     qPrintable(run.errors + QStringLiteral("\n  expected: ") + line));
        }
        if (!output.isEmpty()) {
            const QString text = QString(output).replace(QStringLiteral("%D"), directory);
            QVERIFY2(run.output.contains(text), qPrintable(run.output + QStringLiteral("\n  expected: ") + text));
        }
    }

    // What the check says of a file it reads through a failing disk or cannot
    // write, and of answers that wait outside it.
    void theCheckNamesTheFault_data()
    {
        QTest::addColumn<QString>("fault");
        // The database and pending lines; %D is the data directory.
        QTest::addColumn<QString>("databaseLine");
        QTest::addColumn<QString>("pendingLine");

        const QString unknown = QStringLiteral(
            "FAILED  pending answers: unknown, the database cannot be read: see above");
        const QString advice = QStringLiteral(
            ": the disk may be failing: copy veltra.db somewhere safe (it may hold answers not yet sent), then run "
            "veltra --check again");
        QTest::newRow("every read fails")
            << "reads"
            << "FAILED  database %D/veltra.db: cannot be read: disk I/O error (%D/veltra.db)" + advice << unknown;
        QTest::newRow("one read in five fails")
            << "some reads"
            << "FAILED  database %D/veltra.db: cannot be read: disk I/O error*" + advice << unknown;
        QTest::newRow("mode 0400")
            << "read-only file"
            << "FAILED  database %D/veltra.db: version 10, integrity ok, but it cannot be written (Permission denied, "
               "mode 0400): make it writable by this account (chmod 600 %D/veltra.db); until then every answer goes "
               "to a rescue file"
            << "ok      pending answers: none, every exam taken here reached the school's server";
        QTest::newRow("a rescue file waits")
            << "rescue file"
            << "ok      database %D/veltra.db: version 10, integrity ok, accounts: *"
            << "FAILED  pending answers: a rescue file waits to be merged into veltra.db (answers: 1, kept aside "
               "while the database refused them): %D/veltra-rescue-*.json: run veltra --send-pending, which merges "
               "it first and sends what waits; until then keep that file";
    }

    void theCheckNamesTheFault()
    {
        QFETCH(QString, fault);
        QFETCH(QString, databaseLine);
        QFETCH(QString, pendingLine);
        SchoolServerFixture fixture(largerSchool());
        const QString directory = fixture.database().directory();
        QCOMPARE(runVeltra({QStringLiteral("--sync")}).exitCode, 0);
        const QString path = directory + QStringLiteral("/veltra.db");
        Fault faults;
        if (fault == u"reads" || fault == u"some reads")
            SKIP_WITHOUT_FIU();
        if (fault == u"reads") {
            faults.fiuCommands << QStringLiteral("enable name=posix/io/rw/pread*,failinfo=5");
        } else if (fault == u"some reads") {
            // Hundreds of pages to check: some of them fail, all but surely.
            faults.fiuCommands << QStringLiteral("enable_random name=posix/io/rw/pread*,probability=0.2,failinfo=5");
        } else if (fault == u"read-only file") {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
            // Root writes any file: the shim refuses as the file's mode would another account.
            faults.failOpenPath = path;
            faults.failOpenErrno = EACCES;
            faults.failOpenCount = -1;
            faults.failOpenReadWriteOnly = true;
        } else {
            ResponsesLogModel answer;
            answer.userId = 1;
            answer.examId = 7;
            answer.examItemId = 70;
            answer.responses = "Kept aside";
            QVERIFY(RescueFile::write({answer}));
        }
        const Run check = runVeltra({QStringLiteral("--check")}, faults);
        QCOMPARE(check.exitCode, 1);
        const QStringList lines = check.output.split(u'\n');
        QVERIFY2(lines.size() > 3, qPrintable(check.output + check.errors));
        const auto matches = [&directory](const QString &line, QString pattern) {
            pattern.replace(QStringLiteral("%D"), directory);
            const QStringList parts = pattern.split(u'*');
            qsizetype at = 0;
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const qsizetype found = line.indexOf(parts[i], at);
                if (found < 0 || (i == 0 && found != 0))
                    return false;
                at = found + parts[i].size();
            }
            return parts.size() > 1 ? line.endsWith(parts.last()) : line == pattern;
        };
        QVERIFY2(matches(lines[2], databaseLine),
                 qPrintable(lines[2] + QStringLiteral("\n  expected: ") + databaseLine));
        QVERIFY2(matches(lines[3], pendingLine), qPrintable(lines[3] + QStringLiteral("\n  expected: ") + pendingLine));
        if (fault != u"rescue file")
            QVERIFY2(!callsASoundFileBroken(check.output + check.errors), qPrintable(check.output));
        // The same file, without the fault: sound.
        auto reader = SqliteDatabase::openReadOnly(path.toStdString());
        QCOMPARE(std::get<std::string>(reader->rawQuery("PRAGMA integrity_check").front().values().front()),
                 std::string("ok"));
    }

    // A student submits while the store refuses every write, and the app
    // ends during the fault. After a restart on a sound disk the exam
    // stands where it would had the disk never failed: waiting, and so sent
    // by --send-pending, or delivered with the school's receipt.
    void aSubmissionDuringAWriteFaultIsNeverStranded_data()
    {
        QTest::addColumn<int>("status");
        // The last line --send-pending prints after the restart.
        QTest::addColumn<QString>("afterRestart");
        QTest::newRow("the school fails") << 500 << "No answers are waiting to be sent";
        QTest::newRow("the school takes them") << 200 << "No answers are waiting to be sent";
    }

    void aSubmissionDuringAWriteFaultIsNeverStranded()
    {
        SKIP_WITHOUT_FIU();
        QFETCH(int, status);
        QFETCH(QString, afterRestart);
        SchoolServerFixture fixture({});
        ExamFixtures::storeExam(3);
        if (status != 200)
            fixture.server().answerWith(std::string(SchoolServer::SubmissionPath), status, "down");
        Fault fault;
        fault.fiuCommands << QStringLiteral("enable name=posix/io/rw/pwrite*,failinfo=5");
        startChild("submit", fault);
        QTRY_VERIFY_WITH_TIMEOUT(said("submitted"), 30000);
        // The window's way out meets the fault too; the laptop's battery ends it.
        m_child->kill();
        QVERIFY(m_child->waitForFinished());
        QCOMPARE(fixture.server().submissions().size(), std::size_t(status == 200 ? 1 : 0));
        QVERIFY(!RescueFile::read().empty());

        fixture.server().clearOverrides();
        const Run restart = runVeltra({QStringLiteral("--send-pending")});
        QVERIFY2(restart.exitCode == 0, qPrintable(restart.output + restart.errors));
        const QStringList lines = restart.output.trimmed().split(u'\n');
        QCOMPARE(lines.last(), afterRestart);
        if (status != 200)
            QVERIFY2(lines.first().startsWith(u"exam 7 (Biology): delivered, receipt "), qPrintable(restart.output));
        // Delivered once, recorded with its receipt, every answer there.
        QCOMPARE(fixture.server().submissions().size(), std::size_t(1));
        QVERIFY(QString::fromStdString(fixture.server().submissions().front()).contains(u"Line two"));
        QCOMPARE(fixture.database().rowsOf("SELECT exam_status_id || '|' || transmission_status_id FROM exam_attempts "
                                           "WHERE exam_id = 7 AND user_id = 1"),
                 std::vector<std::string>{"1|1"});
        QCOMPARE(fixture.database().rowsOf("SELECT COUNT(*) FROM answer_receipts WHERE exam_id = 7"),
                 std::vector<std::string>{"1"});
        QCOMPARE(fixture.database().rowsOf("SELECT COUNT(*) FROM responses_log WHERE exam_id = 7 AND responses LIKE "
                                           "'%Line two%'"),
                 std::vector<std::string>{"1"});
        QVERIFY(RescueFile::read().empty());
    }

    // The school takes the answers while this computer cannot write their
    // record: the run says so and exits 1, never "submitted" without a
    // receipt; the next run, on a sound disk, ends with both in the file,
    // and whatever went out again was the same body.
    void sendPendingUnderWriteErrorsTellsTheTruth_data()
    {
        QTest::addColumn<QString>("failpoint");
        QTest::newRow("every flush fails") << "posix/io/sync/*";
        QTest::newRow("every write fails") << "posix/io/rw/pwrite*";
    }

    void sendPendingUnderWriteErrorsTellsTheTruth()
    {
        SKIP_WITHOUT_FIU();
        QFETCH(QString, failpoint);
        SchoolServerFixture fixture({});
        storeWaitingExam(fixture.database());
        DatabaseHelper::instance().closeDatabase();

        Fault fault;
        fault.fiuCommands << QStringLiteral("enable name=") + failpoint + QStringLiteral(",failinfo=5");
        const Run faulty = runVeltra({QStringLiteral("--send-pending")}, fault);
        QVERIFY2(faulty.exitCode == 1, qPrintable(faulty.output + faulty.errors));
        QVERIFY2(faulty.output.contains(u"exam 7 (Biology): delivered, not recorded on this computer: "),
                 qPrintable(faulty.output + faulty.errors));
        QVERIFY2(!faulty.output.contains(u"No answers are waiting"), qPrintable(faulty.output));
        QCOMPARE(fixture.server().submissions().size(), std::size_t(1));
        QVERIFY(!submittedWithoutReceipt(fixture.database()));

        const Run sound = runVeltra({QStringLiteral("--send-pending")});
        QVERIFY2(sound.exitCode == 0, qPrintable(sound.output + sound.errors));
        QVERIFY2(sound.output.trimmed().endsWith(u"No answers are waiting to be sent"), qPrintable(sound.output));
        QCOMPARE(fixture.database().rowsOf("SELECT transmission_status_id FROM exam_attempts WHERE exam_id = 7"),
                 std::vector<std::string>{"1"});
        QCOMPARE(fixture.database().rowsOf("SELECT COUNT(*) FROM answer_receipts WHERE exam_id = 7"),
                 std::vector<std::string>{"1"});
        for (const std::string &body : fixture.server().submissions())
            QCOMPARE(body, fixture.server().submissions().front());
    }

    // --send-pending killed at random moments while the school answers
    // slowly: never "submitted" in the file without its receipt.
    void aKilledSendPendingNeverLeavesSubmittedWithoutAReceipt()
    {
        SchoolServerFixture fixture({});
        storeWaitingExam(fixture.database());
        DatabaseHelper::instance().closeDatabase();
        // Each run's submission reaches the server; the kill comes as it is
        // taken, before, or after the answer.
        for (int round = 0; round < 4; ++round) {
            const std::size_t before = fixture.server().submissions().size();
            QProcess sending;
            arrange(sending, QStringLiteral(VELTRA_BINARY), {QStringLiteral("--send-pending")}, {});
            sending.start();
            if (round % 2 == 0)
                QTRY_VERIFY_WITH_TIMEOUT(fixture.server().submissions().size() > before
                                             || sending.state() == QProcess::NotRunning,
                                         30000);
            if (sending.state() != QProcess::NotRunning) {
                sending.kill();
                QVERIFY(sending.waitForFinished());
            }
            QVERIFY(!submittedWithoutReceipt(fixture.database()));
            DatabaseHelper::instance().closeDatabase();
            fixture.database().execute("UPDATE exam_attempts SET transmission_status_id = 0");
            fixture.database().execute("DROP TABLE IF EXISTS answer_receipts");
            DatabaseHelper::instance().closeDatabase();
        }
    }

    // What held before and must go on holding: a sync killed at any moment
    // leaves a sound file with every table whole, old or new, and the next
    // sync completes.
    void aKilledSyncLeavesEveryTableWhole()
    {
        const SchoolDataGenerator before(sizes(1));
        const SchoolDataGenerator after(sizes(2));
        SchoolServerFixture fixture(before.generate());
        const QString path = fixture.database().directory() + QStringLiteral("/veltra.db");
        QCOMPARE(runVeltra({QStringLiteral("--sync")}).exitCode, 0);
        for (const auto &[table, body] : after.generate())
            fixture.server().answerWith(SchoolServer::endpointOf(table), 200, body);

        // Killed as the server has sent 1, 3, 5 and 7 of the nine tables, and
        // while the last is being written.
        for (const std::size_t served : {1, 3, 5, 7, 9}) {
            fixture.server().clearRequests();
            QProcess sync;
            arrange(sync, QStringLiteral(VELTRA_BINARY), {QStringLiteral("--sync")}, {});
            sync.start();
            QTRY_VERIFY_WITH_TIMEOUT(tablesServed(fixture) >= served || sync.state() == QProcess::NotRunning, 30000);
            if (sync.state() != QProcess::NotRunning) {
                sync.kill();
                QVERIFY(sync.waitForFinished());
            }
            // Read as the next start reads it: a transaction cut off is rolled back first.
            auto reader = SqliteDatabase::open(path.toStdString());
            QCOMPARE(std::get<std::string>(reader->rawQuery("PRAGMA integrity_check").front().values().front()),
                     std::string("ok"));
            for (const std::string &table : SchoolDataGenerator::tables()) {
                const auto rows = reader->rawQuery("SELECT COUNT(*) FROM " + table);
                const std::int64_t count = std::get<std::int64_t>(rows.front().values().front());
                QVERIFY2(count == rowsOf(before, table) || count == rowsOf(after, table),
                         qPrintable(QStringLiteral("%1: %2 rows after a kill at %3 tables served")
                                        .arg(QString::fromStdString(table))
                                        .arg(count)
                                        .arg(served)));
            }
        }
        const Run complete = runVeltra({QStringLiteral("--sync")});
        QVERIFY2(complete.exitCode == 0, qPrintable(complete.errors));
        for (const std::string &table : SchoolDataGenerator::tables())
            QCOMPARE(fixture.rowCount(table), static_cast<int>(rowsOf(after, table)));
    }

private:
    // A school of a few thousand rows; the second version grows every table.
    static SchoolDataGenerator::Sizes sizes(int version)
    {
        SchoolDataGenerator::Sizes sizes;
        sizes.users = 900 * version;
        sizes.students = 900 * version;
        sizes.classes = 20 * version;
        sizes.enrolments = 1800 * version;
        sizes.exams = 40 * version;
        sizes.examItems = 400 * version;
        sizes.credentials = 900 * version;
        sizes.periods = 4 * version;
        sizes.years = 2 * version;
        sizes.firstClassExams = 2;
        sizes.firstClassItemsPerExam = 5;
        return sizes;
    }

    static std::map<std::string, std::string> largerSchool()
    {
        std::map<std::string, std::string> school = SchoolDataGenerator(sizes(1)).generate();
        // The exam the rescue file's answer belongs to.
        for (const auto &[table, body] : smallSchool())
            school[table] = body;
        return school;
    }

    static std::int64_t rowsOf(const SchoolDataGenerator &school, const std::string &table)
    {
        return static_cast<std::int64_t>(nlohmann::json::parse(school.generateTable(table)).size());
    }

    // Exam 7 of Biology, taken here by user 1 and waiting to be sent.
    static void storeWaitingExam(TestDatabase &database)
    {
        ExamFixtures::storeExam(1);
        database.execute("INSERT OR REPLACE INTO exam_attempts (exam_id, user_id, exam_status_id, "
                         "transmission_status_id) VALUES (7, 1, 1, 0)");
        database.execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                         "VALUES (1, 5, 7, 70, 'Photosynthesis')");
    }

    static bool submittedWithoutReceipt(TestDatabase &database)
    {
        // The receipts' table is made with the first receipt.
        const bool receipts = !database.rowsOf("SELECT name FROM sqlite_master WHERE name = 'answer_receipts'").empty();
        const auto rows = database.rowsOf(
            "SELECT COUNT(*) FROM exam_attempts WHERE transmission_status_id = 1"
            + std::string(receipts ? " AND NOT EXISTS (SELECT 1 FROM answer_receipts WHERE answer_receipts.exam_id = "
                                     "exam_attempts.exam_id AND answer_receipts.user_id = exam_attempts.user_id)"
                                   : ""));
        DatabaseHelper::instance().closeDatabase();
        return rows != std::vector<std::string>{"0"};
    }

    static std::size_t tablesServed(SchoolServerFixture &fixture)
    {
        std::size_t served = 0;
        for (const auto &request : fixture.server().requests())
            served += request.target.find("/apis/") != std::string::npos ? 1 : 0;
        return served;
    }

    void startChild(const char *mode, const Fault &fault)
    {
        // The child opens the file itself.
        DatabaseHelper::instance().closeDatabase();
        m_child = std::make_unique<QProcess>();
        m_child->setProcessChannelMode(QProcess::SeparateChannels);
        arrange(*m_child, QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ChildProcess::Flag), QString::fromLatin1(mode)}, fault);
        m_child->start();
        QVERIFY(m_child->waitForStarted());
    }

    QByteArray readOutput()
    {
        m_output += m_child->readAllStandardOutput();
        return m_output;
    }

    bool said(const QByteArray &start)
    {
        readOutput();
        return m_output.startsWith(start) || m_output.contains('\n' + start);
    }

    int lastTypedCount()
    {
        readOutput();
        const qsizetype at = m_output.lastIndexOf("typed ");
        if (at < 0)
            return 0;
        const qsizetype end = m_output.indexOf('\n', at);
        return m_output.mid(at + 6, end - at - 6).toInt();
    }

    // The answer in the file now. Throws while the child holds the file
    // locked, which says nothing of what it holds.
    std::optional<QString> readStoredAnswer(TestDatabase &database)
    {
        std::vector<std::string> rows;
        try {
            // The child typed into one question: whichever came first.
            rows = database.rowsOf("SELECT responses FROM responses_log WHERE user_id = 1 AND exam_id = 7 AND "
                                   "responses <> ''");
        } catch (...) {
            DatabaseHelper::instance().closeDatabase();
            throw;
        }
        DatabaseHelper::instance().closeDatabase();
        if (rows.empty())
            return std::nullopt;
        return QString::fromStdString(rows.front());
    }

    // The answer as the file last showed it. While the child writes, a read
    // meets its lock: the reading before stands, as "nothing" there would
    // undo a wait that was already met when QTRY checks it once more.
    std::optional<QString> storedAnswer(TestDatabase &database)
    {
        try {
            m_lastStored = readStoredAnswer(database);
        } catch (const std::exception &error) {
            const std::optional<DatabaseError> cause = causeOf<DatabaseError>(error);
            if (!cause || (cause->code() != SQLITE_BUSY && cause->code() != SQLITE_LOCKED))
                throw;
        }
        return m_lastStored;
    }

    int storedKeys(TestDatabase &database)
    {
        const std::optional<QString> stored = storedAnswer(database);
        return stored ? keyCount(*stored) : 0;
    }

    std::unique_ptr<QProcess> m_child;
    QByteArray m_output;
    std::optional<QString> m_lastStored;
};

VELTRA_TEST_MAIN_WITH_CHILD(TestDiskFaults)

#include "test_disk_faults.moc"
