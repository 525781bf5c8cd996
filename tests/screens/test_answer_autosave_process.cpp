#include "app_window.h"
#include "blocs/exam_form/answer_autosave.h"
#include "data/database/database_helper.h"
#include "platform/clock.h"
#include "platform/errors/database_error.h"
#include "platform/errors/nested_failure.h"
#include "platform/pending_writes.h"
#include "platform/process_services.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/child_process.h"
#include "support/exam_fixtures.h"
#include "support/exam_screen_parts.h"
#include "support/fake_clock.h"
#include "support/test_database.h"
#include "support/typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <sqlite3.h>

namespace {

// What the student types: accents, CJK, an emoji outside the BMP,
// right-to-left text and a line break.
const QString Essay = QStringLiteral(u"Photosynthèse — 光合作用 🌱 مرحبا بالعالم\nLine two: ÆØÅ ß ✓ end.");

void say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// The child: the app's own window with the exam screen in it. "once" types
// the essay and says "typed"; "steadily" types it again and again, a key
// every 20 ms, saying "typed N" after each; "stuck" holds a write that never
// ends.
int runChild(int argc, char *argv[])
{
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray("once");
    QApplication app(argc, argv);
    ProcessServices services;
    AppWindow window(services);

    // A quarter to nine: the exam runs until nine.
    FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 45)));
    auto *screen = new ExamFormScreen(ExamFixtures::loadExam(), 1);
    window.setContent(screen);
    if (mode != "steadily" && mode != "once")
        // Only the way out may save here.
        autosaveOf(screen)->setInterval(24 * 3600 * 1000);
    std::optional<PendingWrites::Token> stuck;
    if (mode == "stuck")
        stuck.emplace();
    window.resize(1000, 700);
    window.show();

    QPlainTextEdit *field = currentPageOf(screen)->answerField();
    const QStringList keys = Typing::keystrokesOf(Essay);
    QTimer typing;
    int typed = 0;
    if (mode == "steadily") {
        QObject::connect(&typing, &QTimer::timeout, field, [&] {
            Typing::typeKey(field, keys.at(typed % keys.size()));
            ++typed;
            say("typed " + QByteArray::number(typed));
        });
        typing.start(20);
    } else {
        QTimer::singleShot(0, field, [&] {
            Typing::typeText(field, Essay);
            say("typed");
        });
    }
    return QApplication::exec();
}

// The text the steady child has typed after count key presses.
QString steadyText(int count)
{
    const QStringList keys = Typing::keystrokesOf(Essay);
    QString text;
    for (int i = 0; i < count; ++i)
        text += keys.at(i % keys.size());
    return text;
}

} // namespace

