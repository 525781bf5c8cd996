// What a screen reader hears without moving the keyboard, read off the AT-SPI
// bus as Orca reads it: each outcome appears there as a notification named by
// its text. Runs under an X server of its own (the offscreen platform has no
// AT-SPI bridge) and on the session bus the test command starts.
#include "blocs/api/api_bloc.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "blocs/exam_resubmit/exam_resubmit_bloc.h"
#include "blocs/exam_timer/exam_timer_bloc.h"
#include "platform/clock.h"
#include "platform/process_services.h"
#include "platform/ui/spoken_notice.h"
#include "screens/exam_form/components/exam_form_appbar.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/atspi_listener.h"
#include "support/bloc_state_setter.h"
#include "support/exam_fixtures.h"
#include "support/exam_screen_parts.h"
#include "support/fake_clock.h"
#include "support/test_database.h"
#include "support/tickers.h"
#include "support/x_session.h"
#include "widgets/database_syncing_dialog.h"
#include "widgets/exam_time_reminder_snackbar.h"
#include "widgets/resubmitting_response_dialog.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/test_shell.h"
#include "widgets/time_ran_out_dialog.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Set in main(): why the test cannot listen, or empty.
QString g_cannotListen;

// Gives equal arguments on each call, so the receipt put into a bloc's state and the one
// receiptLine() reads carry the same short code.
AnswerReceipt receipt()
{
    return AnswerReceipt::of(1, 1, "{\"answers\":[]}", 1);
}

// Takes the code from receipt() itself, so the expected text follows the receipt's contents
// instead of repeating a literal.
QString receiptLine()
{
    return QStringLiteral("Receipt: ") + QString::fromStdString(receipt().shortCode());
}

} // namespace

class TestSpokenOutcomes final : public QObject {
    Q_OBJECT

    ProcessServices m_services;

private Q_SLOTS:
    // A QSKIP in here makes Qt Test skip every test of the class, so a machine without X or a bus
    // reports a skip with its reason rather than a row of failures.
    void initTestCase()
    {
        if (!g_cannotListen.isEmpty())
            QSKIP(qPrintable(g_cannotListen));
        m_listener = std::make_unique<AtSpiListener>();
        if (!m_listener->error().isEmpty())
            QSKIP(qPrintable(QStringLiteral("No AT-SPI bus: ") + m_listener->error()));
        // The app's bridge sends events once it has heard that someone listens.
        TestShell shell;
        QVERIFY(shell.showActive());
        // The comma expression says the notice again on each poll, so one said before the bridge
        // began sending does not fail the run. Up to 20 seconds are allowed for the bridge to
        // wake.
        QTRY_VERIFY_WITH_TIMEOUT((SpokenNotice::say(shell.window.get(), QStringLiteral("listening?")),
                                  m_listener->heardNotification(QStringLiteral("listening?"))),
                                 20000);
    }

    void init()
    {
        // The listener serves the whole run. Without clearing it, an earlier test's notification
        // could satisfy this one, and the exact list compared in the countdown test would hold
        // extra entries.
        m_listener->clear();
        m_shell = std::make_unique<TestShell>();
        QVERIFY(m_shell->showActive());
        m_page = m_shell->pushPage(QStringLiteral("page"));
    }

    void cleanup()
    {
        // The window is taken down while the fake time still holds, so nothing living in it sees
        // the clock jump back to the real date.
        m_shell.reset();
        FakeClock::useRealTime();
    }

