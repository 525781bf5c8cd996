#include "blocs/exam_form/exam_form_bloc.h"
#include "blocs/exam_timer/exam_timer_bloc.h"
#include "blocs/window/window_bloc.h"
#include "data/database/exam_attempt_dao.h"
#include "platform/clock.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/snack_bar.h"
#include "platform/window/window_manager.h"
#include "screens/exam_form/components/exam_form_appbar.h"
#include "screens/exam_form/components/exam_form_buttons.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_list_widget.h"
#include "screens/exam_form/components/question_pager.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/accessibility.h"
#include "support/exam_fixtures.h"
#include "support/exam_screen_parts.h"
#include "support/fake_clock.h"
#include "support/school_server_fixture.h"
#include "support/screen_arrange.h"
#include "support/tab_order.h"
#include "support/test_helpers.h"
#include "support/tickers.h"
#include "support/typing.h"
#include "widgets/blur_dialog.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/countdown_widget.h"
#include "widgets/input_field_widget.h"
#include "widgets/manual_submission_dialog.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/test_shell.h"
#include "widgets/time_extension_dialog.h"
#include "widgets/time_ran_out_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace {

// The answers in the log: "item|text" per row, by item.
std::vector<std::string> loggedAnswers(TestDatabase &database)
{
    // The user and exam are fixed to 1 and 7, the numbers the tests use in their own inserts and
    // queries. A question without text comes back as "NULL" after the bar, so an unanswered item
    // 71 reads "71|NULL".
    return database.rowsOf("SELECT exam_item_id, responses FROM responses_log WHERE user_id = 1 AND exam_id = 7 "
                           "ORDER BY exam_item_id");
}

// Counts the saves an answers container begins.
class SaveCounter final {
public:
    explicit SaveCounter(ExamFormBloc *bloc)
    {
        // The connection is tied to m_context, so it ends when the counter is destroyed and the
        // lambda cannot reach a dead counter. The state is read at the moment of the signal, which
        // counts a save when it begins, not when it is written.
        QObject::connect(bloc, &BlocNotifier::stateChanged, &m_context, [this, bloc] {
            if (std::holds_alternative<ExamSavingResponsesState>(bloc->state()))
                ++m_saves;
        });
    }
    int saves() const { return m_saves; }

private:
    // Exists for its lifetime alone: it is the receiver that bounds the connection made in the
    // constructor.
    QObject m_context;
    int m_saves = 0;
};

// Notes whether a save of the answers had begun by the time the window closed:
// the app quits once the window is closed and no save runs, so a save that
// begins after that point may never be written.
class CloseWatcher final : public QObject {
public:
    // The counter is kept by reference, so it has to outlive the watcher; the tests declare the
    // counter first for that reason. The window must exist already, since the filter is installed
    // here.
    CloseWatcher(QWidget *window, const SaveCounter &counter) : m_counter(counter) { window->installEventFilter(this); }
    bool closed() const { return m_closed; }
    int savesBeforeClose() const { return m_savesBeforeClose; }

protected:
    // Runs synchronously while the window is being hidden, so the number read from the counter is
    // what had begun at that instant. A save starting a moment later is not included.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Hidden: the close went through, whoever asked for it.
        if (event->type() == QEvent::Hide && !m_closed) {
            // Latched on the first hide, so that hiding the window again, for instance during
            // teardown, does not overwrite the recorded number.
            m_closed = true;
            m_savesBeforeClose = m_counter.saves();
        }
        // The event is watched, not consumed: returning true would keep it from the window itself.
        return false;
    }

private:
    const SaveCounter &m_counter;
    bool m_closed = false;
    int m_savesBeforeClose = 0;
};

} // namespace

