/*
 * Drives the exam list of class 5 as a student would: what the cards offer, the dialogs that let
 * the student into an exam, resubmission, background delivery, keyboard order and accessible
 * names. init() gives each test a new server fixture, a shown shell and a clock at 8:30 on exam
 * day. A test stores its exams first, then any items and attempt statuses, and opens the list
 * after that, because the cards show what was stored by then. It acts through clicks, keys and
 * menu actions, and reads the outcome from the widgets, the navigator, the database and the
 * server.
 */
#include "blocs/delivery/answer_courier.h"
#include "blocs/exam/exam_bloc.h"
#include "data/database/answer_receipt_dao.h"
#include "data/database/class_list_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "platform/clock.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/navigator.h"
#include "screens/error_page/error_page.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_list_widget.h"
#include "screens/exam_form/exam_form_screen.h"
#include "screens/exam_list/components/declaration_dialog.h"
#include "screens/exam_list/components/exam_list_card_widget.h"
#include "screens/exam_list/components/exam_shimer_loading.h"
#include "screens/exam_list/components/reopen_dialog.h"
#include "screens/exam_list/exam_list_screen.h"
#include "support/accessibility.h"
#include "support/exam_attempts.h"
#include "support/exam_screen_parts.h"
#include "support/fake_clock.h"
#include "support/school_server_fixture.h"
#include "support/screen_arrange.h"
#include "support/tab_order.h"
#include "support/test_helpers.h"
#include "widgets/blur_dialog.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/input_field_widget.h"
#include "widgets/resubmitting_response_dialog.h"
#include "widgets/test_shell.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <memory>

namespace {

// 15 December 2026, local time.
QDateTime onExamDay(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, 15), QTime(hour, minute, second));
}

// What a card offers, as the student sees it: its buttons (a disabled one
// marked so) and its menu's entries.
QStringList offersOf(const ExamListCardWidget *card)
{
    QStringList offers;
    for (const QPushButton *button : card->findChildren<QPushButton *>()) {
        // isVisibleTo() asks whether the button would show if the card did, so the result does not
        // depend on the card being on the screen already. A button the card keeps hidden is left
        // out.
        if (button->isVisibleTo(card))
            offers << button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    }
    // A card with nothing to reopen has no menu button, and its menu is then not touched. Buttons
    // come first and menu entries last, so a submitted exam reads "Submitted (disabled)", "menu:
    // Reopen Exam", and an exam that has not begun gives an empty list.
    if (card->menuButton()) {
        for (const QAction *action : card->menu()->actions())
            offers << QStringLiteral("menu: ") + action->text();
    }
    return offers;
}

