#include "blocs/exam_form/answer_autosave.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "data/database/answer_receipt_dao.h"
#include "data/database/database_helper.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/rescue_file.h"
#include "platform/clock.h"
#include "platform/pending_writes.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "screens/exam_form/components/exam_form_buttons.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_list_widget.h"
#include "screens/exam_form/components/storage_warning_banner.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/exam_fixtures.h"
#include "support/exam_screen_parts.h"
#include "support/fake_clock.h"
#include "support/school_server_fixture.h"
#include "support/screen_arrange.h"
#include "support/typing.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/test_shell.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Long enough that storing it needs new pages of the file.
QString essay(const QString &tail)
{
    return QStringLiteral(u"Ωμέγα — 光合作用 ").repeated(200) + tail;
}

} // namespace

// The store refuses writes while a student types: the warning shows and
// typing goes on, nothing stored is lost, the answers wait in a rescue file,
// a submission still reaches the school, and saving recovers once the fault
// is lifted.
class TestStorageFaults final : public QObject {
    Q_OBJECT

    static constexpr int NeverMs = 24 * 3600 * 1000;

    ProcessServices m_services;

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<SchoolServerFixture>(std::map<std::string, std::string>{});
        m_shell = std::make_unique<TestShell>();
        m_shell->window->resize(1366, 768);
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 45)));
        ExamFixtures::storeExam(3);
        m_screen = ScreenArrange::openExamScreen(*m_shell);
        QVERIFY(m_screen);
        // The autosave writes when a test says (fireAutosave) or a failed
        // save asks it to, never on a timer of its own: how many tries the
        // disk refuses is then the same however slow this machine is.
        autosaveOf(m_screen)->setInterval(NeverMs);
        autosaveOf(m_screen)->setRetryInterval(NeverMs);
    }

    void cleanup()
    {
        m_locker.reset();
        m_shell.reset();
        m_fixture.reset();
        FakeClock::useRealTime();
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << "full"
                                   << "database or disk is full";
        QTest::newRow("read-only file") << "read-only"
                                        << "attempt to write a readonly database";
        QTest::newRow("locked by another connection") << "locked"
                                                      << "database is locked";
    }

    void warnsKeepsTypingAndRecovers_data() { faults_data(); }

    void warnsKeepsTypingAndRecovers()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        typeAndAutosave(QStringLiteral("Stored before the fault."));
        QCOMPARE(storedAnswers(), QStringList{"Stored before the fault."});

        startFault(fault);
        const QString longer = essay(QStringLiteral("end"));
        field()->selectAll();
        Typing::typeText(field(), longer);
        fireAutosave();
        QVERIFY(storageWarningOf(m_screen)->isVisible());
        QCOMPARE(storageWarningOf(m_screen)->text(), StorageWarningBanner::textFor(reason));
        // The warning takes nothing from the student: the answer keeps the keyboard.
        QCOMPARE(QApplication::focusWidget(), field());
        QVERIFY(ModalDialog::openDialogs(m_shell->window.get()).isEmpty());
        Typing::typeText(field(), QStringLiteral(" and more"));
        QCOMPARE(field()->toPlainText(), longer + QStringLiteral(" and more"));
        // "Next" fails too; what was stored stays as it was.
        QSignalSpy refused(autosaveOf(m_screen), &AnswerAutosave::saveFailed);
        QTest::mouseClick(currentPageOf(m_screen)->buttons()->forwardButton(), Qt::LeftButton);
        QTRY_COMPARE(examFormBlocOf(m_screen)->handlersRunning(), 0);
        QVERIFY(storageWarningOf(m_screen)->isVisible());
        // The autosave tries them all at once, and the disk refuses that too.
        QTRY_COMPARE(refused.count(), 1);
        // Tried again a few seconds later.
        QVERIFY(autosaveOf(m_screen)->isScheduled());
        endFault(fault);
        QCOMPARE(storedAnswers(), QStringList{"Stored before the fault."});
        // Meanwhile the answers wait in the rescue file.
        QVERIFY(QFile::exists(RescueFile::places().first()));

        fireAutosave();
        QVERIFY(storageWarningOf(m_screen)->isHidden());
        QCOMPARE(storedAnswers(), QStringList{longer + QStringLiteral(" and more")});
        // The merge of what was kept aside ends on the database thread.
        QTRY_VERIFY(!QFile::exists(RescueFile::places().first()));
    }

    void aFailedSaveOnNextWarnsToo_data()
    {
        // A full disk may still take an answer that needs no new page: the
        // faults that refuse every write.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << "read-only"
                                        << "attempt to write a readonly database";
        QTest::newRow("locked by another connection") << "locked"
                                                      << "database is locked";
    }

    void aFailedSaveOnNextWarnsToo()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        typeAndAutosave(QStringLiteral("Stored, then the fault."));
        startFault(fault);
        // Nothing typed since: only the save of "Next" meets the fault.
        QTest::mouseClick(currentPageOf(m_screen)->buttons()->forwardButton(), Qt::LeftButton);
        QTRY_COMPARE(examFormBlocOf(m_screen)->handlersRunning(), 0);
        // Said by the autosave's try of them all, once the disk has refused it.
        QTRY_VERIFY(storageWarningOf(m_screen)->isVisible());
        QCOMPARE(storageWarningOf(m_screen)->text(), StorageWarningBanner::textFor(reason));
        endFault(fault);
        fireAutosave();
        QVERIFY(storageWarningOf(m_screen)->isHidden());
    }

    void aSubmissionDuringTheFaultReachesTheSchool_data() { faults_data(); }

    void aSubmissionDuringTheFaultReachesTheSchool()
    {
        QFETCH(QString, fault);
        startFault(fault);
        field()->selectAll();
        Typing::typeText(field(), QStringLiteral("Sent although not stored"));
        QTest::mouseClick(questionListOf(m_screen)->submitEntry(), Qt::LeftButton);
        auto *confirm = qobject_cast<ConfirmSubmitDialog *>(
            ModalDialog::openDialogs(m_shell->window.get()).last()->content());
        QVERIFY(confirm);
        QTest::mouseClick(confirm->submitButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->server().submissions().size(), std::size_t(1), 20000);
        QVERIFY(QString::fromStdString(m_fixture->server().submissions().front())
                    .contains(QStringLiteral("Sent although not stored")));
        QTRY_COMPARE(examFormBlocOf(m_screen)->handlersRunning(), 0);
        QVERIFY(std::holds_alternative<ExamSubmittingResponsesSuccessState>(examFormBlocOf(m_screen)->state()));
        endFault(fault);
    }

    void anAppEndedDuringTheFaultIsMergedAtTheNextStart_data() { faults_data(); }

    void anAppEndedDuringTheFaultIsMergedAtTheNextStart()
    {
        QFETCH(QString, fault);
        startFault(fault);
        const QString text = essay(QStringLiteral("kept aside"));
        field()->selectAll();
        Typing::typeText(field(), text);
        // The window closes: its save fails, the answers go to the rescue file.
        m_shell->window->close();
        QTRY_COMPARE(examFormBlocOf(m_screen)->handlersRunning(), 0);
        endAsTheAppEnds();
        // The next start, while the fault lasts: nothing merged, nothing lost.
        QCOMPARE(waitForTask(RescueFile::mergeIntoLog()), 0);
        QVERIFY(QFile::exists(RescueFile::places().first()));
        endFault(fault);
        QCOMPARE(storedAnswers(), QStringList{});

        // Once the store takes writes again.
        QCOMPARE(waitForTask(RescueFile::mergeIntoLog()), 3);
        QCOMPARE(storedAnswers(), QStringList{text});
        QVERIFY(!QFile::exists(RescueFile::places().first()));
    }

    void aSubmissionDuringTheFaultLeavesTheExamWhereItStands_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("serverAnswers");
        for (const char *fault : {"full", "read-only", "locked"}) {
            QTest::addRow("%s, the school takes it", fault) << fault << 200;
            QTest::addRow("%s, the school refuses", fault) << fault << 500;
        }
    }

    // Submitted while the store refuses writes, the window closed during
    // the fault: after the merge the exam is waiting (and goes by itself) or
    // delivered with the school's receipt, as had the disk never failed.
    void aSubmissionDuringTheFaultLeavesTheExamWhereItStands()
    {
        QFETCH(QString, fault);
        QFETCH(int, serverAnswers);
        if (serverAnswers != 200)
            m_fixture->server().answerWith(std::string(SchoolServer::SubmissionPath), serverAnswers, "oops");
        startFault(fault);
        field()->selectAll();
        Typing::typeText(field(), QStringLiteral("Typed during the fault"));
        QTest::mouseClick(questionListOf(m_screen)->submitEntry(), Qt::LeftButton);
        auto *confirm = qobject_cast<ConfirmSubmitDialog *>(
            ModalDialog::openDialogs(m_shell->window.get()).last()->content());
        QVERIFY(confirm);
        QTest::mouseClick(confirm->submitButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(examFormBlocOf(m_screen)->handlersRunning(), 0, 20000);
        m_shell->window->close();
        endAsTheAppEnds();

        endFault(fault);
        waitForTask(RescueFile::mergeIntoLog());
        QCOMPARE(storedAnswers(), QStringList{"Typed during the fault"});
        QVERIFY(!QFile::exists(RescueFile::places().first()));
        const std::optional<ExamAttempt> attempt = waitForTask(ExamAttemptDao::instance().attemptOf(7, 1));
        QVERIFY(attempt);
        QCOMPARE(attempt->examStatusId, std::optional<std::int64_t>(1));
        const std::optional<AnswerReceipt> receipt = waitForTask(AnswerReceiptDao::instance().receiptOf(7, 1));
        if (serverAnswers == 200) {
            QCOMPARE(attempt->transmissionStatusId, std::optional<std::int64_t>(1));
            QVERIFY(receipt);
            QCOMPARE(receipt->bodySha256, m_fixture->server().submissionHashes().front());
            QVERIFY(waitForTask(ExamAttemptDao::instance().waitingAttempts()).empty());
        } else {
            QCOMPARE(attempt->transmissionStatusId, std::optional<std::int64_t>(0));
            QVERIFY(!receipt);
            QCOMPARE(waitForTask(ExamAttemptDao::instance().waitingAttempts()).size(), std::size_t(1));
        }
    }

private:
    QPlainTextEdit *field() const { return currentPageOf(m_screen)->answerField(); }

    void typeAndAutosave(const QString &text)
    {
        Typing::typeText(field(), text);
        fireAutosave();
    }

    // What the autosave's timer does when it fires, without waiting for it;
    // then the write's report, once the disk has answered.
    void fireAutosave()
    {
        QVERIFY(autosaveOf(m_screen)->isScheduled());
        QSignalSpy saved(autosaveOf(m_screen), &AnswerAutosave::saved);
        QSignalSpy failed(autosaveOf(m_screen), &AnswerAutosave::saveFailed);
        autosaveOf(m_screen)->saveNow();
        QTRY_VERIFY(saved.count() + failed.count() > 0);
    }

    QStringList storedAnswers()
    {
        QStringList answers;
        for (const std::string &row : m_fixture->database().rowsOf(
                 "SELECT responses FROM responses_log WHERE user_id = 1 AND exam_id = 7 AND responses <> ''"))
            answers << QString::fromStdString(row);
        return answers;
    }

    // The process ends once the writes of its close have ended, and so the
    // screen: the autosave's try that the failed save started ends on the
    // database thread after the form's handlers, and its failure is what
    // puts the answers in the rescue file.
    void endAsTheAppEnds()
    {
        QTRY_VERIFY(PendingWrites::instance().isIdle());
        m_shell.reset();
    }

    void startFault(const QString &fault)
    {
        TestDatabase &database = m_fixture->database();
        if (fault == u"full") {
            // The file may not grow by a single page.
            database.execute("PRAGMA max_page_count = " + database.rowsOf("PRAGMA page_count").front());
        } else if (fault == u"read-only") {
            database.execute("PRAGMA query_only = 1");
        } else {
            waitForTask(DatabaseHelper::instance().open()); // the app's connection is open first
            m_locker = SqliteDatabase::open(database.path());
            m_locker->execute("BEGIN EXCLUSIVE");
        }
    }

    void endFault(const QString &fault)
    {
        if (fault == u"full")
            m_fixture->database().execute("PRAGMA max_page_count = 1073741823");
        else if (fault == u"read-only")
            m_fixture->database().execute("PRAGMA query_only = 0");
        else
            m_locker.reset(); // rolled back as it closes
    }

    std::unique_ptr<SchoolServerFixture> m_fixture;
    std::unique_ptr<TestShell> m_shell;
    ExamFormScreen *m_screen = nullptr;
    std::unique_ptr<SqliteDatabase> m_locker;
};

QTEST_MAIN(TestStorageFaults)
#include "test_storage_faults.moc"