// The services member lives as long as the test object and so spans all the rows, while the
// fixture, shell and screen are renewed for each. Tests reach the screen through m_screen and the
// small helpers in the private part.
class TestExamFormScreen final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    // The fixture comes first because the screen, opened later in the shell, works on its database
    // and server. The time is only a default: a test that needs another amount of time left sets
    // the clock again before it opens the screen, since the countdown is worked out from it.
    void init()
    {
        // A fresh database, and a stand-in school server that takes the answers.
        m_fixture = std::make_unique<SchoolServerFixture>(std::map<std::string, std::string>{});
        // Borrowed from the fixture and valid only while the fixture lives, so cleanup() clears it
        // before the fixture goes.
        m_database = &m_fixture->database();
        m_shell = std::make_unique<TestShell>();
        m_shell->window->resize(1200, 800);
        // A quarter to nine on the exam's day: 15 minutes before its end.
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 45)));
    }

    // Qt Test calls this after a failed test too, so it must cope with members that were never
    // set; deleting a null pointer and resetting an empty one do nothing.
    void cleanup()
    {
        delete m_other;
        // The shell goes before the fixture, because the screen in it may still be using the
        // database and the server while it is torn down.
        m_shell.reset();
        m_database = nullptr;
        m_fixture.reset();
        FakeClock::useRealTime();
    }

    // Previous has nowhere to go from index 0, so index, title and checked entry must all stay as
    // they were. The counter is created after that first click, so its zero covers just the second
    // half: the list click to question two and Previous back to question one.
    void previousOnTheFirstQuestionStaysThere()
    {
        openExam(3);
        QPushButton *previous = currentPageOf(m_screen)->buttons()->previousButton();
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(questionPagerOf(m_screen)->index(), 0);
        // The points come from the exam the screen holds, in the order it shows the questions, so
        // the expected title does not depend on which stored question is displayed first.
        QCOMPARE(currentPageOf(m_screen)->title(), QStringLiteral("Question #1 (%1 Points) : ").arg(pointsOf(0)));
        QVERIFY(questionListOf(m_screen)->questionEntries().at(0)->isChecked());
        QVERIFY(!questionListOf(m_screen)->questionEntries().at(1)->isChecked());

        // From the second question it does go back, without a save.
        SaveCounter counter(examFormBlocOf(m_screen));
        QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(1), Qt::LeftButton);
        QTest::mouseClick(currentPageOf(m_screen)->buttons()->previousButton(), Qt::LeftButton);
        QCOMPARE(questionPagerOf(m_screen)->index(), 0);
        QVERIFY(questionListOf(m_screen)->questionEntries().at(0)->isChecked());
        QCOMPARE(counter.saves(), 0);
    }

    // Checks the order of two effects of one click: the save has to begin while the first question
    // is still current, and only then may the pager move.
    void nextSavesTheAnswersThenMovesOn()
    {
        openExam(3);
        QTest::keyClicks(currentPageOf(m_screen)->answerField(), QStringLiteral("Forty-two"));
        // Filled by the first saving state only. The handler runs inside the state change, so it
        // sees the pager as it was then: 0 if the save came first, 1 if the move did, and still
        // empty if no save began, which also fails the comparison below.
        std::optional<int> indexWhenSaveBegan;
        connect(examFormBlocOf(m_screen), &BlocNotifier::stateChanged, this, [&] {
            if (std::holds_alternative<ExamSavingResponsesState>(examFormBlocOf(m_screen)->state())
                && !indexWhenSaveBegan)
                indexWhenSaveBegan = questionPagerOf(m_screen)->index();
        });

        QTest::mouseClick(currentPageOf(m_screen)->buttons()->forwardButton(), Qt::LeftButton);

        QCOMPARE(indexWhenSaveBegan, std::optional<int>(0));
        // The keyboard goes on in the next answer.
        QTRY_COMPARE(QApplication::focusWidget(), currentPageOf(m_screen)->answerField());
        QCOMPARE(questionPagerOf(m_screen)->index(), 1);
        QVERIFY(questionListOf(m_screen)->questionEntries().at(1)->isChecked());
        QCOMPARE(currentPageOf(m_screen)->title(), QStringLiteral("Question #2 (%1 Points) : ").arg(pointsOf(1)));
        // Every question is written, the unanswered ones without text.
        std::vector<std::string> expected;
        // With three questions this gives three rows, one holding "Forty-two" and two holding
        // "NULL". The item is matched by its id, as the screen's order of questions need not be
        // the order of the ids.
        for (const ExamItemModel &item : *m_screen->exam().examItems)
            expected.push_back(std::to_string(item.id) + '|' + (item.id == itemIdAt(0) ? "Forty-two" : "NULL"));
        // The query orders by item id while this sorts as text. The two agree as long as the ids
        // have the same number of digits.
        std::sort(expected.begin(), expected.end());
        // The write goes on after the click returns, so the log is read again until it matches or
        // the wait runs out.
        QTRY_VERIFY(loggedAnswers(*m_database) == expected);
        QCOMPARE(m_database->rowsOf("SELECT exam_status_id FROM exam_attempts WHERE exam_id = 7 AND user_id = 1"),
                 std::vector<std::string>{"1"});
    }

    void theLastQuestionOffersSubmit_data()
    {
        QTest::addColumn<int>("questions");
        // A lone question is first and last at once, so its button has to read Submit before any
        // move is made.
        QTest::newRow("single question, from the start") << 1;
        QTest::newRow("three questions") << 3;
    }

    void theLastQuestionOffersSubmit()
    {
        QFETCH(int, questions);
        openExam(questions);
        // Visits the questions through the list, so the button's text is shown to depend on the
        // position and not on how the student got there. With three questions, indexes 0 and 1
        // read Next and index 2 reads Submit.
        for (int index = 0; index < questions; ++index) {
            QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(index), Qt::LeftButton);
            QPushButton *forward = currentPageOf(m_screen)->buttons()->forwardButton();
            const bool last = index == questions - 1;
            QCOMPARE(forward->text(), last ? QStringLiteral("Submit") : QStringLiteral("Next"));
            QVERIFY(forward->isVisible());
            QVERIFY(forward->isEnabled());
        }
        // Next on the last but one question reaches the last one, whose button reads Submit.
        if (questions > 1) {
            // For three questions this is index 1, and one press of Next leads to index 2. With a
            // single question the index would be -1, hence the condition around it.
            QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(questions - 2), Qt::LeftButton);
            QTest::mouseClick(currentPageOf(m_screen)->buttons()->forwardButton(), Qt::LeftButton);
            QCOMPARE(currentPageOf(m_screen)->buttons()->forwardButton()->text(), QStringLiteral("Submit"));
        }
    }

    void typedTextSurvivesMovingAwayAndBack()
    {
        openExam(3);
        SaveCounter counter(examFormBlocOf(m_screen));
        QTest::keyClicks(currentPageOf(m_screen)->answerField(), QStringLiteral("Photosynthesis"));
        QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(2), Qt::LeftButton);
        // The third question has an answer of its own, so the text typed into the first must not
        // show up here.
        QCOMPARE(currentPageOf(m_screen)->answerField()->toPlainText(), QString());
        QTest::keyClicks(currentPageOf(m_screen)->answerField(), QStringLiteral("Osmosis"));
        QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(0), Qt::LeftButton);

        QCOMPARE(currentPageOf(m_screen)->answerField()->toPlainText(), QStringLiteral("Photosynthesis"));
        // getResponses() already reports text that has not been saved: the log is still empty at
        // the end of this test. Positions 0 and 2 are the questions as the screen shows them.
        QCOMPARE(qs(m_screen->getResponses().at(0).responses), QStringLiteral("Photosynthesis"));
        QCOMPARE(qs(m_screen->getResponses().at(2).responses), QStringLiteral("Osmosis"));
        // Moving by the list saves nothing.
        QCOMPARE(counter.saves(), 0);
        // Read at once and without a retry, since the point is that no save has started, not that
        // one has finished.
        QVERIFY(loggedAnswers(*m_database).empty());
    }

    void answersAreOneRecordPerQuestionInQuestionOrder()
    {
        // An answer stored earlier comes back into its field and its record.
        ExamFixtures::storeExam(3);
        // Has to be in the log before the screen is opened, because the screen picks up earlier
        // answers when it loads. Item 71 belongs to exam 7, and the user and classlist numbers are
        // the ones the records are checked for below.
        m_database->execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                            "VALUES (1, 5, 7, 71, 'stored before')");
        openStoredExam();
        const std::vector<ResponsesLogModel> responses = m_screen->getResponses();
        QCOMPARE(responses.size(), std::size_t(3));
        for (std::size_t index = 0; index < responses.size(); ++index) {
            const ResponsesLogModel &response = responses[index];
            // The records run parallel to the exam's items, so position and item id must agree for
            // every one. Tests that index getResponses() with a question number rely on this.
            QCOMPARE(*response.examItemId, itemIdAt(int(index)));
            QCOMPARE(*response.examId, std::int64_t(7));
            QCOMPARE(*response.userId, std::int64_t(1));
            QCOMPARE(*response.classlistId, std::int64_t(5));
            // An unanswered question still has a record, but its text is absent and not an empty
            // string; qs() shows that as "<absent>".
            QCOMPARE(qs(response.responses),
                     response.examItemId == 71 ? QStringLiteral("stored before") : QStringLiteral("<absent>"));
        }
        // Looks item 71 up by its id, because its position on the screen is not assumed to match
        // its place among the stored questions.
        for (int index = 0; index < 3; ++index) {
            if (itemIdAt(index) != 71)
                continue;
            QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(index), Qt::LeftButton);
            QCOMPARE(currentPageOf(m_screen)->answerField()->toPlainText(), QStringLiteral("stored before"));
        }
    }

    void titleNamesTheExamItsClassItsSizeAndTimeLimit_data()
    {
        QTest::addColumn<QString>("classJson");
        QTest::addColumn<QString>("title");
        // The same for all rows, so that only the class part of the title varies between them.
        const QString sizeAndTime = QStringLiteral(" (3 Items - 35 Points) | TIME LIMIT: 60 mins.");
        QTest::newRow("named class") << R"([{"id":5,"name":"Biology"}])"
                                     << "Midterm : Biology" + sizeAndTime;
        QTest::newRow("class without a name") << R"([{"id":5}])"
                                              << "Midterm : Unknown" + sizeAndTime;
        // The exam's class has id 5, so a stored class with id 6 does not match and the title
        // falls back to "Unknown", as it does for a class that has no name.
        QTest::newRow("class not stored") << R"([{"id":6,"name":"Chemistry"}])"
                                          << "Midterm : Unknown" + sizeAndTime;
    }

    void titleNamesTheExamItsClassItsSizeAndTimeLimit()
    {
        QFETCH(QString, classJson);
        QFETCH(QString, title);
        ExamFixtures::storeExam(3, classJson.toStdString());
        openStoredExam();
        QCOMPARE(appBarOf(m_screen)->title(), title);
    }

    void titleShowsWhatCouldNotBeWorkedOut_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("title");
        QTest::newRow("term") << "term"
                              << "Null check operator used on a null value: term of exam 7";
        QTest::newRow("question list") << "items"
                                       << "Null check operator used on a null value: exam items of exam 7";
        QTest::newRow("points of a question") << "points"
                                              << "Null check operator used on a null value: points of exam item 71";
    }

    // Calls examTitle() directly, with no screen opened. The exam is stored complete and the gap
    // is made in the loaded copy, so each row lacks exactly one value and the message must name
    // that one.
    void titleShowsWhatCouldNotBeWorkedOut()
    {
        QFETCH(QString, missing);
        QFETCH(QString, title);
        ExamFixtures::storeExam(3);
        ExamModel exam = ExamFixtures::loadExam();
        if (missing == u"term")
            exam.term.reset();
        if (missing == u"items")
            exam.examItems.reset();
        if (missing == u"points") {
            for (ExamItemModel &item : *exam.examItems) {
                // The id matters because the expected message names exam item 71; the other items
                // keep their points.
                if (item.id == 71)
                    item.points.reset();
            }
        }
        QCOMPARE(examTitle(exam), title);
    }

    // Without questions there is no page at all, so currentPageOf() gives null here, and anything
    // that uses the current page has to allow for it. Submit must remain reachable all the same.
    void anExamWithoutQuestionsShowsOnlySubmit()
    {
        ExamFixtures::storeExam(0);
        openStoredExam();
        QVERIFY(questionListOf(m_screen)->questionEntries().isEmpty());
        QVERIFY(questionListOf(m_screen)->submitEntry()->isVisible());
        QVERIFY(!currentPageOf(m_screen));
        QVERIFY(m_screen->getResponses().empty());
    }

    void eachFocusLossIsCountedAndSavesTwice()
    {
        openExam(3);
        QTest::keyClicks(currentPageOf(m_screen)->answerField(), QStringLiteral("before leaving"));
        SaveCounter counter(examFormBlocOf(m_screen));
        // Position n holds the result of loss n + 1: three warnings, then the final state on the
        // fourth loss, then a warning again on the fifth.
        const QStringList expected{"warning", "warning", "warning", "final", "warning"};
        for (int loss = 1; loss <= expected.size(); ++loss) {
            loseFocus();
            // The change of active window is reported with a delay, so the count is awaited. Once
            // it has arrived, the state and the number of saves are compared at once, which means
            // both saves must have begun by then.
            QTRY_COMPARE(windowBlocOf(m_screen)->blurCount(), loss);
            const bool final = std::holds_alternative<WindowBlurNoMoreAttempts>(windowBlocOf(m_screen)->state());
            QCOMPARE(final ? QStringLiteral("final") : QStringLiteral("warning"), expected.at(loss - 1));
            // Cumulative: after the third loss the counter has to stand at 6, and after the fifth
            // at 10.
            QCOMPARE(counter.saves(), 2 * loss);
            // Makes the exam window active again; without this the next loseFocus() would move no
            // focus away from it and no further loss could be counted.
            QVERIFY(m_shell->showActive());
        }
        QTRY_VERIFY(containsAnswer(itemIdAt(0), "before leaving"));
        QCOMPARE(loggedAnswers(*m_database).size(), std::size_t(3)); // one row per question, however often saved
    }

    void noFocusLossReachesAScreenThatIsGone()
    {
        openExam(1);
        // A QPointer turns null when its object is destroyed, so it shows when the screen's window
        // bloc is really gone. The wait below allows for a deletion that happens some time after
        // pop().
        QPointer<WindowBloc> guard = windowBlocOf(m_screen);
        m_shell->navigator->pop();
        QTRY_VERIFY(guard.isNull());
        loseFocus(); // would reach freed memory if the screen were still listening
        QTRY_VERIFY(!m_shell->window->isActiveWindow());
    }

    // The rows are the ways an exam visit can be broken off other than by submitting. Four of them
    // close the window; the time running out leaves it open and is checked separately.
    void eachWayOutKeepsWhatWasJustTyped_data()
    {
        QTest::addColumn<QString>("wayOut");
        QTest::newRow("Exit in the close confirmation") << "exit";
        QTest::newRow("Close in the time extension dialog") << "extension close";
        QTest::newRow("the focus warning's countdown") << "blur countdown";
        QTest::newRow("the time running out") << "time-out";
        QTest::newRow("the window's own close button") << "window close";
    }

    void eachWayOutKeepsWhatWasJustTyped()
    {
        QFETCH(QString, wayOut);
        // One minute left.
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 59)));
        // Opened only after the clock was set to 8:59, so that 60 ticks are enough to reach the
        // end of the exam at 9:00.
        openExam(3);
        SaveCounter counter(examFormBlocOf(m_screen));
        // Built before anything is typed or clicked, so that both the saves and the close are
        // observed from the start. It refers to the counter above, which therefore has to be
        // declared first.
        CloseWatcher watcher(m_shell->window.get(), counter);
        // Goes to the second question, so the text to be kept is on a page other than the one the
        // exam opened with. That is why item index 1 is looked up at the end.
        QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(1), Qt::LeftButton);
        QTest::keyClicks(currentPageOf(m_screen)->answerField(), QStringLiteral("last words"));

        if (wayOut == u"exit") {
            QTest::mouseClick(appBarOf(m_screen)->findChild<QToolButton *>(QStringLiteral("appBarCloseButton")),
                              Qt::LeftButton);
            auto *exit = m_shell->window->findChild<QPushButton *>(QStringLiteral("exitButton"));
            QVERIFY(exit);
            QTest::mouseClick(exit, Qt::LeftButton);
        } else if (wayOut == u"extension close") {
            // Sixty ticks use up the last minute and bring the time-out dialog. From there the
            // extension dialog is opened and then closed without a password being entered.
            ticks(60);
            QTest::mouseClick(topDialog<TimeRanOutDialog>()->extendButton(), Qt::LeftButton);
            QTRY_VERIFY(topDialog<TimeExtensionDialog>());
            QTest::mouseClick(topDialog<TimeExtensionDialog>()->closeButton(), Qt::LeftButton);
        } else if (wayOut == u"blur countdown") {
            loseFocus();
            QTRY_VERIFY(topDialog<BlurDialog>());
            CountdownWidget *countdown = topDialog<BlurDialog>()->countdown();
            // Up to eleven ticks: ten take the countdown from 10 to 0 and one more closes the
            // window. The check on the watcher stops the loop once that has happened, so a
            // countdown whose window is closed is not ticked further.
            for (int second = 0; second <= 10 && !watcher.closed(); ++second)
                tickNow(countdown);
        } else if (wayOut == u"window close") {
            m_shell->window->close();
        } else {
            // Nothing closes here: the time-out dialog waits for the student.
            ticks(60);
            QVERIFY(topDialog<TimeRanOutDialog>());
            QVERIFY(m_shell->window->isVisible());
            QTRY_VERIFY(containsAnswer(itemIdAt(1), "last words"));
            return;
        }

        QTRY_VERIFY(watcher.closed());
        // The log check that follows would also pass for a save that began after the close but was
        // lucky enough to finish. This one insists that it had begun before.
        QVERIFY2(watcher.savesBeforeClose() >= 1, "the window closed before the answers were being saved");
        QTRY_VERIFY(containsAnswer(itemIdAt(1), "last words"));
        // Losing the focus as it closes is no student leaving the exam.
        QCOMPARE(windowBlocOf(m_screen)->blurCount(), wayOut == u"blur countdown" ? 1 : 0);
    }

    void exitConfirmationSaysLeavingHandsTheAnswersIn()
    {
        openExam(3);
        QTest::keyClicks(currentPageOf(m_screen)->answerField(), QStringLiteral("half an answer"));
        QTest::mouseClick(appBarOf(m_screen)->findChild<QToolButton *>(QStringLiteral("appBarCloseButton")),
                          Qt::LeftButton);
        auto *message = m_shell->window->findChild<QLabel *>(QStringLiteral("alertDialogMessage"));
        auto *note = m_shell->window->findChild<QLabel *>(QStringLiteral("alertDialogNote"));
        QVERIFY(message && note);
        QCOMPARE(message->text(), QStringLiteral("Are you sure you want to exit?"));
        QCOMPARE(note->text(), QStringLiteral("Leaving hands in the answers you have typed so far; they will be sent "
                                              "to the school by themselves."));
        QVERIFY(note->isVisible());
        // Both positions are mapped to the window first, since each label's own coordinates are
        // relative to its parent and could not be compared directly.
        QVERIFY(note->mapTo(m_shell->window.get(), QPoint()).y() > message->mapTo(m_shell->window.get(), QPoint()).y());

        // And so it is: after "Exit" the exam waits for the courier, answer and all.
        QTest::mouseClick(m_shell->window->findChild<QPushButton *>(QStringLiteral("exitButton")), Qt::LeftButton);
        QTRY_VERIFY(containsAnswer(itemIdAt(0), "half an answer"));
        // The lambda is called on the spot, so each retry of the macro asks the database again.
        // Exactly one attempt may be waiting, and it must be the one for exam 7 and user 1.
        QTRY_VERIFY([] {
            const std::vector<ExamAttempt> waiting = waitForTask(ExamAttemptDao::instance().waitingAttempts());
            return waiting.size() == 1 && waiting.front().examId == 7 && waiting.front().userId == 1;
        }());
    }

    void everyControlIsNamedForScreenReaders()
    {
        openExam(3);
        // On the last question the forward button reads Submit, so the controls are checked in
        // that form.
        QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(2), Qt::LeftButton);
        const QStringList unnamed = unnamedControls(m_screen);
        // The helper returns the offending controls, so a failure lists them instead of reporting
        // only that the list was not empty.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
        QCOMPARE(accessibleNameOf(currentPageOf(m_screen)->answerField()), QStringLiteral("Answer"));
        QCOMPARE(accessibleNameOf(appBarOf(m_screen)->findChild<QToolButton *>(QStringLiteral("appBarCloseButton"))),
                 QStringLiteral("Close App"));
        QCOMPARE(accessibleNameOf(questionListOf(m_screen)->submitEntry()), QStringLiteral("Submit"));
    }

    // Creates and pushes the screen itself instead of using openStoredExam(), because it has to
    // look at the screen between construction and first showing: no ticking and no time text yet.
    void theCountdownStartsWhenTheScreenIsFirstShown()
    {
        ExamFixtures::storeExam(2);
        QVERIFY(m_shell->showActive());
        m_screen = new ExamFormScreen(ExamFixtures::loadExam(), 1);
        QVERIFY(!examTimerBlocOf(m_screen)->isTicking());
        QCOMPARE(appBarOf(m_screen)->timeText(), QString());
        m_shell->navigator->push(m_screen);
        QTRY_VERIFY(examTimerBlocOf(m_screen)->isTicking());
        // The clock stands at 8:45 and the exam ends at 9:00, hence 15 minutes and 0 seconds.
        QCOMPARE(appBarOf(m_screen)->timeText(), QStringLiteral("Time Remaining: 15 min 0 sec"));
        // Shown again later, it does not start over.
        ticks(1);
        // Hiding the window and showing it again gives the screen a second show, which must leave
        // the running countdown at the 14:59 it had reached.
        m_shell->window->hide();
        QVERIFY(m_shell->showActive());
        QCOMPARE(appBarOf(m_screen)->timeText(), QStringLiteral("Time Remaining: 14 min 59 sec"));
    }

    void appBarShowsTheTimeLeftAsText()
    {
        // 45 whole minutes before the end: the countdown starts at 45:00.
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 15)));
        openExam(3);
        QTRY_COMPARE(appBarOf(m_screen)->timeText(), QStringLiteral("Time Remaining: 45 min 0 sec"));
        // 45 minutes are 2700 seconds; less 51 they are 2649, which is 44 times 60 plus 9. The
        // seconds are thus a single digit, shown without a leading zero.
        ticks(51);
        QCOMPARE(appBarOf(m_screen)->timeText(), QStringLiteral("Time Remaining: 44 min 9 sec"));
        auto *time = appBarOf(m_screen)->findChild<QLabel *>(QStringLiteral("examTimeText"));
        QVERIFY(time->isVisible());
        // The label carries markup for the bold part, while the name given to a screen reader must
        // be the plain text without the tags.
        QCOMPARE(time->text(), QStringLiteral("Time Remaining: <b>44 min 9 sec</b>"));
        QCOMPARE(accessibleNameOf(time), QStringLiteral("Time Remaining: 44 min 9 sec"));
    }

    void answersFollowTheirTextsDirection_data()
    {
        // The paragraphs typed, and the side of the field each one lies against.
        QTest::addColumn<QStringList>("paragraphs");
        // One word per paragraph, separated by spaces, in the order of the paragraphs.
        QTest::addColumn<QString>("sides");
        QTest::newRow("English") << QStringList{"Chlorophyll takes in light"} << "left";
        QTest::newRow("Arabic") << QStringList{QStringLiteral("الكلوروفيل يمتص الضوء")} << "right";
        QTest::newRow("Hebrew") << QStringList{QStringLiteral("הכלורופיל סופג אור")} << "right";
        // Digits have no strong direction of their own, so the first Arabic letter after the 3
        // decides the side.
        QTest::newRow("Arabic starting with a number") << QStringList{QStringLiteral("3 أوراق خضراء")} << "right";
        // One side for the whole field: that of the answer's first words.
        QTest::newRow("Arabic, then an English term")
            << QStringList{QStringLiteral("التمثيل الضوئي"), QStringLiteral("photosynthesis")} << "right right";
        QTest::newRow("English, then Arabic")
            << QStringList{QStringLiteral("photosynthesis"), QStringLiteral("التمثيل الضوئي")} << "left left";
    }

    void answersFollowTheirTextsDirection()
    {
        QFETCH(QStringList, paragraphs);
        QFETCH(QString, sides);
        openExam(3);
        QPlainTextEdit *answer = currentPageOf(m_screen)->answerField();
        Typing::typeText(answer, paragraphs.join(u'\n'));
        // Makes sure the text arrived unchanged before its position is measured; otherwise a
        // failure in typing would look like one in alignment.
        QCOMPARE(answer->toPlainText(), paragraphs.join(u'\n'));
        QStringList seen;
        // In the document each typed paragraph is a text block of its own, so the loop adds one
        // side per paragraph to the list.
        for (QTextBlock block = answer->document()->firstBlock(); block.isValid(); block = block.next()) {
            // The ends of the paragraph's one line, against the field's edges.
            QTextCursor cursor(block);
            // The cursor's rectangle is in the coordinates of the viewport, the same ones the
            // width below is measured in. For right-to-left text the start lies to the right of
            // the end, which is why the smaller and the larger of the two are used and not start
            // and end as such.
            const int start = answer->cursorRect(cursor).center().x();
            cursor.movePosition(QTextCursor::EndOfBlock);
            const int end = answer->cursorRect(cursor).center().x();
            const int margin = 24;
            // The paragraph counts as lying against an edge if one of its ends is within 24 pixels
            // of it. The typed lines must be short for this to work: one that filled the field
            // would touch both edges and give "?", as would one that touched neither.
            const bool againstLeft = std::min(start, end) < margin;
            const bool againstRight = std::max(start, end) > answer->viewport()->width() - margin;
            seen << (againstLeft == againstRight ? QStringLiteral("?")
                     : againstLeft               ? QStringLiteral("left")
                                                 : QStringLiteral("right"));
        }
        QCOMPARE(seen.join(u' '), sides);
    }

    void theBarKeepsStillAsTheSecondsTick_data()
    {
        QTest::addColumn<QTime>("openedAt");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("elided");
        const QString longName = QStringLiteral("Advanced Placement Environmental Science and Sustainable "
                                                "Development of Coastal Regions, Second Semester");
        // From 8:15:00 there are 45:00 left, and the 60 ticks run from 44:59 down to 44:00,
        // passing from two-digit to one-digit seconds on the way.
        QTest::newRow("short title, seconds :10 to :09") << QTime(8, 15, 0) << "Biology" << false;
        QTest::newRow("long title, seconds :10 to :09") << QTime(8, 15, 0) << longName << true;
        // At 8:49:30 the end is ten and a half minutes away, so the minutes drop from two digits
        // to one within the 60 ticks.
        QTest::newRow("long title, minutes 10 to 9") << QTime(8, 49, 30) << longName << true;
    }

    void theBarKeepsStillAsTheSecondsTick()
    {
        QFETCH(QTime, openedAt);
        QFETCH(QString, className);
        QFETCH(bool, elided);
        m_shell->window->resize(1366, 768);
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), openedAt));
        const QString classJson = QStringLiteral(R"([{"id":5,"name":"%1"}])").arg(className);
        ExamFixtures::storeExam(3, classJson.toStdString());
        openStoredExam();
        // The measurements below need the time to be in place already; taken while its text was
        // still empty, they would differ from those after the first tick.
        QTRY_VERIFY(!appBarOf(m_screen)->timeText().isEmpty());
        auto *time = appBarOf(m_screen)->findChild<QLabel *>(QStringLiteral("examTimeText"));
        auto *title = appBarOf(m_screen)->findChild<QLabel *>(QStringLiteral("examTitle"));
        auto *close = appBarOf(m_screen)->findChild<QToolButton *>(QStringLiteral("appBarCloseButton"));
        const QString fullTitle = appBarOf(m_screen)->title();
        QVERIFY(fullTitle.contains(className));

        // The title keeps one line: whole where it fits, cut where it does not,
        // always whole in its tooltip and for a screen reader.
        QCOMPARE(title->text() != fullTitle, elided);
        // Character 0x2026 is the ellipsis that marks a cut title. Together with the line above,
        // this requires a shortened title to end in it and a whole one not to.
        QCOMPARE(title->text().endsWith(QChar(0x2026)), elided);
        // Measures the text actually shown, so a title that was shortened too little, and so ran
        // past its label, would fail here.
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->contentsRect().width());
        QVERIFY(title->toolTip().contains(fullTitle));
        QCOMPARE(accessibleNameOf(title), fullTitle);

        // The baseline for the whole minute. Every tick is compared with these values and not with
        // the previous tick, so a slow drift would be caught as well.
        const QRect timeAt = time->geometry();
        const QRect titleAt = title->geometry();
        const QRect closeAt = close->geometry();
        const QString titleShown = title->text();
        const int pageHeight = currentPageOf(m_screen)->height();
        QStringList seen;
        for (int tick = 0; tick < 60; ++tick) {
            ticks(1);
            // Lay the bar out now, as the next frame would: the time's row, then the bar.
            appBarOf(m_screen)->findChild<QWidget *>(QStringLiteral("examCountdown"))->layout()->activate();
            // A changed text only marks the layout for recalculation. Without activating it here,
            // the old geometry could still be in place and the comparisons below would pass
            // without proving anything.
            appBarOf(m_screen)->layout()->activate();
            QCOMPARE(time->geometry(), timeAt);
            QCOMPARE(title->geometry(), titleAt);
            QCOMPARE(close->geometry(), closeAt);
            QCOMPARE(title->text(), titleShown);
            // A bar that grew or shrank in height would show up as a different height of the page
            // below it.
            QCOMPARE(currentPageOf(m_screen)->height(), pageHeight);
            seen << appBarOf(m_screen)->timeText();
        }
        // The minute really did pass through the widths that used to differ.
        const QString crossing = openedAt.second() == 0 ? QStringLiteral(" 10 sec") : QStringLiteral(": 9 min");
        QVERIFY2(std::any_of(seen.cbegin(), seen.cend(), [&](const QString &text) { return text.contains(crossing); }),
                 qPrintable(seen.join(u", ")));
    }

    void theCountdownBringsTheReminderAndTheTimeOut_data()
    {
        QTest::addColumn<QTime>("openedAt");
        QTest::addColumn<bool>("timeOut");
        QTest::newRow("16 minutes left: the reminder at 15:00") << QTime(8, 44) << false;
        QTest::newRow("one minute left: the time-out at 0:00") << QTime(8, 59) << true;
    }

    void theCountdownBringsTheReminderAndTheTimeOut()
    {
        QFETCH(QTime, openedAt);
        QFETCH(bool, timeOut);
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), openedAt));
        openExam(3);
        QTRY_VERIFY(examTimerBlocOf(m_screen)->isTicking());
        // One second short of the threshold in both rows, 15:01 or 0:01 left, so neither the
        // reminder nor the dialog may have appeared yet. The single tick that follows must bring
        // it.
        ticks(59);
        QVERIFY(!m_shell->window->findChild<SnackBar *>());
        QVERIFY(ModalDialog::openDialogs(m_shell->window.get()).isEmpty());
        ticks(1);
        if (!timeOut) {
            auto *reminder = m_shell->window->findChild<SnackBar *>();
            QVERIFY(reminder);
            QCOMPARE(reminder->text(), QStringLiteral("15 minutes remaining"));
            // Heard as an alert, by its text.
            QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(reminder);
            QCOMPARE(spoken->role(), QAccessible::AlertMessage);
            QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("15 minutes remaining"));
            QVERIFY(ModalDialog::openDialogs(m_shell->window.get()).isEmpty());
            QCOMPARE(appBarOf(m_screen)->timeText(), QStringLiteral("Time Remaining: 15 min 0 sec"));
            return;
        }
        // Zero is still shown along with the dialog; the countdown ends one tick later, which the
        // following lines check.
        QVERIFY(topDialog<TimeRanOutDialog>());
        QCOMPARE(appBarOf(m_screen)->timeText(), QStringLiteral("Time Remaining: 0 min 0 sec"));
        // One second later the countdown stops, and the time is no longer shown.
        ticks(1);
        QVERIFY(!examTimerBlocOf(m_screen)->isTicking());
        QCOMPARE(appBarOf(m_screen)->timeText(), QString());
        QVERIFY(!appBarOf(m_screen)->findChild<QWidget *>(QStringLiteral("examCountdown"))->isVisible());
    }

    void focusLossesWarnThenLeaveOnlySubmitting()
    {
        openExam(3);
        // Three warnings, each answered with "Go back"; the fourth loss gives
        // the final dialog; a fifth warns again, on top of it.
        const QStringList expected{"warning", "warning", "warning", "final", "warning"};
        for (int loss = 1; loss <= expected.size(); ++loss) {
            loseFocus();
            QTRY_COMPARE(windowBlocOf(m_screen)->blurCount(), loss);
            // Asks only for the dialog on top. On the fifth loss the final dialog is still open
            // underneath, yet the answer has to be "warning".
            const QString shown = topDialog<BlurDialog>()                                   ? QStringLiteral("warning")
                                  : topManualSubmission(QStringLiteral("deactivateDialog")) ? QStringLiteral("final")
                                                                                            : QStringLiteral("nothing");
            QCOMPARE(shown, expected.at(loss - 1));
            // Only the first three warnings are answered. The dialogs from losses four and five
            // stay open, which gives the stack of two checked after the loop.
            if (loss < 4)
                QTest::mouseClick(topDialog<BlurDialog>()->goBackButton(), Qt::LeftButton);
            QVERIFY(m_shell->showActive());
        }
        const QList<ModalDialog *> open = ModalDialog::openDialogs(m_shell->window.get());
        // The list runs from the bottom of the stack to the top: the final dialog at 0, the fifth
        // warning at 1.
        QCOMPARE(open.size(), 2);
        QCOMPARE(open.at(0)->content()->objectName(), QStringLiteral("deactivateDialog"));
        QVERIFY(qobject_cast<BlurDialog *>(open.at(1)->content()));
        // "Go back" on the fifth warning returns to the final dialog.
        QTest::mouseClick(topDialog<BlurDialog>()->goBackButton(), Qt::LeftButton);
        QTRY_COMPARE(ModalDialog::openDialogs(m_shell->window.get()).size(), 1);
        QVERIFY(topManualSubmission(QStringLiteral("deactivateDialog")));
    }

    void typingGoesIntoTheCurrentAnswerAfterEachMove_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("landsOn");
        // The names of moves count from 1 as the student does, while the columns from and landsOn
        // are indexes: "list 3" lands on 2.
        QTest::newRow("a question in the list") << 0 << QStringLiteral("list 3") << 2;
        QTest::newRow("the current question in the list") << 1 << QStringLiteral("list 2") << 1;
        QTest::newRow("Next") << 0 << QStringLiteral("Next") << 1;
        QTest::newRow("Next from the keyboard") << 0 << QStringLiteral("Next by Space") << 1;
        QTest::newRow("Next by Enter") << 0 << QStringLiteral("Next by Enter") << 1;
        QTest::newRow("a question in the list by Enter") << 0 << QStringLiteral("Enter on list 3") << 2;
        QTest::newRow("Previous") << 2 << QStringLiteral("Previous") << 1;
        QTest::newRow("Previous on the first question") << 0 << QStringLiteral("Previous") << 0;
        QTest::newRow("Go back on the focus-loss warning") << 1 << QStringLiteral("Go back") << 1;
        QTest::newRow("Escape on the focus-loss warning") << 1 << QStringLiteral("Escape") << 1;
    }

    void typingGoesIntoTheCurrentAnswerAfterEachMove()
    {
        QFETCH(int, from);
        QFETCH(QString, move);
        QFETCH(int, landsOn);
        openExam(3);
        // Moves the pager directly, so the starting question is reached without touching the list
        // or the buttons that the row is about to test.
        questionPagerOf(m_screen)->moveTo(from);
        QCOMPARE(questionPagerOf(m_screen)->index(), from);
        // These buttons belong to the page shown before the move. Afterwards another page may be
        // current, so the answer field is looked up afresh further down.
        ExamFormButtons *buttons = currentPageOf(m_screen)->buttons();

        if (move.startsWith(QStringLiteral("list "))) {
            // Takes the number after the five characters of "list " and turns it into an index, so
            // "list 3" gives 2.
            const int entry = move.mid(5).toInt() - 1;
            QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(entry), Qt::LeftButton);
        } else if (move == QStringLiteral("Next")) {
            QTest::mouseClick(buttons->forwardButton(), Qt::LeftButton);
        } else if (move == QStringLiteral("Next by Space") || move == QStringLiteral("Next by Enter")) {
            // Puts the focus on the button first, as tabbing there would, so that the answer does
            // not simply keep a focus it already had.
            buttons->forwardButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(buttons->forwardButton(), move.endsWith(u"Space") ? Qt::Key_Space : Qt::Key_Return);
        } else if (move == QStringLiteral("Enter on list 3")) {
            QPushButton *entry = questionListOf(m_screen)->questionEntries().at(2);
            entry->setFocus(Qt::TabFocusReason);
            // The keypad's Enter is a different key from Return, which the "Next by Enter" row
            // sends; the two rows cover both.
            QTest::keyClick(entry, Qt::Key_Enter, Qt::KeypadModifier);
        } else if (move == QStringLiteral("Previous")) {
            QTest::mouseClick(buttons->previousButton(), Qt::LeftButton);
        } else {
            // The student had tabbed to the list, switched away and came back
            // to the warning.
            questionListOf(m_screen)->submitEntry()->setFocus(Qt::TabFocusReason);
            loseFocus();
            QTRY_VERIFY(topDialog<BlurDialog>());
            QVERIFY(m_shell->showActive());
            // Escape is sent to whichever widget has the focus, so the test first waits until that
            // widget lies inside the warning.
            QTRY_VERIFY(topDialog<BlurDialog>()->isAncestorOf(QApplication::focusWidget()));
            if (move == QStringLiteral("Go back"))
                QTest::mouseClick(topDialog<BlurDialog>()->goBackButton(), Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(ModalDialog::openDialogs(m_shell->window.get()).isEmpty());
        }

        QCOMPARE(questionPagerOf(m_screen)->index(), landsOn);
        // The list shows the current question, and only it.
        const QList<QPushButton *> entries = questionListOf(m_screen)->questionEntries();
        for (qsizetype entry = 0; entry < entries.size(); ++entry)
            QCOMPARE(entries.at(entry)->isChecked(), entry == landsOn);
        QPlainTextEdit *answer = currentPageOf(m_screen)->answerField();
        QCOMPARE(QApplication::focusWidget(), answer);
        // The keys go to the focused widget and not to the answer field by name, which proves that
        // a student could type straight away without clicking.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed at once"));
        QCOMPARE(answer->toPlainText(), QStringLiteral("typed at once"));
        // The typed text must also be in the record at the position of the question landed on, not
        // just visible in the field.
        QCOMPARE(m_screen->getResponses().at(landsOn).responses, std::optional<std::string>("typed at once"));
        // Focus moved inside the window only: no focus loss was counted for it.
        const bool switchedAway = move == QStringLiteral("Go back") || move == QStringLiteral("Escape");
        // The two rows that leave for another window count one loss; in the others the focus only
        // changes between widgets of the exam window.
        QCOMPARE(windowBlocOf(m_screen)->blurCount(), switchedAway ? 1 : 0);
    }

    // Where the keyboard lands after each move, a screen reader says the
    // answer with its question; the list says which question is current
    // and which are answered, not "pressed".
    void theAnswerIsReadWithItsQuestion()
    {
        openExam(3);
        // Joins the name and the description of the focused widget, the two texts a screen reader
        // takes from it. No null check is made, so something must have the focus whenever this is
        // called.
        const auto heard = [this] {
            QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            return focused->text(QAccessible::Name) + QStringLiteral(" / ") + focused->text(QAccessible::Description);
        };
        // Builds what should be heard for the question at that screen position: the name "Answer",
        // then the number counted from 1, the points and the question's text.
        const auto question = [this](int index) {
            const ExamItemModel &item = (*m_screen->exam().examItems)[index];
            return QStringLiteral("Answer / Question %1 of 3 (%2 Points): %3")
                .arg(index + 1)
                .arg(pointsOf(index), QString::fromStdString(*item.description));
        };
        const auto entries = [this] {
            QStringList spoken;
            for (QPushButton *entry : questionListOf(m_screen)->questionEntries()) {
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(entry);
                // The two marks are added only if an entry presents itself as a toggle or offers
                // no press action. The expected strings contain neither mark, so each comparison
                // of the list also checks these two properties.
                const bool toggle = accessible->state().checkable || accessible->state().checked;
                const bool pressable = accessible->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::pressAction());
                spoken << accessible->text(QAccessible::Name) + QStringLiteral(": ")
                              + accessible->text(QAccessible::Description)
                              + (toggle ? QStringLiteral(" [toggle]") : QString())
                              + (pressable ? QString() : QStringLiteral(" [no press]"));
            }
            return spoken.join(QStringLiteral("; "));
        };

        // Nothing has been clicked yet, so this also shows that an exam opens with the focus in
        // the first answer.
        QCOMPARE(heard(), question(0));
        QCOMPARE(entries(), QStringLiteral("Question 1: Current question, not answered; Question 2: Not answered; "
                                           "Question 3: Not answered"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Chlorophyll"));
        QTest::mouseClick(currentPageOf(m_screen)->buttons()->forwardButton(), Qt::LeftButton);
        QCOMPARE(heard(), question(1));
        QCOMPARE(entries(), QStringLiteral("Question 1: Answered; Question 2: Current question, not answered; "
                                           "Question 3: Not answered"));
        // Spaces are no answer.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("   "));
        QCOMPARE(entries(), QStringLiteral("Question 1: Answered; Question 2: Current question, not answered; "
                                           "Question 3: Not answered"));
        // Picked from the list with the screen reader's own press.
        QAccessibleInterface *third = QAccessible::queryAccessibleInterface(
            questionListOf(m_screen)->questionEntries().at(2));
        // Presses the entry through its accessibility interface instead of the mouse; the focus
        // has to land in the third answer just as after a click.
        third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(heard(), question(2));
        QTest::mouseClick(currentPageOf(m_screen)->buttons()->previousButton(), Qt::LeftButton);
        QCOMPARE(heard(), question(1));
        // The second question still holds the three spaces typed earlier, and is still not
        // answered after going to the third question and back.
        QCOMPARE(entries(), QStringLiteral("Question 1: Answered; Question 2: Current question, not answered; "
                                           "Question 3: Not answered"));
        // The visible title stays as it was.
        QCOMPARE(currentPageOf(m_screen)->title(), QStringLiteral("Question #2 (%1 Points) : ").arg(pointsOf(1)));
    }

    // The names are compared as one joined text. The extra parentheses around the expected list
    // are needed because the macro would otherwise split it into arguments at the commas inside
    // the braces.
    void tabFollowsReadingOrder()
    {
        openExam(3);
        // The app bar, the list from top to bottom, then the question.
        QCOMPARE(TabOrder::stopNames(m_screen),
                 (QStringList{QStringLiteral("Close App"), QStringLiteral("Question 1"), QStringLiteral("Question 2"),
                              QStringLiteral("Question 3"), QStringLiteral("Submit"), QStringLiteral("Answer"),
                              QStringLiteral("Previous"), QStringLiteral("Next")}
                      .join(QStringLiteral(", "))));
        QCOMPARE(TabOrder::tabRound(m_screen), TabOrder::expectedRound(m_screen));
        // Also on a page built later than the list, and on the last page.
        QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(2), Qt::LeftButton);
        // The third page is now the current one, so the round must lead through its controls and
        // not through those of the page left behind.
        QCOMPARE(TabOrder::tabRound(m_screen), TabOrder::expectedRound(m_screen));
    }

    void anUnansweredWarningClosesTheWindowElevenSecondsAfterTheLoss()
    {
        openExam(3);
        SaveCounter counter(examFormBlocOf(m_screen));
        CloseWatcher watcher(m_shell->window.get(), counter);
        QTest::keyClicks(currentPageOf(m_screen)->answerField(), QStringLiteral("kept"));
        loseFocus();
        QTRY_VERIFY(topDialog<BlurDialog>());
        CountdownWidget *countdown = topDialog<BlurDialog>()->countdown();
        QVERIFY(m_shell->showActive()); // coming back without "Go back" does not stop it
        QCOMPARE(countdown->count(), 10);
        // Ten ticks take the count from 10 to 0, and the eleventh, after the check that the window
        // is still there, closes it. That makes the eleven seconds in the test's name.
        while (countdown->count() > 0)
            tickNow(countdown);
        QVERIFY(m_shell->window->isVisible()); // 0 is shown for a whole second
        tickNow(countdown);
        QVERIFY(watcher.closed());
        QVERIFY(!m_shell->window->isVisible());
        QTRY_VERIFY(containsAnswer(itemIdAt(0), "kept"));
    }

    void everySubmissionPathSavesThenSubmitsThenShowsTheSubmitting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Submit in the question list") << "list";
        QTest::newRow("Submit on the last question") << "last question";
        QTest::newRow("Submit in the time-out dialog") << "time-out";
        QTest::newRow("Close and Submit after a refused extension") << "invalid extension";
        QTest::newRow("Close and Submit in the final focus dialog") << "deactivate";
    }

    // Five ways to submit are each led up to the last button, and then share one set of checks.
    // What the approach itself saves has to be cleared from the recorded states first, so that
    // only the effects of the submitting click remain.
    void everySubmissionPathSavesThenSubmitsThenShowsTheSubmitting()
    {
        QFETCH(QString, path);
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 59)));
        openExam(2);
        QTest::keyClicks(currentPageOf(m_screen)->answerField(), QStringLiteral("sent along"));
        QStringList states;
        // Each state, and whether the submitting dialog was open when it came.
        connect(examFormBlocOf(m_screen), &BlocNotifier::stateChanged, this, [&] {
            // The suffix makes the order visible: a state that came while the submitting dialog
            // was open is recorded as a different text from the bare state name.
            states << stateName(examFormBlocOf(m_screen)->state())
                          + (findDialog<SubmittingResponseDialog>() ? QStringLiteral(", dialog open") : QString());
        });

        if (path == u"list" || path == u"last question") {
            if (path == u"list") {
                QTest::mouseClick(questionListOf(m_screen)->submitEntry(), Qt::LeftButton);
            } else {
                QTest::mouseClick(questionListOf(m_screen)->questionEntries().at(1), Qt::LeftButton);
                QTest::mouseClick(currentPageOf(m_screen)->buttons()->forwardButton(), Qt::LeftButton);
            }
            QVERIFY(topDialog<ConfirmSubmitDialog>());
            QVERIFY(states.isEmpty()); // asking saves nothing
            QTest::mouseClick(topDialog<ConfirmSubmitDialog>()->submitButton(), Qt::LeftButton);
        } else if (path == u"deactivate") {
            // Three losses are answered with "Go back"; the fourth brings the final dialog, whose
            // submit button is the one under test.
            for (int loss = 1; loss <= 4; ++loss) {
                loseFocus();
                QTRY_COMPARE(windowBlocOf(m_screen)->blurCount(), loss);
                if (loss < 4)
                    QTest::mouseClick(topDialog<BlurDialog>()->goBackButton(), Qt::LeftButton);
                QVERIFY(m_shell->showActive());
            }
            // The saves of the focus losses must have finished before the list is cleared, or
            // their later states would turn up among those of the submission.
            QTRY_COMPARE(examFormBlocOf(m_screen)->handlersRunning(), 0);
            states.clear();
            QTest::mouseClick(topManualSubmission(QStringLiteral("deactivateDialog"))->submitButton(), Qt::LeftButton);
        } else {
            ticks(60);
            QVERIFY(topDialog<TimeRanOutDialog>());
            // Using value() yields an empty string for an empty list, so a missing save fails the
            // comparison instead of reading out of range.
            QCOMPARE(states.value(0), QStringLiteral("saving")); // the time-out's own save
            QTRY_COMPARE(examFormBlocOf(m_screen)->handlersRunning(), 0);
            states.clear();
            if (path == u"time-out") {
                QTest::mouseClick(topDialog<TimeRanOutDialog>()->submitButton(), Qt::LeftButton);
            } else {
                QTest::mouseClick(topDialog<TimeRanOutDialog>()->extendButton(), Qt::LeftButton);
                QTRY_VERIFY(topDialog<TimeExtensionDialog>());
                QTest::keyClicks(topDialog<TimeExtensionDialog>()->passwordField()->lineEdit(),
                                 QStringLiteral("wrong"));
                QTest::mouseClick(topDialog<TimeExtensionDialog>()->extendButton(), Qt::LeftButton);
                QTRY_VERIFY(topManualSubmission(QStringLiteral("invalidExtensionDialog")));
                // A refused password by itself neither saves nor submits; that begins with the
                // button in the dialog that follows.
                QVERIFY(states.isEmpty());
                QTest::mouseClick(topManualSubmission(QStringLiteral("invalidExtensionDialog"))->submitButton(),
                                  Qt::LeftButton);
            }
        }

        // Save, then submit, then the submitting dialog.
        QCOMPARE(states.value(0), QStringLiteral("saving"));
        // The match is on the whole entry, and "submitting, dialog open" would not count. So the
        // submitting state must have come before the dialog opened, and the line below checks that
        // the dialog then did.
        QVERIFY2(states.contains(QStringLiteral("submitting")), qPrintable(states.join(u'/')));
        QVERIFY(topDialog<SubmittingResponseDialog>());
        QTRY_COMPARE(m_fixture->server().submissions().size(), std::size_t(1));
        // Searches for the text with its JSON quotes, so it has to be a complete value in the
        // request and not part of a longer one.
        QVERIFY(m_fixture->server().submissions().front().find("\"sent along\"") != std::string::npos);
        QTRY_VERIFY(containsAnswer(itemIdAt(0), "sent along"));
    }

    void theWholeExamFromTheFirstQuestionToSubmitted()
    {
        openExam(3);
        // On the third question the forward button reads Submit, so the last round of the loop
        // opens the confirmation dialog that is used right after it.
        for (int question = 0; question < 3; ++question) {
            QCOMPARE(questionPagerOf(m_screen)->index(), question);
            QTest::keyClicks(currentPageOf(m_screen)->answerField(), QStringLiteral("Answer %1").arg(question + 1));
            QTest::mouseClick(currentPageOf(m_screen)->buttons()->forwardButton(), Qt::LeftButton);
        }
        QTest::mouseClick(topDialog<ConfirmSubmitDialog>()->submitButton(), Qt::LeftButton);
        SubmittingResponseDialog *submitting = topDialog<SubmittingResponseDialog>();
        QVERIFY(submitting);
        // The close button becomes visible at the end of the submission, so waiting for it makes
        // the text below safe to compare without a retry.
        QTRY_VERIFY(submitting->closeButton()->isVisible());
        QVERIFY(submitting->findChild<QLabel *>(QStringLiteral("submittingText")));
        QCOMPARE(submitting->findChild<QLabel *>(QStringLiteral("submittingText"))->text(),
                 QStringLiteral("Submitted"));

        // The answers go by question, whatever order the screen showed them in.
        std::map<std::int64_t, std::string> answers;
        for (int question = 0; question < 3; ++question)
            answers[itemIdAt(question)] = "Answer " + std::to_string(question + 1);
        std::string expected = "[";
        for (const auto &[itemId, text] : answers) {
            // The text starts as "[", with size 1, so the first record gets no comma and each
            // later one does.
            expected += std::string(expected.size() > 1 ? "," : "")
                        + "{\"user_id\":1,\"classlist_id\":5,\"exam_id\":7,\"exam_item_id\":" + std::to_string(itemId)
                        + ",\"permit_number\":null,\"responses\":\"" + text + "\"}";
        }
        expected += "]";
        // The entire request body is compared, including the order of the fields, and the list
        // must hold just this one request: a second submission would fail as well.
        QCOMPARE(m_fixture->server().submissions(), std::vector<std::string>{expected});
        QCOMPARE(m_database->rowsOf("SELECT exam_status_id, transmission_status_id FROM exam_attempts "
                                    "WHERE exam_id = 7 AND user_id = 1"),
                 std::vector<std::string>{"1|1"});

        // "Close" ends the visit with the window, and the answers stay in the log.
        QTest::mouseClick(submitting->closeButton(), Qt::LeftButton);
        QVERIFY(!m_shell->window->isVisible());
        for (int question = 0; question < 3; ++question)
            QTRY_VERIFY(containsAnswer(itemIdAt(question), "Answer " + std::to_string(question + 1)));
    }

    // At 1366x768 the answer field once ran under the buttons, and the wheel
    // scrolled the question out of view with it.
    void theAnswerAndTheButtonsStayInView_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("paragraphs");
        const QList<QSize> windows = {{1280, 720}, {1366, 768}, {1920, 1080}, {911, 512}};
        // Each size is paired with a question of no extra paragraphs and one of 20, which makes
        // eight rows.
        for (const QSize &window : windows) {
            const QByteArray size = QByteArray::number(window.width()) + 'x' + QByteArray::number(window.height());
            QTest::newRow((size + ", short question").constData()) << window << 0;
            QTest::newRow((size + ", long question").constData()) << window << 20;
        }
    }

    void theAnswerAndTheButtonsStayInView()
    {
        QFETCH(QSize, window);
        QFETCH(int, paragraphs);
        std::string description = "Explain photosynthesis.";
        // The doubled backslashes put the two characters \n into the JSON, where the parser reads
        // them as a line break. A real line break is not allowed inside a JSON string.
        for (int paragraph = 0; paragraph < paragraphs; ++paragraph)
            description += "\\n\\nDescribe what the plant takes in, what it gives off, where in the leaf it happens"
                           " and why the light matters, in full sentences.";
        ExamFixtures::storeExam(1);
        // Comes after storeExam() and before the screen is opened, so that the screen loads the
        // question with this description.
        waitForTask(ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(
            R"([{"id":70,"exam_id":7,"points":10,"description":")" + description + R"("}])")));
        // Sized before the screen opens, so the page is laid out for this window from the start.
        m_shell->window->resize(window);
        openStoredExam();

        ExamFormItemWidget *page = currentPageOf(m_screen);
        const QRect inside = m_shell->window->rect();
        // The compared widgets have different parents, so their positions are all converted to the
        // coordinates of the window.
        const auto rectOf = [this](const QWidget *widget) {
            return QRect(widget->mapTo(m_shell->window.get(), QPoint(0, 0)), widget->size());
        };
        // Waits for the layout to settle; the checks after it then look at finished positions and
        // need no retry.
        QTRY_VERIFY(inside.contains(rectOf(page->answerField())));
        QVERIFY(page->answerField()->height() >= page->minimumAnswerHeight());
        QVERIFY(inside.contains(rectOf(page->buttons()->previousButton())));
        QVERIFY(inside.contains(rectOf(page->buttons()->forwardButton())));
        // The bottom of a QRect is its last row of pixels: a field at 100 that is 300 high ends at
        // 399. Buttons starting at 400 touch it without overlapping, and pass.
        QVERIFY(rectOf(page->answerField()).bottom() < rectOf(page->buttons()).top());
        // A long question scrolls on its own; a short one is shown whole.
        auto *question = page->findChild<QScrollArea *>(QStringLiteral("questionScroll"));
        QVERIFY(question);
        // Works in both directions: the long question must have something to scroll, and the short
        // one must have nothing.
        QCOMPARE(question->verticalScrollBar()->maximum() > 0, paragraphs > 0);
    }