// The exam window in a process of its own, typed into and then ended the
// hard way or the polite way: what was typed is in the log afterwards.
class TestAnswerAutosaveProcess final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        ExamFixtures::storeExam(3);
        m_output.clear();
        m_lastStored.reset();
        m_child = std::make_unique<QProcess>();
        m_child->setProcessChannelMode(QProcess::SeparateChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_child->setProcessEnvironment(environment);
    }

    void cleanup()
    {
        if (m_child->state() != QProcess::NotRunning) {
            m_child->kill();
            m_child->waitForFinished();
        }
        m_child.reset();
        m_database.reset();
    }

    void typedTextSurvivesAHardKill()
    {
        start("once");
        QTRY_VERIFY_WITH_TIMEOUT(typedOnce(), 30000);
        // No "Next", no focus loss: only the autosave can store it.
        QTRY_COMPARE_WITH_TIMEOUT(storedAnswer(), std::optional<QString>(Essay), 30000);
        killChild();
        QCOMPARE(readStoredAnswer(), std::optional<QString>(Essay));
        // Only the changed answer was written.
        QCOMPARE(m_database->rowsOf("SELECT COUNT(*) FROM responses_log"), std::vector<std::string>{"1"});
        // Autosave leaves the exam's status to the save moments. The countdown
        // records the minutes used at its ticks, a second apart, so a child
        // that lived past one has a row with those alone.
        QCOMPARE(m_database->rowsOf("SELECT COUNT(*) FROM exam_attempts WHERE exam_status_id IS NOT NULL OR "
                                    "transmission_status_id IS NOT NULL OR end_date_time IS NOT NULL"),
                 std::vector<std::string>{"0"});
    }

    void aKillDuringTypingLosesAboutASecondAtMost()
    {
        start("steadily");
        // Killed after about three seconds of typing, between two saves.
        QTRY_VERIFY_WITH_TIMEOUT(lastTypedCount() >= 150, 60000);
        const int typedBeforeKill = lastTypedCount();
        killChild();
        const std::optional<QString> stored = readStoredAnswer();
        QVERIFY(stored);
        const int storedKeys = static_cast<int>(Typing::keystrokesOf(*stored).size());
        // What the child typed after our last reading only makes the loss look smaller.
        QCOMPARE(*stored, steadyText(storedKeys));
        // A second of typing is 50 keys at this rate.
        QVERIFY2(storedKeys >= typedBeforeKill - 50,
                 qPrintable(QStringLiteral("%1 of %2 keys stored").arg(storedKeys).arg(typedBeforeKill)));
    }

    void aQuitSignalSavesAndEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void aQuitSignalSavesAndEnds()
    {
        QFETCH(int, signal);
        start("signal");
        QTRY_VERIFY_WITH_TIMEOUT(typedOnce(), 30000);
        QCOMPARE(storedAnswer(), std::nullopt);
        QCOMPARE(::kill(static_cast<pid_t>(m_child->processId()), signal), 0);
        QVERIFY(m_child->waitForFinished(30000));
        QCOMPARE(m_child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_child->exitCode(), 0);
        QCOMPARE(readStoredAnswer(), std::optional<QString>(Essay));
        // The window's close saved it: the exam counts as taken.
        QCOMPARE(m_database->rowsOf("SELECT exam_status_id FROM exam_attempts WHERE exam_id = 7 AND user_id = 1"),
                 std::vector<std::string>{"1"});
    }

    void aSecondSignalEndsAtOnce()
    {
        start("stuck");
        QTRY_VERIFY_WITH_TIMEOUT(typedOnce(), 30000);
        QCOMPARE(::kill(static_cast<pid_t>(m_child->processId()), SIGTERM), 0);
        // The first waits for the write that never ends.
        QByteArray errors;
        QTRY_VERIFY_WITH_TIMEOUT((errors += m_child->readAllStandardError()).contains("saving and quitting"), 30000);
        QCOMPARE(m_child->state(), QProcess::Running);
        QCOMPARE(::kill(static_cast<pid_t>(m_child->processId()), SIGTERM), 0);
        QVERIFY(m_child->waitForFinished(30000));
        QCOMPARE(m_child->exitStatus(), QProcess::CrashExit);
        QCOMPARE(m_child->exitCode(), SIGTERM);
    }

private:
    void start(const char *mode)
    {
        // The child opens the file itself; this connection would only be in its way.
        DatabaseHelper::instance().closeDatabase();
        ChildProcess::prepare(*m_child, {QString::fromLatin1(mode)});
        m_child->start();
        QVERIFY(m_child->waitForStarted());
    }

    void readOutput() { m_output += m_child->readAllStandardOutput(); }

    bool typedOnce()
    {
        readOutput();
        return m_output.contains("typed\n");
    }

    int lastTypedCount()
    {
        readOutput();
        const qsizetype end = m_output.lastIndexOf('\n');
        const qsizetype start = m_output.lastIndexOf("typed ", end);
        if (end < 0 || start < 0)
            return 0;
        return m_output.mid(start + 6, end - start - 6).toInt();
    }

    void killChild()
    {
        m_child->kill();
        QVERIFY(m_child->waitForFinished());
        QCOMPARE(m_child->exitStatus(), QProcess::CrashExit);
    }

    // The one answer with text in the log now; the child typed into one
    // question. Throws while the child holds the file locked, which says
    // nothing of what it holds.
    std::optional<QString> readStoredAnswer()
    {
        std::vector<std::string> rows;
        try {
            rows = m_database->rowsOf(
                "SELECT responses FROM responses_log WHERE user_id = 1 AND exam_id = 7 AND responses <> ''");
        } catch (...) {
            DatabaseHelper::instance().closeDatabase();
            throw;
        }
        // Out of the child's way again.
        DatabaseHelper::instance().closeDatabase();
        if (rows.empty())
            return std::nullopt;
        if (rows.size() > 1)
            qWarning("more than one answer has text");
        return QString::fromStdString(rows.front());
    }

    // The answer as the file last showed it while the child runs: a read
    // that meets its lock leaves the reading before, as "nothing" there
    // would undo a wait that was already met when QTRY checks it once more.
    std::optional<QString> storedAnswer()
    {
        try {
            m_lastStored = readStoredAnswer();
        } catch (const std::exception &error) {
            const std::optional<DatabaseError> cause = causeOf<DatabaseError>(error);
            if (!cause || (cause->code() != SQLITE_BUSY && cause->code() != SQLITE_LOCKED))
                throw;
        }
        return m_lastStored;
    }

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<QProcess> m_child;
    QByteArray m_output;
    std::optional<QString> m_lastStored;
};

VELTRA_TEST_MAIN_WITH_CHILD(TestAnswerAutosaveProcess)

#include "test_answer_autosave_process.moc"