QString textOf(const QWidget *root, const char *name)
{
    const auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// "3F9A-1C2B-77D0" from the hash the server recorded.
QString receiptCodeOf(const std::string &hash)
{
    // Only the first 12 characters count: "3f9a1c2b77d0" and whatever follows become
    // "3F9A1C2B77D0", then three groups of four. A hash shorter than that gives shorter groups and
    // does not throw, since substr() starts at 0.
    const QString digits = QString::fromStdString(hash.substr(0, 12)).toUpper();
    return digits.mid(0, 4) + u'-' + digits.mid(4, 4) + u'-' + digits.mid(8, 4);
}

using ScreenArrange::cardOf;

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each row
// starts with its own fixture and shell. The private helpers above the slots are not run as tests,
// as only the slots are.
class TestExamListScreen final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them
    // Members are destroyed in reverse order of declaration: the shell first, then this fixture,
    // and m_services last. Keep that order, which cleanup() also follows for the two it resets.
    std::unique_ptr<SchoolServerFixture> m_fixture;
    std::unique_ptr<TestShell> m_shell;

    // Class 5 "Biology" and its exams, each a JSON object of exam fields; the
    // statuses are the exam's local columns and are written after the rows.
    void storeExams(const std::string &examsJson)
    {
        // The class goes in before its exams. Waiting for each task before starting the next keeps
        // that order and means the rows are there when the helper returns.
        waitForTask(ClassListDao::instance().insertClassList(
            JsonRecords::parseList<ClassListModel>(R"([{"id":5,"name":"Biology"}])")));
        waitForTask(ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(examsJson)));
    }

    void storeItems(const std::string &itemsJson)
    {
        waitForTask(ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(itemsJson)));
    }

    // Both statuses are pasted into the SQL without quotes, so the text NULL becomes a database
    // null and "1" the number 1. The attempt belongs to user 1, whom openExamList() also takes by
    // default; attempts of other students are stored through ExamAttempts.
    void setStatuses(int examId, const QString &examStatus, const QString &transmissionStatus)
    {
        // User 1's attempt.
        m_fixture->database().execute("INSERT OR REPLACE INTO exam_attempts (exam_id, user_id, exam_status_id, "
                                      "transmission_status_id) VALUES ("
                                      + std::to_string(examId) + ", 1, " + examStatus.toStdString() + ", "
                                      + transmissionStatus.toStdString() + ")");
    }

    // The left join keeps the exam's row even when user 1 has no attempt, so the result is then
    // "NULL|NULL" and not an empty list. An exam taken and submitted reads "1|1", one taken and
    // still waiting "1|0".
    std::vector<std::string> statusesOf(int examId)
    {
        return m_fixture->database().rowsOf("SELECT attempt.exam_status_id, attempt.transmission_status_id FROM exams "
                                            "LEFT JOIN exam_attempts AS attempt ON attempt.exam_id = exams.id AND "
                                            "attempt.user_id = 1 WHERE exams.id = "
                                            + std::to_string(examId));
    }

    // The exam list of class 5 for the user (1 unless said).
    ExamListScreen *openExamList(std::int64_t userId = 1) { return ScreenArrange::openExamList(*m_shell, 5, userId); }

    // Looks at the last dialog in the window's list. Null means either that no dialog is open or
    // that its content is of another type, so callers check the result before using it. Asked for
    // a plain QWidget, it accepts whatever content the dialog has.
    template <typename Dialog>
    Dialog *openDialog()
    {
        const QList<ModalDialog *> dialogs = ModalDialog::openDialogs(m_shell->window.get());
        return dialogs.isEmpty() ? nullptr : qobject_cast<Dialog *>(dialogs.last()->content());
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<SchoolServerFixture>(std::map<std::string, std::string>{});
        m_shell = std::make_unique<TestShell>();
        m_shell->window->resize(1200, 800);
        // The shell has to be the active window: QApplication::focusWidget(), on which the
        // keyboard tests rely, is null while no window of the program has the focus.
        QVERIFY(m_shell->showActive());
        // 8:30 lies in the middle of the 8:00 to 9:00 window that most tests give their exams. A
        // test that needs another time sets it before it opens the list.
        FakeClock::setNow(onExamDay(8, 30));
    }

    void cleanup()
    {
        // The shell goes before the fixture, so the screens are torn down while the database and
        // the server they work with are still there.
        m_shell.reset();
        m_fixture.reset();
        FakeClock::useRealTime();
    }

    void cardOffersFollowTheClockAndTheStatuses_data()
    {
        // The exam's window and statuses, the time the list is opened; then
        // what its card offers.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("examStatus");
        QTest::addColumn<QString>("transmissionStatus");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("offers");

        const QString start = QStringLiteral("2026-12-15T08:00:00");
        const QString end = QStringLiteral("2026-12-15T09:00:00");
        const QStringList startExam{"Start Exam"};
        const QStringList reopenOnly{"menu: Reopen Exam"};
        const QStringList resubmit{"Resubmit", "menu: Reopen Exam"};

        // These four rows pin both ends of the window, which belong to it: at 8:00:00 and at
        // 9:00:00 the exam can be started, at 7:59:59 the card offers nothing, and at 9:00:01 only
        // reopening is left.
        QTest::newRow("a second before start") << start << end << "NULL"
                                               << "NULL" << onExamDay(7, 59, 59) << QStringList{};
        QTest::newRow("exactly at start") << start << end << "NULL"
                                          << "NULL" << onExamDay(8, 0) << startExam;
        QTest::newRow("exactly at end") << start << end << "NULL"
                                        << "NULL" << onExamDay(9, 0) << startExam;
        QTest::newRow("a second after end") << start << end << "NULL"
                                            << "NULL" << onExamDay(9, 0, 1) << reopenOnly;
        // A stored 0 counts like no status at all: the exam has not been taken and can be started.
        QTest::newRow("not taken, status 0") << start << end << "0"
                                             << "NULL" << onExamDay(8, 30) << startExam;
        // For a taken exam a null transmission status and a 0 come to the same thing: the answers
        // have not reached the school, so the card offers to send them again.
        QTest::newRow("taken, never transmitted") << start << end << "1"
                                                  << "NULL" << onExamDay(8, 30) << resubmit;
        QTest::newRow("taken, pending") << start << end << "1"
                                        << "0" << onExamDay(8, 30) << resubmit;
        QTest::newRow("taken, submitted")
            << start << end << "1"
            << "1" << onExamDay(8, 30) << QStringList{"Submitted (disabled)", "menu: Reopen Exam"};
        // Compare the first row: before the start an exam not taken offers nothing, while one
        // already taken keeps its reopen entry. Resubmitting needs the window to be open, so it is
        // not offered here.
        QTest::newRow("taken, before start") << start << end << "1"
                                             << "0" << onExamDay(7, 0) << reopenOnly;
        QTest::newRow("taken, after end") << start << end << "1"
                                          << "1" << onExamDay(10, 0) << reopenOnly;
        // The transmission status has no say until the exam is taken: a 1 beside a null exam
        // status still leads to "Start Exam" and not to "Submitted".
        QTest::newRow("not taken, transmitted") << start << end << "NULL"
                                                << "1" << onExamDay(8, 30) << startExam;
        // Neither text can be read as a date, the second because there is no hour 25. Without a
        // readable window the card neither starts nor resubmits, and offers reopening as if the
        // exam were over.
        QTest::newRow("unreadable dates") << "next Monday"
                                          << "2026-12-15T25:00:00"
                                          << "NULL"
                                          << "NULL" << onExamDay(8, 30) << reopenOnly;
        // The empty texts make the test leave both date fields out of the exam, so this row is
        // about absent dates and not about empty ones.
        QTest::newRow("absent dates") << ""
                                      << ""
                                      << "NULL"
                                      << "NULL" << onExamDay(8, 30) << reopenOnly;
        // A taken exam with a waiting transmission would offer "Resubmit" inside its window. With
        // dates that cannot be read there is no window to be inside of, so only the menu remains.
        QTest::newRow("taken, unreadable dates") << "soon"
                                                 << "later"
                                                 << "1"
                                                 << "0" << onExamDay(8, 30) << reopenOnly;
        // Dates with a zone are compared as instants, whatever the local zone.
        QTest::newRow("zoned window, inside")
            << "2026-12-15T08:00:00Z"
            << "2026-12-15T09:00:00+00:00"
            << "NULL"
            << "NULL" << QDateTime(QDate(2026, 12, 15), QTime(8, 30), Qt::UTC) << startExam;
        // With the offset of two hours the window runs from 6:00 to 7:00 UTC, and the clock stands
        // at 8:30 UTC, so it ended 90 minutes ago. Comparing the bare clock times would put 8:30
        // between 8:00 and 9:00 and wrongly offer the start.
        QTest::newRow("zoned window, over")
            << "2026-12-15T08:00:00+02:00"
            << "2026-12-15T09:00:00+02:00"
            << "NULL"
            << "NULL" << QDateTime(QDate(2026, 12, 15), QTime(8, 30), Qt::UTC) << reopenOnly;
    }

    void cardOffersFollowTheClockAndTheStatuses()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, examStatus);
        QFETCH(QString, transmissionStatus);
        QFETCH(QDateTime, now);
        QFETCH(QStringList, offers);

        nlohmann::json exam{{"id", 7}, {"classlist_id", 5}, {"term", "Midterm"}, {"time_limit", 60}};
        // An empty column leaves the key out altogether; writing an empty text would test another
        // case.
        if (!start.isEmpty())
            exam["start_date_time"] = start.toStdString();
        if (!end.isEmpty())
            exam["end_date_time"] = end.toStdString();
        storeExams(nlohmann::json::array({exam}).dump());
        setStatuses(7, examStatus, transmissionStatus);
        // Has to come before the list is opened, because the offers are worked out against the
        // time the clock shows then.
        FakeClock::setNow(now);

        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        ExamListCardWidget *card = cardOf(screen, 7);
        QVERIFY(card);
        QCOMPARE(offersOf(card), offers);
    }

    // On a shared lab computer each student meets the exam as they left it:
    // another student's submission, or another's waiting answers, leave it
    // fresh for the one who never took it.
    void eachStudentMeetsTheirOwnExam()
    {
        storeExams(R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"}])");
        // The arguments are the exam, the student and the transmission status: student 2 has sent
        // exam 7, student 3 has taken it and still has answers waiting. Student 1 gets no attempt
        // and must see the exam as new, whatever the other two did.
        ExamAttempts::storeTaken(m_fixture->database(), 7, 2, "1");
        ExamAttempts::storeTaken(m_fixture->database(), 7, 3, "0");
        const std::map<std::int64_t, QStringList> offers{{1, {"Start Exam"}},
                                                         {2, {"Submitted (disabled)", "menu: Reopen Exam"}},
                                                         {3, {"Resubmit", "menu: Reopen Exam"}}};
        for (const auto &[userId, expected] : offers) {
            ExamListScreen *screen = openExamList(userId);
            QVERIFY(screen);
            ExamListCardWidget *card = cardOf(screen, 7);
            QVERIFY(card);
            QCOMPARE(offersOf(card), expected);
            // Leaves this student's list before the next one opens, so the lists do not pile up in
            // the navigator.
            m_shell->navigator->pop();
        }
    }

    void cardCountsItemsAndPoints_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("timeLimit");
        QTest::addColumn<QStringList>("lines");

        // The card counts items 70, 71 and 72 and adds 10 + 25 + 0 = 35, as an item without points
        // adds nothing. Item 73 is deleted and item 80 belongs to exam 8, so neither their number
        // nor their 100 and 7 points may show.
        QTest::newRow("three items, one without points, deleted one left out")
            << R"([{"id":70,"exam_id":7,"points":10},{"id":71,"exam_id":7,"points":25},{"id":72,"exam_id":7},)"
               R"({"id":73,"exam_id":7,"points":100,"deleted_at":"2026-12-01T00:00:00"},)"
               R"({"id":80,"exam_id":8,"points":7}])"
            << "90" << QStringList{"Items: 3", "Points: 35", "Time Limit: 90 Minutes"};
        // Without items both sums are a plain 0, but an absent time limit is shown as a dash, so
        // that it does not read as a limit of no minutes.
        QTest::newRow("no items, no time limit") << "[]"
                                                 << "" << QStringList{"Items: 0", "Points: 0", "Time Limit: -"};
    }

    void cardCountsItemsAndPoints()
    {
        QFETCH(QString, items);
        QFETCH(QString, timeLimit);
        QFETCH(QStringList, lines);

        nlohmann::json exam{{"id", 7}, {"classlist_id", 5}, {"term", "Midterm"}};
        // An empty column means the exam has no time limit at all. Otherwise the text is turned
        // into a number, so the JSON holds 90 and not "90".
        if (!timeLimit.isEmpty())
            exam["time_limit"] = timeLimit.toInt();
        storeExams(nlohmann::json::array({exam}).dump());
        storeItems(items.toStdString());

        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        ExamListCardWidget *card = cardOf(screen, 7);
        QVERIFY(card);
        // The extra brackets around the list are needed: QCOMPARE is a macro, and the commas
        // inside the braces would otherwise split it into too many arguments.
        QCOMPARE((QStringList{textOf(card, "itemsText"), textOf(card, "pointsText"), textOf(card, "timeLimitText")}),
                 lines);
    }

    void passwordsOpenTheExamOrTheErrorPage_data()
    {
        // Which dialog, the passwords the exam holds, what is typed; then the
        // error page's message, or empty when the exam screen opens.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");

        const QString wrongExam = QStringLiteral("Exception: Invalid Exam Password");
        const QString wrongReopen = QStringLiteral("Exception: Invalid Exam Reopen Password");
        QTest::newRow("declaration, exact") << "declaration"
                                            << "Secret 1"
                                            << "Secret 1"
                                            << "";
        // What is typed is compared as it stands. Neither a space at the end nor, in the next row,
        // a small first letter is forgiven.
        QTest::newRow("declaration, trailing space") << "declaration"
                                                     << "Secret 1"
                                                     << "Secret 1 " << wrongExam;
        QTest::newRow("declaration, other case") << "declaration"
                                                 << "Secret 1"
                                                 << "secret 1" << wrongExam;
        // The test always writes "Secret 1" into the permit field, so with nothing typed as the
        // password this row shows that the permit field is not looked at instead.
        QTest::newRow("declaration, right password in the permit field only") << "declaration"
                                                                              << "Secret 1"
                                                                              << "" << wrongExam;
        // "<absent>" is a marker of this test: the exam then gets no exam password at all. An
        // empty entry must not pass as equal to a password that does not exist; the last row asks
        // the same of reopening.
        QTest::newRow("declaration, exam without password") << "declaration"
                                                            << "<absent>"
                                                            << "" << wrongExam;
        QTest::newRow("reopen, exact") << "reopen"
                                       << "Again!"
                                       << "Again!"
                                       << "";
        QTest::newRow("reopen, leading space") << "reopen"
                                               << "Again!"
                                               << " Again!" << wrongReopen;
        // The exam does hold "Secret 1", but as its exam password. Each of the two passwords opens
        // only its own dialog.
        QTest::newRow("reopen, exam password instead") << "reopen"
                                                       << "Again!"
                                                       << "Secret 1" << wrongReopen;
        QTest::newRow("reopen, exam without reopen password") << "reopen"
                                                              << "<absent>"
                                                              << "" << wrongReopen;
    }

    void passwordsOpenTheExamOrTheErrorPage()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);

        // Inside its window for the declaration; over and taken for reopening.
        const bool declaration = dialog == u"declaration";
        // With the clock at 8:30, an end of 9:00 keeps the window open and gives the card its
        // start button. An end of 8:15 has passed, so the card has the reopen menu instead.
        nlohmann::json exam{{"id", 7},
                            {"classlist_id", 5},
                            {"term", "Midterm"},
                            {"start_date_time", "2026-12-15T08:00:00"},
                            {"end_date_time", declaration ? "2026-12-15T09:00:00" : "2026-12-15T08:15:00"}};
        // When the declaration's password is to be absent, the exam gets "Secret 1" as its reopen
        // password instead. A check that read the wrong one of the two fields would then find a
        // value there.
        if (declaration && stored != u"<absent>")
            exam["exam_password"] = stored.toStdString();
        else if (declaration)
            exam["reopen_password"] = "Secret 1";
        if (!declaration && stored != u"<absent>")
            exam["reopen_password"] = stored.toStdString();
        // A reopening exam holds an exam password in every row, which is what the row that types
        // the exam password by mistake needs.
        if (!declaration)
            exam["exam_password"] = "Secret 1";
        storeExams(nlohmann::json::array({exam}).dump());
        storeItems(R"([{"id":70,"exam_id":7,"points":1},{"id":71,"exam_id":7,"points":2},)"
                   R"({"id":72,"exam_id":7,"points":3}])");
        // Taken and submitted. A refused reopening must leave exactly these two values behind,
        // which is checked further down as "1|1".
        if (!declaration)
            setStatuses(7, QStringLiteral("1"), QStringLiteral("1"));

        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        ExamListCardWidget *card = cardOf(screen, 7);
        QVERIFY(card);
        // Noted before any dialog opens, to be compared with the exam screen's questions. If
        // entering the exam drew the order anew, the two lists could differ.
        std::vector<std::int64_t> cardItemOrder;
        for (const ExamItemModel &item : *card->exam().examItems)
            cardItemOrder.push_back(item.id);

        InputFieldWidget *password = nullptr;
        QPushButton *confirm = nullptr;
        // A QPointer turns null once its widget is deleted. That lets the test tell a dialog that
        // is merely covered by the error page from one that is gone.
        QPointer<QWidget> dialogContent;
        if (declaration) {
            QVERIFY(card->startExamButton());
            QTest::mouseClick(card->startExamButton(), Qt::LeftButton);
            auto *opened = openDialog<DeclarationDialog>();
            QVERIFY(opened);
            // The permit number plays no part: it holds the right password here.
            opened->permitNumberField()->setText(QStringLiteral("Secret 1"));
            password = opened->passwordField();
            confirm = opened->agreeButton();
            dialogContent = opened;
        } else {
            QVERIFY(card->menuButton());
            // Triggers the menu's first entry, "Reopen Exam", without showing the menu; the pop-up
            // itself is tested in theCardMenuOpensWithinItsCard().
            card->menu()->actions().constFirst()->trigger();
            auto *opened = openDialog<ReopenDialog>();
            QVERIFY(opened);
            password = opened->passwordField();
            confirm = opened->reopenButton();
            dialogContent = opened;
        }
        QVERIFY(password->isTextHidden());
        // With an empty text no key is sent and the field stays blank, as the rows with an absent
        // password require.
        QTest::keyClicks(password->lineEdit(), typed);
        QTest::mouseClick(confirm, Qt::LeftButton);

        // Rows without a refusal end in this block. Everything after it deals with a refused
        // password and the way back from it.
        if (refusal.isEmpty()) {
            QTRY_VERIFY(qobject_cast<ExamFormScreen *>(m_shell->navigator->current()));
            auto *examScreen = qobject_cast<ExamFormScreen *>(m_shell->navigator->current());
            QCOMPARE(examScreen->userId(), 1);
            QCOMPARE(examScreen->exam().id, 7);
            // The record the card holds: the questions in the order drawn for the list.
            std::vector<std::int64_t> shownOrder;
            for (const ExamItemModel &item : *examScreen->exam().examItems)
                shownOrder.push_back(item.id);
            QCOMPARE(shownOrder, cardItemOrder);
            return;
        }

        // The page is waited for, since the password is not necessarily judged by the time the
        // click returns. Here the error page is a page of the navigator, on top of the list.
        QTRY_VERIFY(qobject_cast<ErrorPage *>(m_shell->navigator->current()));
        auto *errorPage = qobject_cast<ErrorPage *>(m_shell->navigator->current());
        QCOMPARE(errorPage->heading(), QStringLiteral("ERROR 401:"));
        QCOMPARE(errorPage->message(), refusal);
        // The page lies over the dialog, which is still open beneath it.
        QVERIFY(dialogContent);
        QVERIFY(!ModalDialog::of(dialogContent)->isClosing());
        QVERIFY(!dialogContent->isVisible());
        QVERIFY(errorPage->isVisible());
        // A refused password must not write anything. For the declaration there is still no
        // attempt, hence "NULL|NULL"; for reopening the attempt keeps the statuses set above.
        QCOMPARE(statusesOf(7), std::vector<std::string>{declaration ? "NULL|NULL" : "1|1"});

        // The keyboard works on the page; the dialog beneath does not pull it back.
        auto *goBack = errorPage->findChild<QPushButton *>(QStringLiteral("goBackButton"));
        goBack->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), goBack);

        // "Go Back" returns to the dialog, where the student may try again.
        QTest::keyClick(goBack, Qt::Key_Space);
        QTRY_COMPARE(m_shell->navigator->current(), screen);
        QTRY_VERIFY(dialogContent && dialogContent->isVisible());
        // Besides being visible again, the dialog must have the keyboard, or the student's next
        // try would be typed into nothing.
        QTRY_VERIFY(dialogContent->isAncestorOf(QApplication::focusWidget()));
        // Asked for a plain QWidget the helper takes any content, so this compares identity: it is
        // the same dialog as before and not a second one opened on the way back.
        QCOMPARE(openDialog<QWidget>(), dialogContent.data());

        // With the dialog closed, the list area asks to try again later and leads back.
        QTest::mouseClick(declaration ? static_cast<DeclarationDialog *>(dialogContent.data())->goBackButton()
                                      : static_cast<ReopenDialog *>(dialogContent.data())->goBackButton(),
                          Qt::LeftButton);
        // Waits for the content to be deleted and not just hidden; the QPointer then reads null.
        QTRY_VERIFY(!dialogContent);
        // This error page is the body of the list screen itself, unlike the one before, which was
        // a page of its own in the navigator. Its "Go Back" therefore leaves the list and ends at
        // the home page.
        auto *body = qobject_cast<ErrorPage *>(screen->body());
        QVERIFY(body);
        QCOMPARE(body->heading(), QStringLiteral("Oops! Something went wrong:"));
        QCOMPARE(body->message(), QStringLiteral("Please Try again later."));
        QTest::mouseClick(body->findChild<QPushButton *>(QStringLiteral("goBackButton")), Qt::LeftButton);
        QTRY_COMPARE(m_shell->navigator->current(), m_shell->home.data());
    }

    void typingLandsInTheAnswerAfterEachDialogOfTheExam_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("closing");
        // The first column picks the dialog, the second the way it is closed. "button" is a mouse
        // click, "Escape" the key, and the last row reaches the button with Tab and presses Enter
        // on it.
        QTest::newRow("focus-loss warning, Go back") << "warning"
                                                     << "button";
        QTest::newRow("focus-loss warning, Escape") << "warning"
                                                    << "Escape";
        QTest::newRow("submit confirmation, Cancel") << "confirmation"
                                                     << "button";
        QTest::newRow("submit confirmation, Escape") << "confirmation"
                                                     << "Escape";
        QTest::newRow("submit confirmation, Enter on Cancel") << "confirmation"
                                                              << "Enter on the button";
    }

    // The exam is entered the student's way, through the declaration; each
    // dialog of the exam page then closes with the keyboard back in the
    // answer, never in the declaration that let the student in.
    void typingLandsInTheAnswerAfterEachDialogOfTheExam()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, closing);
        storeExams(R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00","exam_password":"Secret 1"}])");
        storeItems(R"([{"id":70,"exam_id":7,"points":1},{"id":71,"exam_id":7,"points":2}])");
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        QTest::mouseClick(cardOf(screen, 7)->startExamButton(), Qt::LeftButton);
        // Held by a QPointer so that the test can later see the dialog deleted and not only out of
        // sight.
        QPointer<DeclarationDialog> declaration = openDialog<DeclarationDialog>();
        QVERIFY(declaration);
        QTest::keyClicks(declaration->passwordField()->lineEdit(), QStringLiteral("Secret 1"));
        // Sent to whatever has the focus and not to the password field by name, so the dialog must
        // also have put the keyboard where Return agrees.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<ExamFormScreen *>(m_shell->navigator->current()));
        auto *exam = qobject_cast<ExamFormScreen *>(m_shell->navigator->current());
        // Done with, the declaration is gone rather than hidden under the exam.
        QTRY_VERIFY(!declaration);
        QPlainTextEdit *answer = currentPageOf(exam)->answerField();
        // The answer must have the keyboard without a click: the student comes from the
        // declaration and types at once.
        QCOMPARE(QApplication::focusWidget(), answer);

        std::unique_ptr<QWidget> other;
        if (dialog == u"warning") {
            // Another window takes the focus, then the student comes back.
            other = std::make_unique<QWidget>();
            other->resize(100, 100);
            other->show();
            other->activateWindow();
            // The other window must really have become active first. If the shell never lost the
            // focus, there would be nothing to warn about and the wait for the warning would run
            // out.
            QVERIFY(QTest::qWaitForWindowActive(other.get()));
            QVERIFY(m_shell->showActive());
            QTRY_VERIFY(openDialog<BlurDialog>());
        } else {
            QTest::mouseClick(questionListOf(exam)->submitEntry(), Qt::LeftButton);
            QVERIFY(openDialog<ConfirmSubmitDialog>());
        }
        // The widget that should have the keyboard again in the end. The warning comes up while
        // the student is in the answer, whereas the confirmation is opened from the submit entry,
        // so the focus goes back there.
        QWidget *had = dialog == u"warning" ? static_cast<QWidget *>(answer) : questionListOf(exam)->submitEntry();
        QWidget *content = ModalDialog::openDialogs(m_shell->window.get()).constLast()->content();
        // Escape and Tab are sent below to the focused widget. Until the focus is inside the
        // dialog they would act on the exam page beneath it.
        QTRY_VERIFY(content->isAncestorOf(QApplication::focusWidget()));
        auto *closeButton = dialog == u"warning" ? openDialog<BlurDialog>()->goBackButton()
                                                 : openDialog<ConfirmSubmitDialog>()->cancelButton();
        if (closing == u"button") {
            QTest::mouseClick(closeButton, Qt::LeftButton);
        } else if (closing == u"Escape") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            // Tabbed to: the button the dialog opens on does not take Enter.
            for (int stop = 0; stop < 6 && (stop == 0 || QApplication::focusWidget() != closeButton); ++stop)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The loop above presses Tab at least once, even if the dialog opened on this button,
            // and gives up after six presses. This line tells a button that was reached from a
            // search that ran out.
            QCOMPARE(QApplication::focusWidget(), closeButton);
            QTest::keyClick(closeButton, Qt::Key_Return);
        }
        QTRY_VERIFY(ModalDialog::openDialogs(m_shell->window.get()).isEmpty());

        // Back on the control that had the keyboard: the answer the student
        // was typing in, or "Submit" that opened the confirmation.
        QCOMPARE(QApplication::focusWidget(), had);
        // Typing makes sense only where the answer had the keyboard. After the confirmation the
        // focus is on the submit entry, and the test goes straight on to the round with Tab.
        if (had == answer) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed after"));
            QCOMPARE(answer->toPlainText(), QStringLiteral("typed after"));
        }
        // Tab goes round the exam page's own controls only.
        for (int stop = 0; stop < 12; ++stop) {
            // The focus is checked after each of the twelve presses, so one stop outside the exam
            // page is enough to fail, and the message names the widget that took the keyboard.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(exam->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget()->objectName()));
        }
        QCOMPARE(m_shell->navigator->current(), exam);
    }

    // After a wrong password the declaration waits below the error page; the
    // keyboard is on the page, and back in the declaration when it shows again.
    void aWrongPasswordLeavesTheKeyboardOnTheErrorPage()
    {
        storeExams(R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00","exam_password":"Secret 1"}])");
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        QTest::mouseClick(cardOf(screen, 7)->startExamButton(), Qt::LeftButton);
        QPointer<DeclarationDialog> declaration = openDialog<DeclarationDialog>();
        QVERIFY(declaration);
        // Kept for the check after the error page: its text shows whether keys still reached the
        // covered dialog.
        QLineEdit *password = declaration->passwordField()->lineEdit();
        QTest::keyClicks(password, QStringLiteral("wrong"));
        // Return in the password field agrees, just as a click on the button would.
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<ErrorPage *>(m_shell->navigator->current()));
        auto *errorPage = qobject_cast<ErrorPage *>(m_shell->navigator->current());

        QWidget *focused = QApplication::focusWidget();
        // Checked on its own because the next line reads the widget's name; with no focus at all
        // the pointer is null.
        QVERIFY(focused);
        QVERIFY2(errorPage->isAncestorOf(focused), qPrintable(focused->objectName()));
        // Typing and Tab stay on the page; nothing reaches the hidden field.
        QTest::keyClicks(focused, QStringLiteral("abc"));
        // Six presses go round the page's few controls, and none of them may lead down into the
        // covered declaration.
        for (int stop = 0; stop < 6; ++stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(errorPage->isAncestorOf(QApplication::focusWidget()));
        }
        // Had the declaration still taken the keys, the field would now read "wrongabc".
        QCOMPARE(password->text(), QStringLiteral("wrong"));

        auto *goBack = errorPage->findChild<QPushButton *>(QStringLiteral("goBackButton"));
        goBack->setFocus(Qt::TabFocusReason);
        QTest::keyClick(goBack, Qt::Key_Space);
        QTRY_COMPARE(m_shell->navigator->current(), screen);
        // The list is already the current page here, but the focus may settle a moment later, so
        // it is waited for. It has to land inside the dialog and not on the list behind it.
        QTRY_VERIFY(declaration->isAncestorOf(QApplication::focusWidget()));
    }

    void unreadableListShowsTheFailureAndLeadsBack()
    {
        // Dropping the table makes the read of the list fail, which is the simplest way to bring
        // up the failure page.
        m_fixture->database().execute("DROP TABLE exams");
        auto *screen = new ExamListScreen(5, 1);
        m_shell->navigator->push(screen);
        QTRY_VERIFY(qobject_cast<ErrorPage *>(screen->body()));
        auto *body = qobject_cast<ErrorPage *>(screen->body());
        QCOMPARE(body->heading(), QStringLiteral("Oops! Something went wrong:"));
        // Only the fixed beginning is compared; the reason that follows it is not this test's
        // concern. If the check fails, the whole message is printed.
        QVERIFY2(body->message().startsWith(QStringLiteral("Exception: Failed to get exams: ")),
                 qPrintable(body->message()));
        QTest::mouseClick(body->findChild<QPushButton *>(QStringLiteral("goBackButton")), Qt::LeftButton);
        QTRY_COMPARE(m_shell->navigator->current(), m_shell->home.data());
    }

    void cardsFollowTheReadOrderThreeARow()
    {
        // The ids 9, 3, 7 and 5 follow no order, so sorting the cards by id would show up. Exam 8
        // is in another class and exam 6 is deleted, and neither may get a card.
        storeExams(R"([{"id":9,"classlist_id":5,"term":"Quiz A"},{"id":3,"classlist_id":5,"term":"Quiz B"},)"
                   R"({"id":7,"classlist_id":5,"term":"Quiz C"},{"id":5,"classlist_id":5,"term":"Quiz D"},)"
                   R"({"id":8,"classlist_id":6,"term":"Other class"},)"
                   R"({"id":6,"classlist_id":5,"term":"Gone","deleted_at":"2026-12-01T00:00:00"}])");
        // The expected order is asked of the database itself, with the same class and no deleted
        // rows. The query names no order, so the test does not assume one either.
        const std::vector<std::string> stored = m_fixture->database().rowsOf(
            "SELECT term FROM exams WHERE classlist_id = 5 AND deleted_at IS NULL");
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        // The positions compared below mean something only once the body is shown and laid out.
        QTRY_VERIFY(screen->body()->isVisible());
        QList<ExamListCardWidget *> cards = screen->findChildren<ExamListCardWidget *>();
        // findChildren() knows nothing of places on the screen, so the cards are put in reading
        // order here: by row first and within a row from left to right.
        std::sort(cards.begin(), cards.end(), [](const QWidget *a, const QWidget *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        std::vector<std::string> shown;
        for (const ExamListCardWidget *card : cards)
            shown.push_back(*card->exam().term);
        QCOMPARE(shown, stored);
        QCOMPARE(cards.at(1)->y(), cards.at(0)->y());
        // QRect's right() is the last column inside the card, one less than x plus width, hence
        // the extra 1. A card at 0 that is 300 wide has its right at 299; a neighbour at 310 gives
        // 310 - 299 - 1 = 10, the true gap.
        QCOMPARE(cards.at(1)->x() - cards.at(0)->geometry().right() - 1, ExamListScreen::Spacing);
        // The fourth card stands under the first, which proves that a row holds three. The gap
        // between the rows is measured like the one between columns, as bottom() also names the
        // last line inside.
        QCOMPARE(cards.at(3)->x(), cards.at(0)->x());
        QCOMPARE(cards.at(3)->y() - cards.at(0)->geometry().bottom() - 1, ExamListScreen::Spacing);
        QCOMPARE(cards.at(0)->height(), ExamListCardWidget::Height);
    }

    void tabFollowsReadingOrder()
    {
        // Four cards: one to start, one to resubmit, one sent, one over; on
        // two rows, three a row.
        storeExams(R"([{"id":7,"classlist_id":5,"term":"Open","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":8,"classlist_id":5,"term":"Taken","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":9,"classlist_id":5,"term":"Sent","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":10,"classlist_id":5,"term":"Over","start_date_time":"2026-12-14T08:00:00",)"
                   R"("end_date_time":"2026-12-14T09:00:00"}])");
        // Exam 7 stays untaken and exam 10 ended the day before. That leaves seven stops: two in
        // the bar, the start button of 7, menu and "Resubmit" of 8, and the menus alone of 9 and
        // 10. The disabled "Submitted" on 9 is no stop.
        setStatuses(8, QStringLiteral("1"), QStringLiteral("0"));
        setStatuses(9, QStringLiteral("1"), QStringLiteral("1"));
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        QTRY_VERIFY(screen->body()->isVisible());

        // The bar, then card by card: its menu at the top, its button at the bottom.
        QCOMPARE(TabOrder::stopNames(screen),
                 (QStringList{QStringLiteral("Back"), QStringLiteral("Close App"), QStringLiteral("Start Exam"),
                              QStringLiteral("More options"), QStringLiteral("Resubmit"),
                              QStringLiteral("More options"), QStringLiteral("More options")}
                      .join(QStringLiteral(", "))));
        QCOMPARE(TabOrder::tabRound(screen), TabOrder::expectedRound(screen));
    }

    // Every control on the list and its dialogs is named by its visible text
    // or its label, so the whole way can be walked with a screen reader.
    void everyControlIsNamedByWhatItShows()
    {
        storeExams(R"([{"id":7,"classlist_id":5,"term":"Open","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":8,"classlist_id":5,"term":"Taken","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":9,"classlist_id":5,"term":"Sent","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"}])");
        setStatuses(8, QStringLiteral("1"), QStringLiteral("0"));
        setStatuses(9, QStringLiteral("1"), QStringLiteral("1"));
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);

        // The names are joined into one text so that a failure prints which controls lack a name;
        // an empty text means there are none.
        QCOMPARE(unnamedControls(screen).join(QStringLiteral(", ")), QString());
        for (ExamListCardWidget *card : screen->findChildren<ExamListCardWidget *>())
            QCOMPARE(accessibleNameOf(card), QString::fromStdString(*card->exam().term));

        QTest::mouseClick(cardOf(screen, 7)->startExamButton(), Qt::LeftButton);
        ModalDialog *declaration = ModalDialog::openDialogs(m_shell->window.get()).constLast();
        QCOMPARE(accessibleNameOf(declaration), QStringLiteral("Declaration"));
        QCOMPARE(accessibleNameOf(declaration->findChild<QPushButton *>(QStringLiteral("agreeButton"))),
                 QStringLiteral("Agree & Start Exam"));
        QCOMPARE(unnamedControls(declaration).join(QStringLiteral(", ")), QString());
        // Each dialog is closed before the next is opened, because the lookups take the last one
        // in the window's list.
        declaration->close();

        // Exam 9 is used because it is taken and therefore has a menu; exam 7, still to be
        // started, has none.
        cardOf(screen, 9)->menu()->actions().constFirst()->trigger();
        ModalDialog *reopen = ModalDialog::openDialogs(m_shell->window.get()).constLast();
        QCOMPARE(accessibleNameOf(reopen), QStringLiteral("Reopen"));
        QCOMPARE(unnamedControls(reopen).join(QStringLiteral(", ")), QString());
        reopen->close();

        // With the server refusing, the dialog ends in its refusal, and its texts and close button
        // go through the same check for names.
        m_fixture->server().answerWith(std::string(SchoolServer::SubmissionPath), 500, "{}");
        QTest::mouseClick(cardOf(screen, 8)->submissionButton(), Qt::LeftButton);
        auto *resubmitting = openDialog<ReSubmittingResponseDialog>();
        QVERIFY(resubmitting);
        // The close button appears only when the attempt is over, so waiting for it also waits for
        // the server's answer.
        QTRY_VERIFY(resubmitting->closeButton()->isVisible());
        QCOMPARE(accessibleNameOf(ModalDialog::of(resubmitting)), QStringLiteral("Resubmission"));
        QCOMPARE(unnamedControls(resubmitting).join(QStringLiteral(", ")), QString());
    }

    // A card is a group named by its exam; its buttons say which exam they
    // act on, their visible texts unchanged.
    void cardsAreGroupsAndTheirButtonsNameTheExam()
    {
        storeExams(R"([{"id":7,"classlist_id":5,"term":"Midterm Examination","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":8,"classlist_id":5,"term":"Quiz 2","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":9,"classlist_id":5,"term":"Final","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"}])");
        // Each exam now stands for one kind of card: 7 can be started, 8 can be resubmitted, and 9
        // is submitted with its button disabled.
        setStatuses(8, QStringLiteral("1"), QStringLiteral("0"));
        setStatuses(9, QStringLiteral("1"), QStringLiteral("1"));
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);

        QStringList spoken;
        for (int examId : {7, 8, 9}) {
            ExamListCardWidget *card = cardOf(screen, examId);
            QVERIFY(card);
            QAccessibleInterface *group = QAccessible::queryAccessibleInterface(card);
            QCOMPARE(group->role(), QAccessible::Grouping);
            QString line = group->text(QAccessible::Name) + QStringLiteral(": ");
            QStringList controls;
            for (QAbstractButton *button : card->findChildren<QAbstractButton *>()) {
                // Buttons the card keeps hidden are not met by a screen reader either and do not
                // belong in the line.
                if (!button->isVisibleTo(card))
                    continue;
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
                controls << accessible->text(QAccessible::Name) + u'/' + accessible->text(QAccessible::Description);
            }
            // Sorted so that the order in which the card creates its buttons does not matter:
            // "More options" comes before "Resubmit" by the alphabet.
            controls.sort();
            spoken << line + controls.join(QStringLiteral(", "));
        }
        // Each line reads as the card's name, a colon, then name and description of each button
        // with a slash between. For exam 8 that is "Resubmit/Resubmit: Quiz 2": the name stays
        // short and the description adds the exam.
        QCOMPARE(spoken,
                 (QStringList{QStringLiteral("Midterm Examination: Start Exam/Start Exam: Midterm Examination"),
                              QStringLiteral("Quiz 2: More options/More options: Quiz 2, Resubmit/Resubmit: Quiz 2"),
                              QStringLiteral("Final: More options/More options: Final, Submitted/Submitted: Final")}));
        QCOMPARE(cardOf(screen, 7)->startExamButton()->text(), QStringLiteral("Start Exam"));
    }

    // What the school wrote is heard as written: no tooltip markup reaches
    // a screen reader's name or description.
    void accessibleTextsCarryNoMarkup()
    {
        // The term itself holds tags and an ampersand. Text prepared for a rich tooltip would turn
        // them into "&lt;b&gt;" and "&amp;", so any such text that reaches a screen reader can be
        // recognised.
        storeExams(R"([{"id":7,"classlist_id":5,"term":"Quiz <b>2</b> & more","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"}])");
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        QStringList marked;
        for (QWidget *widget : screen->findChildren<QWidget *>()) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            // Qt may have no accessible interface for a widget and then returns null; such a
            // widget says nothing.
            if (!accessible)
                continue;
            for (QAccessible::Text text : {QAccessible::Name, QAccessible::Description}) {
                const QString said = accessible->text(text);
                // "<b>" is not among the signs looked for, since the school wrote it and it must
                // be heard. A paragraph tag or an escaped character can only come from preparing
                // the text for display.
                if (said.contains(QStringLiteral("<p")) || said.contains(QStringLiteral("&lt;"))
                    || said.contains(QStringLiteral("&amp;")))
                    marked << widget->objectName() + QStringLiteral(": ") + said;
            }
        }
        QCOMPARE(marked.join(QStringLiteral("; ")), QString());
        auto *title = cardOf(screen, 7)->findChild<QLabel *>(QStringLiteral("examTitle"));
        // The other half of the check: the term has to arrive complete, not with its tags or its
        // ampersand stripped away.
        QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Description),
                 QStringLiteral("Quiz <b>2</b> & more"));
    }

    void theCardMenuOpensWithinItsCard()
    {
        // Three cards in a row; the taken and sent ones offer "Reopen Exam".
        storeExams(R"([{"id":7,"classlist_id":5,"term":"Open","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":8,"classlist_id":5,"term":"Sent too","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":9,"classlist_id":5,"term":"Sent","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"}])");
        setStatuses(8, QStringLiteral("1"), QStringLiteral("1"));
        setStatuses(9, QStringLiteral("1"), QStringLiteral("1"));
        // Within the offscreen screen (800 wide), where a pop-up is kept.
        m_shell->window->resize(790, 600);
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        // The second and the third card of the row: one has a neighbour on its right that the menu
        // must not cover, the other stands at the end of the row, where a menu might be pushed
        // sideways.
        for (const std::int64_t id : {8, 9}) {
            ExamListCardWidget *card = cardOf(screen, id);
            QVERIFY(card && card->menuButton());
            QTest::mouseClick(card->menuButton(), Qt::LeftButton);
            QMenu *menu = card->menu();
            QTRY_VERIFY(menu->isVisible());
            // Under its button, and not over the card beside it.
            const QRect cardArea(card->mapToGlobal(QPoint()), card->size());
            // A menu is a window of its own, so its geometry is already in screen coordinates. The
            // card's corner is mapped to the same coordinates before the two are compared.
            QVERIFY2(menu->geometry().left() >= cardArea.left() && menu->geometry().right() <= cardArea.right(),
                     qPrintable(QStringLiteral("menu %1..%2, card %3..%4")
                                    .arg(menu->geometry().left())
                                    .arg(menu->geometry().right())
                                    .arg(cardArea.left())
                                    .arg(cardArea.right())));
            // The button's lower edge, mapped to the screen, is the highest place where the menu
            // may begin.
            QVERIFY(menu->geometry().top()
                    >= card->menuButton()->mapToGlobal(QPoint(0, card->menuButton()->height())).y());
            // Its one item opens the reopen dialog.
            QAction *reopen = menu->actions().constFirst();
            QCOMPARE(reopen->text(), QStringLiteral("Reopen Exam"));
            // A real click in the middle of the entry, where other tests only trigger the action.
            // It shows that the open pop-up takes the click and closes.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(reopen).center());
            QTRY_VERIFY(!menu->isVisible());
            ModalDialog *dialog = ModalDialog::openDialogs(m_shell->window.get()).constLast();
            QVERIFY(dialog && dialog->findChild<ReopenDialog *>());
            dialog->close();
            // The next card is clicked only when the dialog is gone, as an open modal dialog would
            // keep that click from the card.
            QTRY_VERIFY(ModalDialog::openDialogs(m_shell->window.get()).isEmpty());
        }
    }

    void resubmitFromTheCard_data()
    {
        // How the server answers, and whether the card is gone while the
        // answers are on their way; then the stored statuses, what the dialog
        // says, and whether its "Close" closes the window.
        QTest::addColumn<int>("serverStatus");
        QTest::addColumn<bool>("cardGone");
        QTest::addColumn<std::string>("statuses");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closesWindow");

        const QString refused = QStringLiteral(
            "Exception: Failed To Resubmit you answers. Please Check your internet Connection");
        // A delivery that succeeds moves the transmission status from 0 to 1 and "Close" then
        // closes the window. A refusal leaves the status at 0, so that the answers can still be
        // sent, and "Close" goes back to the list.
        QTest::newRow("server takes them") << 200 << false << std::string("1|1") << "Submitted" << true;
        QTest::newRow("server refuses") << 500 << false << std::string("1|0") << refused << false;
        // The dialog holds the resubmission: the list dropping the card
        // changes nothing of it.
        QTest::newRow("server takes them, card gone") << 200 << true << std::string("1|1") << "Submitted" << true;
        QTest::newRow("server refuses, card gone") << 500 << true << std::string("1|0") << refused << false;
    }

    void resubmitFromTheCard()
    {
        QFETCH(int, serverStatus);
        QFETCH(bool, cardGone);
        QFETCH(std::string, statuses);
        QFETCH(QString, text);
        QFETCH(bool, closesWindow);

        storeExams(R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"}])");
        storeItems(R"([{"id":70,"exam_id":7,"points":1},{"id":71,"exam_id":7,"points":2}])");
        setStatuses(7, QStringLiteral("1"), QStringLiteral("0"));
        // One stored answer, to item 70, gives the resubmission something to send; item 71 stays
        // unanswered.
        m_fixture->database().execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, "
                                      "responses) VALUES (1, 5, 7, 70, 'Mitochondria')");
        // The fixture accepts submissions unless told otherwise, so only the refusing rows set an
        // answer of their own.
        if (serverStatus != 200)
            m_fixture->server().answerWith(std::string(SchoolServer::SubmissionPath), serverStatus, "{}");

        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        ExamListCardWidget *card = cardOf(screen, 7);
        QVERIFY(card && card->submissionButton());
        QTest::mouseClick(card->submissionButton(), Qt::LeftButton);
        auto *dialog = openDialog<ReSubmittingResponseDialog>();
        QVERIFY(dialog);
        // Deletes the card while its resubmission is under way. From here on the card pointer must
        // not be used in these rows, which is why the last check asks for cardGone first.
        if (cardGone)
            delete card;
        QTRY_VERIFY(dialog->closeButton()->isVisible());
        QCOMPARE(dialog->text(), text);
        QCOMPARE(statusesOf(7), std::vector<std::string>{statuses});
        // Under "Submitted", the start of the hash the school recorded.
        const std::vector<std::string> hashes = m_fixture->server().submissionHashes();
        // A refused submission may leave no hash, and front() on an empty vector is undefined, so
        // the list is checked first.
        const QString receipt = hashes.empty() ? QStringLiteral("<none>")
                                               : QStringLiteral("Receipt: ") + receiptCodeOf(hashes.front());
        QCOMPARE(textOf(dialog, "resubmittingReceipt"), serverStatus == 200 ? receipt : QStringLiteral(""));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("resubmittingReceipt"))->isVisible(), serverStatus == 200);
        // Under a refusal, that the answers wait here and go by themselves.
        const QString kept = QStringLiteral("The school's server refused them this time. Your answers are kept on "
                                            "this computer and will be sent to the school by themselves.");
        QCOMPARE(textOf(dialog, "resubmittingKept"), serverStatus == 200 ? QString() : kept);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("resubmittingKept"))->isVisible(), serverStatus != 200);

        // Watches for the deletion of the dialog, which must be gone once the student is back on
        // the list.
        QPointer<ReSubmittingResponseDialog> watched = dialog;
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        // Closing the window ends this way through the program; there is no list to go back to, so
        // the row is done.
        if (closesWindow) {
            QVERIFY(!m_shell->window->isVisible());
            return;
        }
        // Back on the list, which still offers "Resubmit" until it is read again.
        QTRY_VERIFY(!watched);
        QVERIFY(m_shell->window->isVisible());
        QCOMPARE(m_shell->navigator->current(), screen);
        if (!cardGone)
            QCOMPARE(offersOf(card), (QStringList{"Resubmit", "menu: Reopen Exam"}));
    }

    void cardFollowsTheBackgroundDelivery_data()
    {
        // The exam's window (now is 8:30 on the 15th); what the card offers
        // while the answers wait, and once the school has them.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("waitingOffers");
        QTest::addColumn<QStringList>("deliveredOffers");

        // The window ended yesterday: the card offers only the reopen menu,
        // yet its answers wait and go by themselves.
        QTest::newRow("window ended")
            << "2026-12-14T08:00:00"
            << "2026-12-14T09:00:00" << QStringList{"menu: Reopen Exam"} << QStringList{"menu: Reopen Exam"};
        // Inside the window the card that offered "Resubmit" says "Submitted"
        // beside its receipt, never "Resubmit" beside it.
        QTest::newRow("inside the window") << "2026-12-15T08:00:00"
                                           << "2026-12-15T09:00:00" << QStringList{"Resubmit", "menu: Reopen Exam"}
                                           << QStringList{"Submitted (disabled)", "menu: Reopen Exam"};
    }

    void cardFollowsTheBackgroundDelivery()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, waitingOffers);
        QFETCH(QStringList, deliveredOffers);

        storeExams(R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":")" + start.toStdString()
                   + R"(","end_date_time":")" + end.toStdString() + R"("}])");
        storeItems(R"([{"id":70,"exam_id":7,"points":1}])");
        setStatuses(7, QStringLiteral("1"), QStringLiteral("0"));
        m_fixture->database().execute("INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, "
                                      "responses) VALUES (1, 5, 7, 70, 'Mitochondria')");
        // Created ahead of the list but started only further down, so that the waiting text and
        // its offers can be read before anything is sent.
        AnswerCourier courier;
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        QVERIFY(cardOf(screen, 7));
        QCOMPARE(cardOf(screen, 7)->deliveryText(), QStringLiteral("Answers waiting to be sent"));
        QCOMPARE(offersOf(cardOf(screen, 7)), waitingOffers);
        // A keyboard user is on the card's menu button.
        cardOf(screen, 7)->menuButton()->setFocus(Qt::TabFocusReason);
        // The focus must be on the button before the delivery begins; otherwise the check at the
        // end could not show that it was carried over.
        QTRY_COMPARE(QApplication::focusWidget(), cardOf(screen, 7)->menuButton());

        courier.start();
        // The courier works in its own time, so this wait gets 20 seconds in place of the default
        // 5.
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->server().submissionHashes().empty(), 20000);
        // Taken from the hash the server recorded, so the card is compared with what arrived there
        // and not with a value of its own.
        const QString receipt = receiptCodeOf(m_fixture->server().submissionHashes().front());
        // The card is made anew from the list's container: look it up each time.
        QTRY_COMPARE(cardOf(screen, 7)->deliveryText(), QStringLiteral("Receipt: ") + receipt);
        // The accessible name says more than the visible text: a listener also hears that the
        // school has received the answers.
        QCOMPARE(cardOf(screen, 7)->findChild<QLabel *>(QStringLiteral("deliveryText"))->accessibleName(),
                 QStringLiteral("Received by the school. Receipt: ") + receipt);
        QCOMPARE(offersOf(cardOf(screen, 7)), deliveredOffers);
        // The keyboard stays on the card made anew.
        QCOMPARE(QApplication::focusWidget(), cardOf(screen, 7)->menuButton());

        // Read again later, the card shows the stored receipt and the same offers.
        ExamListScreen *again = openExamList();
        // A second list read from the database, with no delivery to tell it anything, must show
        // the same receipt. This proves that the receipt was stored and not only shown.
        QVERIFY(again);
        QCOMPARE(cardOf(again, 7)->deliveryText(), QStringLiteral("Receipt: ") + receipt);
        QCOMPARE(offersOf(cardOf(again, 7)), deliveredOffers);
    }

    // Inside the window, a card says whether its answers wait here or
    // reached the school, whatever it offers: a taken exam not yet sent,
    // one sent with its receipt, one over and never sent.
    void eachCardSaysWhereItsAnswersAre()
    {
        storeExams(R"([{"id":7,"classlist_id":5,"term":"Midterm Examination in Cell Biology","time_limit":60,)"
                   R"("start_date_time":"2026-12-15T08:00:00","end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":8,"classlist_id":5,"term":"Quiz 2: Photosynthesis","time_limit":30,)"
                   R"("start_date_time":"2026-12-15T08:00:00","end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":9,"classlist_id":5,"term":"Quiz 1: The Cell","time_limit":30,)"
                   R"("start_date_time":"2026-12-15T08:00:00","end_date_time":"2026-12-15T09:00:00"},)"
                   R"({"id":10,"classlist_id":5,"term":"Final Examination","time_limit":120,)"
                   R"("start_date_time":"2026-12-20T08:00:00","end_date_time":"2026-12-20T10:00:00"},)"
                   R"({"id":11,"classlist_id":5,"term":"Diagnostic Test","time_limit":45,)"
                   R"("start_date_time":"2026-12-01T08:00:00","end_date_time":"2026-12-01T09:00:00"}])");
        storeItems(R"([{"id":70,"exam_id":7,"points":10},{"id":71,"exam_id":7,"points":20},)"
                   R"({"id":72,"exam_id":7,"points":5},{"id":80,"exam_id":8,"points":5}])");
        // Exams 8 and 11 are taken and unsent, 9 is sent, and 7 and 10 have no attempt. Exam 11
        // ended two weeks ago and can no longer be resubmitted from its card, yet it must still
        // say that its answers wait.
        setStatuses(8, QStringLiteral("1"), QStringLiteral("0"));
        setStatuses(9, QStringLiteral("1"), QStringLiteral("1"));
        setStatuses(11, QStringLiteral("1"), QStringLiteral("0"));
        // No courier runs here, so the receipt of exam 9 is written by hand for student 1. The
        // same hash function gives the expected code below, which keeps the two in step.
        waitForTask(AnswerReceiptDao::instance().save(
            AnswerReceipt{9, 1, SchoolServer::sha256Of("[]"), "2026-12-15T08:40:00.000Z", 0}));
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        QTRY_VERIFY(cardOf(screen, 7) && cardOf(screen, 7)->isVisible());
        QCOMPARE(cardOf(screen, 8)->deliveryText(), QStringLiteral("Answers waiting to be sent"));
        QCOMPARE(cardOf(screen, 11)->deliveryText(), QStringLiteral("Answers waiting to be sent"));
        QCOMPARE(cardOf(screen, 9)->deliveryText(),
                 QStringLiteral("Receipt: ") + receiptCodeOf(SchoolServer::sha256Of("[]")));
    }
    void aDeliveryMakesAnewOnlyThatStudentsListedCard_data()
    {
        // Whose delivery the courier reports, and whether access was asked
        // for (a wrong password) while its receipt was read.
        QTest::addColumn<qint64>("examId");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<bool>("accessAsked");

        // The list shows exam 7 for student 1. The first row differs in the student, the second in
        // the exam; the third matches both, but a wrong password takes the list away before the
        // receipt can be shown.
        QTest::newRow("another student's") << qint64(7) << qint64(2) << false;
        QTest::newRow("an exam not listed") << qint64(8) << qint64(1) << false;
        QTest::newRow("access asked meanwhile") << qint64(7) << qint64(1) << true;
    }

    void aDeliveryMakesAnewOnlyThatStudentsListedCard()
    {
        QFETCH(qint64, examId);
        QFETCH(qint64, userId);
        QFETCH(bool, accessAsked);

        storeExams(R"([{"id":7,"classlist_id":5,"term":"Midterm","start_date_time":"2026-12-15T08:00:00",)"
                   R"("end_date_time":"2026-12-15T09:00:00"}])");
        setStatuses(7, QStringLiteral("1"), QStringLiteral("0"));
        // Never started: the test emits the courier's signal itself, so nothing is sent and the
        // stored statuses stay as they are.
        AnswerCourier courier;
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        // Becomes null if the list deletes this card, so the pointer itself shows whether the card
        // was made anew.
        const QPointer<ExamListCardWidget> card = cardOf(screen, 7);
        QVERIFY(card);

        // The report goes out before the wrong password does, so that in the third row the refusal
        // arrives while the delivery is still being dealt with.
        Q_EMIT courier.answersDelivered(examId, userId);
        if (accessAsked)
            screen->examBloc()->add(ConfirmDeclarationEvent{"wrong", card->exam()});
        // Waits until the bloc has dealt with everything, the report as well as the refusal,
        // before the result is judged.
        QTRY_COMPARE(screen->examBloc()->handlersRunning(), 0);
        // deleteLater() only posts an event. Delivering those events now makes sure that a card
        // that was replaced is really gone; otherwise its pointer could still look alive and the
        // check below would pass by mistake.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (accessAsked) {
            // The refusal has to win: a receipt that turns up late must not put the list back in
            // place of the error page.
            QVERIFY(std::holds_alternative<ExamAccessDeniedState>(screen->examBloc()->state()));
            QVERIFY(qobject_cast<ErrorPage *>(screen->body()));
            return;
        }
        QVERIFY(card);
        // The card found now is the very object from before the report, not a new one with the
        // same content.
        QCOMPARE(cardOf(screen, 7), card.data());
        QCOMPARE(offersOf(card), (QStringList{"Resubmit", "menu: Reopen Exam"}));
        // The report concerned someone else or another exam, so this student's answers are still
        // waiting and the card must not claim a receipt.
        QCOMPARE(card->deliveryText(), QStringLiteral("Answers waiting to be sent"));
    }
};

// Supplies main() with a QApplication and runs the class's slots. The moc file is included below
// it because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// unit.
QTEST_MAIN(TestExamListScreen)

#include "test_exam_list_screen.moc"