private:
    // For tests that need nothing special in the database. Those that store answers, class names
    // or questions of their own call the two steps separately and add their data in between.
    void openExam(int questions)
    {
        ExamFixtures::storeExam(questions);
        openStoredExam();
    }

    void openStoredExam()
    {
        m_screen = ScreenArrange::openExamScreen(*m_shell);
        QVERIFY(m_screen);
    }

    // Another window of the app takes the focus.
    void loseFocus()
    {
        // Created on first use and kept for further losses within the same test. The pointer
        // clears itself when cleanup() deletes the window, so the next test builds a new one.
        if (!m_other) {
            m_other = new QWidget;
            m_other->resize(100, 100);
        }
        m_other->show();
        m_other->activateWindow();
        // Returns only once the other window is active. The count of losses may still lag behind,
        // which is why callers wait for it themselves.
        QVERIFY(QTest::qWaitForWindowActive(m_other));
    }

    // The content of the top-most open dialog, if it is a T.
    template <typename T>
    T *topDialog() const
    {
        // Null stands both for no open dialog and for a different kind on top, so callers can use
        // the result to ask what the student is facing now. Dialogs further down are ignored.
        const QList<ModalDialog *> open = ModalDialog::openDialogs(m_shell->window.get());
        return open.isEmpty() ? nullptr : qobject_cast<T *>(open.last()->content());
    }

    // The top-most dialog's content if it is the manual-submission dialog
    // named name ("deactivateDialog" or "invalidExtensionDialog").
    ManualSubmissionDialog *topManualSubmission(const QString &name) const
    {
        // Both manual-submission dialogs have the same type, so only the object name tells them
        // apart.
        auto *dialog = topDialog<ManualSubmissionDialog>();
        return dialog && dialog->objectName() == name ? dialog : nullptr;
    }

    // The content of any open dialog that is a T.
    template <typename T>
    T *findDialog() const
    {
        // Unlike topDialog(), this looks through the whole stack, so a dialog covered by another
        // one is found too.
        for (ModalDialog *dialog : ModalDialog::openDialogs(m_shell->window.get())) {
            if (auto *content = qobject_cast<T *>(dialog->content()))
                return content;
        }
        return nullptr;
    }

    // Named by type: a state added later fails to compile here rather than
    // borrowing another's name.
    static QString stateName(const ExamFormState &state)
    {
        struct Names {
            const char *operator()(const ExamFormInitialState &) const { return "initial"; }
            const char *operator()(const ExamSavingResponsesState &) const { return "saving"; }
            const char *operator()(const ExamSavingResponsesSuccessState &) const { return "saved"; }
            const char *operator()(const ExamSavingResponsesFailedState &) const { return "save failed"; }
            const char *operator()(const ExamSubmittingResponsesState &) const { return "submitting"; }
            const char *operator()(const ExamSubmittingResponsesSuccessState &) const { return "submitted"; }
            const char *operator()(const ExamSubmittingResponsesFailedState &) const { return "submit failed"; }
        };
        // The visitor has no catch-all overload, and std::visit needs a match for every
        // alternative. The returned names are compared as literal text by the submission test.
        return QString::fromLatin1(std::visit(Names{}, state));
    }

    // Seconds of the countdown, without waiting for them.
    void ticks(int count)
    {
        // The clock moves on by 1000 ms before each tick, so code that reads the time during the
        // tick finds the second already gone. Single steps matter: ticks(60) passes through every
        // value on the way, as a real minute would. Only the exam's countdown is driven; the one
        // in the focus warning is ticked separately.
        for (int tick = 0; tick < count; ++tick) {
            FakeClock::advance(1000);
            tickNow(examTimerBlocOf(m_screen));
        }
    }

    // The index is the position on the screen, not the place in the database, and must lie within
    // the exam's questions. The screen has to be open, as the exam is read from it.
    std::int64_t itemIdAt(int index) const { return (*m_screen->exam().examItems)[index].id; }
    QString pointsOf(int index) const { return QString::number(*(*m_screen->exam().examItems)[index].points); }

    // Compares the full row, so "70|kept" is not satisfied by a longer answer that merely contains
    // the word. The log is read anew on every call, which makes this usable inside a QTRY macro.
    bool containsAnswer(std::int64_t itemId, const std::string &text)
    {
        const auto rows = loggedAnswers(*m_database);
        return std::find(rows.begin(), rows.end(), std::to_string(itemId) + '|' + text) != rows.end();
    }

    // Declared before the shell, so that it would also be destroyed after it, the same order that
    // cleanup() keeps.
    std::unique_ptr<SchoolServerFixture> m_fixture;
    TestDatabase *m_database = nullptr;
    std::unique_ptr<TestShell> m_shell;
    // Not an owner: the pointer turns null when the screen is destroyed, for example after it has
    // been popped from the navigator.
    QPointer<ExamFormScreen> m_screen;
    // Has no parent widget that would delete it, so cleanup() does.
    QPointer<QWidget> m_other;
};

// Supplies a main() with a full QApplication, which widgets, focus and fonts need. The include
// after it brings in the meta-object code, as the class with Q_OBJECT is defined in a source file
// and not in a header.
QTEST_MAIN(TestExamFormScreen)
#include "test_exam_form_screen.moc"