    void theOutcomesAreHeard_data()
    {
        // The column holds a function because the rows differ in order: some set the state before
        // opening the dialog, others open it first and then change the state.
        QTest::addColumn<std::function<void(QWidget *)>>("happen");
        QTest::addColumn<QString>("heard");
        QTest::newRow("synced") << std::function<void(QWidget *)>([](QWidget *page) {
            auto *bloc = new ApiBloc(page);
            // The outcome is already there when the dialog opens, so it has to be said without any
            // state change to prompt it.
            setBlocState(*bloc, ApiState{SyncedApiToLocalState{}});
            databaseSyncingDialog(page, *bloc);
        }) << QStringLiteral("Synced");
        QTest::newRow("sync failed") << std::function<void(QWidget *)>([](QWidget *page) {
            auto *bloc = new ApiBloc(page);
            databaseSyncingDialog(page, *bloc);
            // Seen first syncing, then failing.
            setBlocState(*bloc, ApiState{SyncApiToLocalFailedState{"Exception: Failed to sync from the api"}});
        }) << QStringLiteral("Exception: Failed to sync from the api");
        QTest::newRow("submitted, with the receipt") << std::function<void(QWidget *)>([](QWidget *page) {
            auto *bloc = new ExamFormBloc(page);
            submittingResponseDialog(page, bloc);
            setBlocState(*bloc, ExamFormState{ExamSubmittingResponsesSuccessState{receipt()}});
        }) << QStringLiteral("Submitted. ") + receiptLine();
        QTest::newRow("submission failed") << std::function<void(QWidget *)>([](QWidget *page) {
            auto *bloc = new ExamFormBloc(page);
            submittingResponseDialog(page, bloc);
            setBlocState(*bloc, ExamFormState{ExamSubmittingResponsesFailedState{"Failed To Submit", std::nullopt}});
        }) << QStringLiteral("Failed To Submit");
        QTest::newRow("resubmitted, with the receipt") << std::function<void(QWidget *)>([](QWidget *page) {
            auto *bloc = new ExamResubmitBloc(page);
            // As with "synced", the success precedes the dialog; the two submission rows above
            // cover the opposite order.
            setBlocState(*bloc, ExamResubmitState{ExamResubmittingSuccessState{receipt()}});
            reSubmittingResponseDialog(page, bloc);
        }) << QStringLiteral("Submitted. ") + receiptLine();
        QTest::newRow("time ran out") << std::function<void(QWidget *)>([](QWidget *page) {
            showTimeRanOutDialog(
                page, [] {}, ExamModel{}, nullptr);
        }) << QStringLiteral("Time Ran Out. Please submit your answers or you can extend your time");
        QTest::newRow("15 minutes")
            << std::function<void(QWidget *)>([](QWidget *page) { showExamTimeReminderSnackbar(page); })
            << QStringLiteral("15 minutes remaining");
    }

    void theOutcomesAreHeard()
    {
        QFETCH(std::function<void(QWidget *)>, happen);
        QFETCH(QString, heard);
        happen(m_page);
        // On a timeout the message lists what was heard instead, joined by "|".
        QTRY_VERIFY2(m_listener->heardNotification(heard), qPrintable(m_listener->notifications().join(u'|')));
    }

    // 5 and 1 minutes are said as the countdown reaches them, and nothing
    // between; the key says the time at once.
    void theTimeLeftIsHeardAtItsMarksAndOnDemand()
    {
        TestDatabase database;
        // An exam from 08:00 to 09:00, opened at 08:53: 7:00 left.
        ExamFixtures::storeExam(2);
        // Set before the screen is built, so that its countdown starts from the fake time.
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 53)));
        auto *screen = new ExamFormScreen(ExamFixtures::loadExam(), 1);
        m_shell->navigator->push(screen);
        // The ticks below are driven by hand, so the countdown has to be running before the first
        // of them.
        QTRY_VERIFY(examTimerBlocOf(screen)->isTicking());
        // 120 ticks of one second take 7:00 down to 5:00.
        ticks(screen, 2 * 60);
        QTRY_VERIFY(m_listener->heardNotification(QStringLiteral("5 minutes remaining")));
        // 240 more take 5:00 down to 1:00, passing the unspoken marks in between.
        ticks(screen, 4 * 60);
        QTRY_VERIFY(m_listener->heardNotification(QStringLiteral("1 minute remaining")));

        // The fake clock stands still between ticks, so the answer is exactly 1 min 0 sec however
        // long the wait for it takes.
        QTest::keyClick(screen->window(), Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(m_listener->heardNotification(QStringLiteral("Time Remaining: 1 min 0 sec")));
        // Every second in between went unsaid.
        QCOMPARE(m_listener->notifications(),
                 (QStringList{QStringLiteral("5 minutes remaining"), QStringLiteral("1 minute remaining"),
                              QStringLiteral("Time Remaining: 1 min 0 sec")}));
    }

private:
    // Moves the clock one second before each tick, so the countdown passes through every second;
    // one big jump could step over a mark.
    static void ticks(ExamFormScreen *screen, int count)
    {
        for (int tick = 0; tick < count; ++tick) {
            FakeClock::advance(1000);
            tickNow(examTimerBlocOf(screen));
        }
    }

    std::unique_ptr<AtSpiListener> m_listener;
    std::unique_ptr<TestShell> m_shell;
    // Not owned here: it points into the current shell and is replaced by init() for each test.
    QWidget *m_page = nullptr;
};

// Written out instead of using QTEST_MAIN because the X session and the environment must be ready
// before QApplication picks its platform.
int main(int argc, char *argv[])
{
    // Declared before the application, so it is destroyed after it and the display outlasts its
    // client.
    XTest::XSession session;
    g_cannotListen = session.start();
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        g_cannotListen = QStringLiteral("no D-Bus session (the test command runs one)");
    // Offscreen still lets QApplication start without a display, so that initTestCase() can report
    // the skip.
    if (!g_cannotListen.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    // Created after the application, since its ProcessServices member is constructed along with
    // it.
    TestSpokenOutcomes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_spoken_outcomes.moc"
