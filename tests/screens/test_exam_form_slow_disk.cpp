/*
 * Checks that the exam screen stays live while a save waits on the disk: typed text is painted and
 * the next question appears before the commit gets through. The slow disk is installed once, ahead
 * of any connection; init() then builds the fixture, the shell and the screen for every test. A
 * test types, holds the syncs, triggers a save, waits until a sync is really held and only then
 * looks at the screen. Releasing the syncs lets the save finish.
 */
#include "blocs/exam_form/answer_autosave.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "platform/clock.h"
#include "platform/process_services.h"
#include "screens/exam_form/components/exam_form_buttons.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_pager.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/exam_fixtures.h"
#include "support/exam_screen_parts.h"
#include "support/fake_clock.h"
#include "support/school_server_fixture.h"
#include "support/screen_arrange.h"
#include "support/typing.h"
#include "widgets/test_shell.h"

#include "slow_disk.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Counts the paints of one widget.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints itself; true would swallow the
        // paint being counted.
        return false;
    }
};

} // namespace

// The exam screen on a disk whose syncs wait at a gate: what the student does
// is on the screen while the commit that saves it is still stuck.
class TestExamFormSlowDisk final : public QObject {
    Q_OBJECT

    ProcessServices m_services;

private Q_SLOTS:
    // Before any connection: those opened later go through the slow disk.
    void initTestCase() { SlowDisk::install(); }

    void init()
    {
        m_fixture = std::make_unique<SchoolServerFixture>(std::map<std::string, std::string>{});
        m_shell = std::make_unique<TestShell>();
        m_shell->window->resize(1366, 768);
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 45)));
        ExamFixtures::storeExam(3);
        m_screen = ScreenArrange::openExamScreen(*m_shell);
        QVERIFY(m_screen);
    }

    void cleanup()
    {
        // A test that failed half way leaves its syncs held. Without this release the stuck
        // handler could not end and the wait below would run out.
        SlowDisk::releaseSyncs();
        QTRY_COMPARE(examFormBlocOf(m_screen)->handlersRunning(), 0);
        m_shell.reset();
        m_fixture.reset();
        FakeClock::useRealTime();
    }

    void aKeyTypedWhileTheAutosaveIsStuckIsPaintedFirst()
    {
        QPlainTextEdit *field = currentPageOf(m_screen)->answerField();
        Typing::typeText(field, QStringLiteral("First words"));
        SlowDisk::holdSyncs();
        QSignalSpy saved(autosaveOf(m_screen), &AnswerAutosave::saved);
        autosaveOf(m_screen)->saveNow();
        QTRY_VERIFY(SlowDisk::waitForHeldSync(0ms));

        // Made only once the save is stuck, so paints from the first typing do not count. The
        // viewport is watched because a text edit draws its text there.
        PaintCounter counter(field->viewport());
        Typing::typeText(field, QStringLiteral(" and more"));
        QTRY_VERIFY(counter.paints > 0);
        QCOMPARE(field->toPlainText(), QStringLiteral("First words and more"));
        // The commit is still in its sync: the paint came first.
        QVERIFY(SlowDisk::waitForHeldSync(0ms));
        QCOMPARE(saved.count(), 0);

        SlowDisk::releaseSyncs();
        QTRY_COMPARE(saved.count(), 1);
    }

    void nextWhileItsSaveIsStuckShowsTheNextQuestion()
    {
        Typing::typeText(currentPageOf(m_screen)->answerField(), QStringLiteral("An answer"));
        SlowDisk::holdSyncs();
        QTest::mouseClick(currentPageOf(m_screen)->buttons()->forwardButton(), Qt::LeftButton);
        QTRY_VERIFY(SlowDisk::waitForHeldSync(0ms));
        // The next question is up while the save is stuck.
        QCOMPARE(questionPagerOf(m_screen)->index(), 1);
        QVERIFY(currentPageOf(m_screen)->answerField()->isVisible());
        // One handler is unfinished although the pager already stands at index 1, the second
        // question; the count drops to 0 only after the release.
        QCOMPARE(examFormBlocOf(m_screen)->handlersRunning(), 1);
        SlowDisk::releaseSyncs();
        QTRY_COMPARE(examFormBlocOf(m_screen)->handlersRunning(), 0);
    }

private:
    std::unique_ptr<SchoolServerFixture> m_fixture;
    std::unique_ptr<TestShell> m_shell;
    ExamFormScreen *m_screen = nullptr;
};

QTEST_MAIN(TestExamFormSlowDisk)
#include "test_exam_form_slow_disk.moc"
