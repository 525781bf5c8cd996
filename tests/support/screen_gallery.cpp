/*
 * Puts up the app's screens and dialogs by name, each in one chosen state, and tells whether the
 * state was reached. show() looks the name up in entries(), stores sample rows unless the entry
 * starts with a sync or the login screen, and runs the entry on a Stage, whose helpers build the
 * page and wait for it. A failure comes back as false or nullptr, with its reason in the gallery's
 * m_error. The constructor fixes the clock within the sample exams' hour, and the destructor gives
 * the system's clocks back.
 */
#include "support/screen_gallery.h"

#include "blocs/api/api_bloc.h"
#include "blocs/auth/auth_bloc.h"
#include "blocs/class_list_student/class_list_student_bloc.h"
#include "blocs/exam/exam_bloc.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "blocs/exam_resubmit/exam_resubmit_bloc.h"
#include "data/database/answer_receipt_dao.h"
#include "data/models/answer_receipt.h"
#include "data/repositories/exam_repository.h"
#include "platform/clock.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/navigator.h"
#include "platform/ui/snack_bar.h"
#include "screens/class_list/class_list_screen.h"
#include "screens/error_page/error_page.h"
#include "screens/exam_form/components/exam_form_appbar.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_pager.h"
#include "screens/exam_form/components/storage_warning_banner.h"
#include "screens/exam_form/exam_form_screen.h"
#include "screens/exam_list/components/exam_list_card_widget.h"
#include "screens/exam_list/components/reopen_dialog.h"
#include "screens/exam_list/exam_list_screen.h"
#include "screens/login/login_screen.h"
#include "support/bloc_state_setter.h"
#include "support/exam_screen_parts.h"
#include "support/fake_clock.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"
#include "veltra_app.h"
#include "widgets/blur_dialog.h"
#include "widgets/confirm_close_dialog.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/exam_time_reminder_snackbar.h"
#include "widgets/manual_submission_dialog.h"
#include "widgets/resubmitting_response_dialog.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/time_extension_dialog.h"
#include "widgets/time_ran_out_dialog.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Long texts, so that a dialog or a page has to wrap, grow or scroll.
const std::string LongFailure =
    "Failed to sync from the api: Exception: Failed to fetch students: the school's server answered with an "
    "error page instead of the list of students. The server may be under maintenance or overloaded at the "
    "start of the exam period. Please tell your teacher or the school's IT staff; you can still sign in and "
    "take your exams with the data synced earlier. Signing in works from the local copy of the accounts, and "
    "the answers you give are saved on this computer until they reach the school.";

// Handed to the dialog by the submitting-failed entry as the text of its failed state.
const std::string LongSubmissionFailure =
    "Exception: Failed To Submit you answers. Please Check your internet Connection. The school's server did "
    "not answer within 30 seconds, so the answers stay marked as pending on this computer. Your answers are "
    "saved here and are not lost. Open the application again while the exam is still running and use "
    "\"Resubmit\" on its card, or ask your teacher for help.";

// storeSchool() puts this text between single quotes in an SQL statement, so it must not contain a
// single quote itself. The blank lines make it three paragraphs.
const QString LongQuestion = QStringLiteral(
    "Read the passage below carefully before you answer. Photosynthesis is the process by which green plants, "
    "algae and some bacteria turn light energy into chemical energy. It takes place mostly in the leaves, inside "
    "the chloroplasts, where the pigment chlorophyll absorbs light, chiefly in the blue and red parts of the "
    "spectrum.\n\n"
    "In the light-dependent reactions, water is split, oxygen is released, and the energy carriers ATP and NADPH "
    "are made. In the light-independent reactions, also called the Calvin cycle, carbon dioxide from the air is "
    "fixed into sugars using the energy that those carriers hold.\n\n"
    "Explain, in your own words and in at least three paragraphs, how the two stages depend on each other, what "
    "would happen to a plant kept in the dark for a week, and why the rate of photosynthesis levels off when the "
    "light becomes very bright. Give one experiment that a class could run to test your explanation, and say "
    "what you would measure and how you would keep the test fair.");

QString longAnswer()
{
    // Six paragraphs, numbered so that one can tell which of them are in view when the answer
    // field scrolls.
    QString answer;
    for (int paragraph = 1; paragraph <= 6; ++paragraph) {
        answer += QStringLiteral("Paragraph %1. The light-dependent reactions make ATP and NADPH, which the Calvin "
                                 "cycle uses to fix carbon dioxide into sugars; without light the carriers run "
                                 "out and sugar making stops, so the plant lives on its stores and then starves.\n\n")
                      .arg(paragraph);
    }
    return answer;
}

// Class 5 with exam 7 (08:00 to 09:00, password "secret") whose first
// question is long, a second exam with a long term, a third taken but not
// sent and a fourth delivered, its receipt kept; student 10 (user 1) is
// enrolled in classes 5 and 3.
void storeSchool(SchoolServerFixture &fixture)
{
    TestDatabase &database = fixture.database();
    // One class has short texts and the other a name and a code long enough to strain the layout,
    // so the class list shows both side by side.
    database.execute("INSERT INTO class_list (id, name, code) VALUES"
                     " (5, 'Biology', 'BIO-7'),"
                     " (3, 'Chemistry for the second year, with laboratory work every week and a field trip in "
                     "spring to the water works', 'CHEM-3-LAB-AND-FIELD-WORK-SECOND-YEAR')");
    // Enrols student 10, the id that putClassList() fetches by; without these rows the class list
    // would have nothing to show.
    database.execute("INSERT INTO class_list_students (id, class_list_id, student_id) VALUES"
                     " (100, 5, 10), (101, 3, 10)");
    // The status columns stay NULL here for all four exams. What the student has done with an exam
    // is stored by user in exam_attempts, further down.
    database.execute("INSERT INTO exams (id, classlist_id, term, start_date_time, end_date_time, time_limit,"
                     " time_limit_extension, exam_password, reopen_password, extension_password,"
                     " exam_status_id, transmission_status_id) VALUES"
                     " (7, 5, 'Midterm', '2026-12-15T08:00:00', '2026-12-15T09:00:00', 60, 10, 'secret',"
                     " 'again', 'more time', NULL, NULL),"
                     " (8, 5, 'Second periodical examination in general biology and laboratory safety',"
                     " '2026-12-15T08:00:00', '2026-12-15T09:00:00', 90, 10, 'secret', 'again', 'x', NULL,"
                     " NULL),"
                     " (9, 5, 'Quiz', '2026-12-15T08:00:00', '2026-12-15T09:00:00', 15, 0, 'secret', 'again',"
                     " 'x', NULL, NULL),"
                     " (6, 5, 'Quiz 1: The Cell', '2026-12-15T08:00:00', '2026-12-15T09:00:00', 15, 0, 'secret',"
                     " 'again', 'x', NULL, NULL)");
    // For user 1, exam 9 is taken but not sent (1, 0) and exam 6 is taken and delivered (1, 1).
    // Exams 7 and 8 get no row and so count as not yet taken.
    database.execute("INSERT INTO exam_attempts (exam_id, user_id, exam_status_id, transmission_status_id) "
                     "VALUES (9, 1, 1, 0), (6, 1, 1, 1)");
    // Saved through the DAO, with waitForTask() seeing the task through, so that the receipt is
    // stored before a screen reads it.
    waitForTask(AnswerReceiptDao::instance().save(AnswerReceipt::of(6, 1, "[]", 1)));
    std::string question = LongQuestion.toStdString();
    // The question is joined into the statement as it is, between single quotes. Exam 7 gets three
    // questions, the long one being item 70, which putExamPage() looks for; the other exams get
    // one each.
    database.execute("INSERT INTO exam_items (id, exam_id, points, description) VALUES"
                     " (70, 7, 10, '"
                     + question
                     + "'), (71, 7, 20, 'What is 2?'), (72, 7, 5, 'What is 3?'),"
                       " (80, 8, 10, 'What is 1?'), (90, 9, 10, 'What is 1?'),"
                       " (60, 6, 10, 'What is a cell?')");
}

// Fills window with content, as the app window holds its one content widget.
void putContent(QWidget *window, QWidget *content)
{
    // The layout is made on the first use only; a window that has one already keeps it. Without
    // margins the content reaches the window's edges.
    if (!window->layout()) {
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Adding the content to the layout makes it a child of the window, which then deletes it.
    window->layout()->addWidget(content);
}

// Runs the event loop for up to 20 seconds until the condition holds, so that tasks, replies and
// posted events go on meanwhile. False means that the time ran out.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 20000);
}

// What one entry works with while it is put up.
struct Stage {
    // A Stage lives for one call of show(), while the widgets stay up after it. A callback that a
    // widget keeps must therefore not hold a reference to the Stage.
    SchoolServerFixture &fixture;
    QWidget *window;
    // Refers to the gallery's m_error, so a reason set here outlives the Stage.
    QString &error;

    // Returns false so that an entry can end in "waitFor(...) || fail(...)": the reason is noted
    // only when the wait has failed.
    bool fail(const QString &why)
    {
        error = why;
        return false;
    }

    VeltraApp *putApp()
    {
        // Made without a parent; putContent() hands it to the window right after.
        auto *app = new VeltraApp;
        putContent(window, app);
        return app;
    }

    // The sync dialog, once the login screen has opened it and it shows text.
    QLabel *syncText() const
    {
        // Searched for anew on each call, since the dialog appears some time after the app. A
        // missing label, a hidden one and an empty one all give nullptr, so callers can simply ask
        // again.
        auto *text = window->findChild<QLabel *>(QStringLiteral("syncText"));
        return text && text->isVisible() && !text->text().isEmpty() ? text : nullptr;
    }

    // The login screen after a sync that went well, its dialog closed.
    VeltraApp *putSignedOutLogin()
    {
        VeltraApp *app = putApp();
        // Syncs with the fixture's server, which serves the small school, so the login entries
        // have its accounts in the local database.
        app->apiBloc().add(SyncApiToLocalEvent{});
        if (!waitFor([&] { return std::holds_alternative<SyncedApiToLocalState>(app->apiBloc().state()); })) {
            fail(QStringLiteral("the sync did not end in Synced"));
            return nullptr;
        }
        QPushButton *close = nullptr;
        // The bloc's state says nothing about the dialog, so its button is waited for separately.
        // The condition also sets close, which points to the visible button once the wait
        // succeeds.
        if (!waitFor([&] {
                close = window->findChild<QPushButton *>(QStringLiteral("syncCloseButton"));
                return close && close->isVisible();
            })) {
            fail(QStringLiteral("no sync dialog to close"));
            return nullptr;
        }
        close->click();
        // The dialog has to be gone before the entry goes on: login-failed takes any open dialog
        // as its own, and would be satisfied by this one.
        if (!waitFor([&] { return ModalDialog::openDialogs(window).isEmpty(); })) {
            fail(QStringLiteral("the sync dialog stayed open"));
            return nullptr;
        }
        return app;
    }

    // A navigator whose first page is page, as the app stacks its screens.
    Navigator *putNavigator(QWidget *page)
    {
        // The navigator asks a function for its first page. This one hands over the page already
        // built, copied into the lambda as a pointer because the call may come after this method's
        // own variables are gone.
        auto *navigator = new Navigator([page] { return page; });
        putContent(window, navigator);
        return navigator;
    }

    // The bloc comes from the caller because it has to last after this method returns; the
    // class-list entry makes it a child of the window.
    ClassListScreen *putClassList(ClassListStudentBloc &bloc)
    {
        // The ids of the student and the account that storeSchool() enrols and the exam entries
        // use.
        StudentModel student;
        student.id = 10;
        student.userId = 1;
        auto *screen = new ClassListScreen(bloc, student);
        putNavigator(screen);
        // Sent after the screen is in place, so the screen sees the bloc go from loading to
        // loaded. The event takes the student's id, 10, and not the user's, 1.
        bloc.add(FetchClassListStudentEvent{10});
        if (!waitFor([&] { return std::holds_alternative<ClassListStudentLoadedState>(bloc.state()); })) {
            fail(QStringLiteral("the class list did not load"));
            return nullptr;
        }
        return screen;
    }

    // Shows class 5 to user 1. No fetch is asked for here: the screen starts its own, and the wait
    // follows the screen's own bloc.
    ExamListScreen *putExamList()
    {
        auto *screen = new ExamListScreen(5, 1);
        putNavigator(screen);
        if (!waitFor([&] { return std::holds_alternative<ExamLoadedState>(screen->examBloc()->state()); })) {
            fail(QStringLiteral("the exam list did not load"));
            return nullptr;
        }
        return screen;
    }

    // Reads the exam back from the database, questions included, the way the app would get it. The
    // match is moved out of the list just read, which nothing else uses; an id that is not stored
    // gives an empty ExamModel.
    static ExamModel storedExam(std::int64_t id)
    {
        ExamRepository repository;
        for (ExamModel &exam : waitForTask(repository.getExams(5, 1))) {
            if (exam.id == id)
                return std::move(exam);
        }
        return {};
    }

    // The exam page on its long first question, with a long answer typed.
    ExamFormScreen *putExamPage(std::int64_t examId = 7)
    {
        const ExamModel exam = storedExam(examId);
        auto *screen = new ExamFormScreen(exam, 1);
        putNavigator(screen);
        // The questions come shuffled: go to the long one.
        const std::vector<ExamItemModel> &items = *exam.examItems;
        // The position in items serves as the pager's page number, as the screen was given the
        // same shuffled exam: with item 70 at index 2, the pager moves to 2. Reading the exam
        // again here could give another order. Exam 8 has no item 70, so its page stays where it
        // opened.
        for (std::size_t at = 0; at < items.size(); ++at) {
            if (items[at].id == 70)
                questionPagerOf(screen)->moveTo(static_cast<int>(at));
        }
        // Checked here for all the callers, which then use currentPageOf() without a check of
        // their own.
        ExamFormItemWidget *page = currentPageOf(screen);
        if (!page) {
            fail(QStringLiteral("the exam page has no question"));
            return nullptr;
        }
        page->answerField()->setPlainText(longAnswer());
        return screen;
    }

    // A dialog opened over page, with what it shows settled.
    bool putDialog(QWidget *page, const std::function<ModalDialog *(QWidget *)> &open)
    {
        // Without a page the step before has failed and noted why, so this returns without writing
        // over that reason.
        if (!page)
            return false;
        if (!open(page))
            return fail(QStringLiteral("the dialog did not open"));
        return true;
    }

    // The exam with the long term, its countdown showing the given time.
    bool putLongTitledExamAt(QTime now, const QString &timeText)
    {
        // The time is set before the page is built, so its countdown starts from it. The clock
        // then stands still, and the text stays the same however long the wait takes. Exam 8
        // allows 90 minutes but ends at 09:00, so the end decides: 08:30:50 leaves 29 min 10 sec.
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), now));
        ExamFormScreen *screen = putExamPage(8);
        // On failure the reason quotes what the countdown did show, which tells a wrong time from
        // a changed wording.
        return screen
               && (waitFor([&] { return appBarOf(screen)->timeText() == timeText; })
                   || fail(QStringLiteral("the countdown shows \"%1\"").arg(appBarOf(screen)->timeText())));
    }

    // Opens a dialog that needs the exam page itself and not just a widget. putDialog() calls the
    // lambda at once, so capturing by reference is enough.
    bool putOverExamPage(const std::function<ModalDialog *(ExamFormScreen *)> &open)
    {
        ExamFormScreen *screen = putExamPage();
        return screen && putDialog(screen, [&](QWidget *) { return open(screen); });
    }

    // The submitting dialog over the exam page once it shows what done says.
    bool putSubmitting(const std::function<void(ExamFormScreen *)> &start, const std::function<bool(QWidget *)> &done)
    {
        ExamFormScreen *screen = putExamPage();
        if (!screen)
            return false;
        // start acts on the bloc before the dialog is made over that same bloc. The wait below
        // then covers both a state that was set directly and one that the server's answer has to
        // bring.
        start(screen);
        ModalDialog *dialog = submittingResponseDialog(screen, examFormBlocOf(screen));
        if (!dialog)
            return fail(QStringLiteral("the submitting dialog did not open"));
        QWidget *content = dialog->content();
        // The content has to be visible as well: done looks at single parts of it, and these count
        // only in a dialog that is really up.
        if (!waitFor([&] { return content->isVisible() && done(content); }))
            return fail(QStringLiteral("the submitting dialog did not get there"));
        return true;
    }

    bool putResubmitting(ExamResubmitState state)
    {
        ExamListScreen *screen = putExamList();
        if (!screen)
            return false;
        // A bloc of its own, put straight into the wanted state. No event is added, so nothing is
        // sent and the state stays as given. It is set before the dialog opens, so that the dialog
        // starts out in it.
        auto *bloc = new ExamResubmitBloc;
        setBlocState(*bloc, std::move(state));
        return putDialog(screen, [bloc](QWidget *page) { return reSubmittingResponseDialog(page, bloc); });
    }
};

// Looks a part of the dialog up by its object name. A part that is missing and one that is hidden
// both give false, so it can be asked repeatedly while the dialog still changes.
bool progressShown(QWidget *content, const char *part)
{
    auto *widget = content->findChild<QWidget *>(QString::fromLatin1(part));
    return widget && widget->isVisible();
}

using EntryShow = std::function<bool(Stage &)>;

// The gallery's list, built on the first call. names() returns the names in this order, and show()
// runs the first match, so a name must not be used twice. The beginning of a name matters too:
// with "sync" or "login" show() leaves the sample school out of the database.
const std::vector<std::pair<QString, EntryShow>> &entries()
{
    static const std::vector<std::pair<QString, EntryShow>> all{
        {QStringLiteral("sync-syncing"),
         [](Stage &stage) {
             // Stalled before the app exists, so the sync cannot get past it. The users come first
             // in the sync, which therefore stays at "Fetching...".
             stage.fixture.server().stall(SchoolServer::endpointOf("users"));
             VeltraApp *app = stage.putApp();
             app->apiBloc().add(SyncApiToLocalEvent{});
             return waitFor([&] { return stage.syncText() && stage.syncText()->text() == u"Fetching..."; })
                    || stage.fail(QStringLiteral("no \"Fetching...\""));
         }},
        {QStringLiteral("sync-synced"),
         [](Stage &stage) {
             // Nothing is stalled here, so the sync runs through all the tables of the small
             // school, and the text settles on "Synced".
             VeltraApp *app = stage.putApp();
             app->apiBloc().add(SyncApiToLocalEvent{});
             return waitFor([&] { return stage.syncText() && stage.syncText()->text() == u"Synced"; })
                    || stage.fail(QStringLiteral("no \"Synced\""));
         }},
        {QStringLiteral("sync-failed"),
         [](Stage &stage) {
             VeltraApp *app = stage.putApp();
             // The state is set directly and no sync is started, so the dialog shows the long
             // message word for word.
             setBlocState(app->apiBloc(), ApiState{SyncApiToLocalFailedState{LongFailure}});
             return waitFor([&] { return stage.syncText() && stage.syncText()->text().startsWith(u"Failed"); })
                    || stage.fail(QStringLiteral("no failure text"));
         }},
        {QStringLiteral("login"), [](Stage &stage) { return stage.putSignedOutLogin() != nullptr; }},
        {QStringLiteral("login-storage-problem"),
         [](Stage &stage) {
             VeltraApp *app = stage.putSignedOutLogin();
             if (!app)
                 return false;
             // The message is handed straight to the app, so the band appears without a disk that
             // really fails.
             app->showStorageProblem(QStringLiteral("The data folder /home/ana/.local/share/veltra cannot be "
                                                    "written: Read-only file system"));
             return waitFor([app] { return app->storageProblem()->isVisible(); })
                    || stage.fail(QStringLiteral("no storage problem band"));
         }},
        {QStringLiteral("login-failed"),
         [](Stage &stage) {
             VeltraApp *app = stage.putSignedOutLogin();
             if (!app)
                 return false;
             // The small school has one account, "ana", so signing in as "nobody" fails. The
             // dialog left by the sync is closed by now, and the one waited for can only be a new
             // one.
             app->authBloc().add(LoginEvent{"nobody", "wrong password", false});
             return waitFor([&] { return !ModalDialog::openDialogs(stage.window).isEmpty(); })
                    || stage.fail(QStringLiteral("no login failure dialog"));
         }},
        {QStringLiteral("login-empty-fields"),
         [](Stage &stage) {
             VeltraApp *app = stage.putSignedOutLogin();
             if (!app)
                 return false;
             auto *signIn = app->findChild<QPushButton *>(QStringLiteral("signInButton"));
             if (!signIn)
                 return stage.fail(QStringLiteral("no sign-in button"));
             // Clicked with nothing typed, which is what makes the fields complain.
             signIn->click();
             // Looked up after the click. Without such a label the wait is skipped and the entry
             // fails at once instead of after 20 seconds.
             auto *error = app->findChild<QLabel *>(QStringLiteral("inputFieldError"));
             return (error && waitFor([&] { return error->isVisible(); }))
                    || stage.fail(QStringLiteral("no field error"));
         }},
        {QStringLiteral("class-list"),
         [](Stage &stage) {
             // The app's root holds it; here the window does.
             auto *bloc = new ClassListStudentBloc(stage.window);
             return stage.putClassList(*bloc) != nullptr;
         }},
        {QStringLiteral("exam-list"), [](Stage &stage) { return stage.putExamList() != nullptr; }},
        {QStringLiteral("exam-card-menu"),
         [](Stage &stage) {
             ExamListScreen *screen = stage.putExamList();
             if (!screen)
                 return false;
             ExamListCardWidget *card = nullptr;
             // The loop does not stop at the first match: of the cards with a menu button, the
             // last one found is used.
             for (ExamListCardWidget *each : screen->findChildren<ExamListCardWidget *>()) {
                 if (each->menuButton())
                     card = each;
             }
             if (!card)
                 return stage.fail(QStringLiteral("no card offers its menu"));
             // Where a student would click it: on the card as laid out.
             if (!waitFor([card] { return card->menuButton()->isVisible(); }))
                 return stage.fail(QStringLiteral("the card's menu button is not shown"));
             // A visible button may still have a layout pending. Delivering the request now puts
             // the card in its final place before the menu opens beside it.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
             card->menuButton()->click();
             return waitFor([card] { return card->menu()->isVisible(); })
                    || stage.fail(QStringLiteral("the card's menu did not open"));
         }},
        {QStringLiteral("declaration"),
         [](Stage &stage) {
             ExamListScreen *screen = stage.putExamList();
             if (!screen)
                 return false;
             // As the student does it: "Start Exam" on the exam's card.
             for (QPushButton *button : screen->findChildren<QPushButton *>()) {
                 if (button->text() == u"Start Exam" && button->isEnabled()) {
                     // The loop ends after this click, since going on would press "Start Exam" on
                     // further cards behind the dialog.
                     button->click();
                     break;
                 }
             }
             // Asked without waiting: the click has to have opened the dialog by the time it
             // returns.
             return !ModalDialog::openDialogs(stage.window).isEmpty()
                    || stage.fail(QStringLiteral("\"Start Exam\" opened nothing"));
         }},
        {QStringLiteral("reopen"),
         [](Stage &stage) {
             ExamListScreen *screen = stage.putExamList();
             // If the list did not load, screen is nullptr; putDialog() then returns before the
             // lambda could use it.
             return stage.putDialog(screen, [screen](QWidget *page) {
                 // Exam 9 is the one that was taken but not sent. The dialog works with the list's
                 // own bloc.
                 return showReopenDialog(page, Stage::storedExam(9), screen->examBloc());
             });
         }},
        {QStringLiteral("error-401"),
         [](Stage &stage) {
             ExamListScreen *screen = stage.putExamList();
             if (!screen)
                 return false;
             // The event goes to the bloc directly, without the declaration dialog. Exam 7's
             // password is "secret", so this one is refused and the error page is pushed over the
             // list.
             screen->examBloc()->add(ConfirmDeclarationEvent{"not the password", Stage::storedExam(7)});
             return waitFor([&] {
                        Navigator *navigator = Navigator::of(screen);
                        return navigator && qobject_cast<ErrorPage *>(navigator->current());
                    })
                    || stage.fail(QStringLiteral("no ERROR 401 page"));
         }},
        {QStringLiteral("exam-page"), [](Stage &stage) { return stage.putExamPage() != nullptr; }},
        {QStringLiteral("exam-page-arabic-answer"),
         [](Stage &stage) {
             ExamFormScreen *screen = stage.putExamPage();
             if (!screen)
                 return false;
             // Replaces the long answer that putExamPage() typed. The right-to-left text contains
             // "(CO2)", so one line holds both directions.
             currentPageOf(screen)->answerField()->setPlainText(QStringLiteral(
                 "تحدث عملية البناء الضوئي في البلاستيدات الخضراء، حيث يمتص الكلوروفيل الضوء الأزرق والأحمر.\n\n"
                 "في التفاعلات الضوئية ينقسم الماء ويخرج الأكسجين، ثم تستخدم دورة كالفن الطاقة لتثبيت ثاني "
                 "أكسيد الكربون (CO2) في السكريات."));
             return true;
         }},
        {QStringLiteral("time-reminder"),
         [](Stage &stage) {
             ExamFormScreen *screen = stage.putExamPage();
             if (!screen)
                 return false;
             showExamTimeReminderSnackbar(screen);
             // SnackBar::of() is asked anew on each try and may give nullptr until the bar is
             // there.
             return waitFor([&] { return SnackBar::of(screen) && SnackBar::of(screen)->isVisible(); })
                    || stage.fail(QStringLiteral("no snack bar"));
         }},
        {QStringLiteral("storage-warning"),
         [](Stage &stage) {
             ExamFormScreen *screen = stage.putExamPage();
             if (!screen)
                 return false;
             // The page holds the band from the start, so it is found at once and only has to be
             // given its reason; the disk is not really full.
             auto *band = screen->findChild<StorageWarningBanner *>();
             if (!band)
                 return stage.fail(QStringLiteral("no storage warning band"));
             band->showReason(QStringLiteral("database or disk is full"));
             return true;
         }},
        {QStringLiteral("exam-bar-long-title-10s"),
         [](Stage &stage) {
             // Ten seconds at the end, two digits. The next entry is one second later and one
             // digit shorter, so the pair shows whether the bar's layout shifts when the text
             // changes its width beside a long title.
             return stage.putLongTitledExamAt(QTime(8, 30, 50), QStringLiteral("Time Remaining: 29 min 10 sec"));
         }},
        {QStringLiteral("exam-bar-long-title-09s"),
         [](Stage &stage) {
             // From 08:30:51 to 09:00:00 it is 29 min 9 sec; the seconds carry no leading zero.
             return stage.putLongTitledExamAt(QTime(8, 30, 51), QStringLiteral("Time Remaining: 29 min 9 sec"));
         }},
        {QStringLiteral("confirm-close"),
         [](Stage &stage) {
             // As the exam bar's close button opens it, with what leaving does.
             return stage.putOverExamPage([](ExamFormScreen *page) {
                 // The click gives no dialog back, so it is taken from those now open over the
                 // page's window. If there is none, nullptr makes putDialog() report the failure.
                 appBarOf(page)->findChild<QToolButton *>(QStringLiteral("appBarCloseButton"))->click();
                 const QList<ModalDialog *> open = ModalDialog::openDialogs(page->window());
                 return open.isEmpty() ? nullptr : open.last();
             });
         }},
        {QStringLiteral("submit-confirmation"),
         [](Stage &stage) {
             // The dialog gets an empty callback, as do those for time run out, invalid extension
             // and excessive focus losses below: pressing their buttons in the gallery submits
             // nothing.
             return stage.putOverExamPage([](ExamFormScreen *page) { return showSubmitDialog(page, [] {}); });
         }},
        {QStringLiteral("time-ran-out"),
         [](Stage &stage) {
             return stage.putOverExamPage([](ExamFormScreen *page) {
                 // The page's own exam and timer bloc go along, so the dialog speaks of the exam
                 // shown behind it.
                 return showTimeRanOutDialog(
                     page, [] {}, page->exam(), examTimerBlocOf(page));
             });
         }},
        {QStringLiteral("time-extension"),
         [](Stage &stage) {
             return stage.putOverExamPage([](ExamFormScreen *page) {
                 return showTimeExtensionDialog(page, page->exam(), examTimerBlocOf(page));
             });
         }},
        {QStringLiteral("invalid-extension"),
         [](Stage &stage) {
             return stage.putOverExamPage([](ExamFormScreen *page) { return showInvalidExtension(page, [] {}); });
         }},
        {QStringLiteral("focus-loss-warning"),
         [](Stage &stage) { return stage.putOverExamPage([](ExamFormScreen *page) { return showBlurDialog(page); }); }},
        {QStringLiteral("excessive-focus-losses"),
         [](Stage &stage) {
             return stage.putOverExamPage([](ExamFormScreen *page) { return showDeactivateDialog(page, [] {}); });
         }},
        {QStringLiteral("submitting-sending"),
         [](Stage &stage) {
             // Stalled before the answers are sent, so no reply comes and the dialog stays on its
             // spinner.
             stage.fixture.server().stall(std::string(SchoolServer::SubmissionPath));
             return stage.putSubmitting(
                 [](ExamFormScreen *screen) {
                     // The responses are read from the page itself, so the long answer typed there
                     // goes along.
                     examFormBlocOf(screen)->add(SubmitResponseEvent{screen->getResponses()});
                 },
                 [](QWidget *content) { return progressShown(content, "submittingSpinner"); });
         }},
        {QStringLiteral("submitting-submitted"),
         [](Stage &stage) {
             // The server answers as usual here, so this runs the whole way from the page's
             // answers to the receipt.
             return stage.putSubmitting(
                 [](ExamFormScreen *screen) {
                     examFormBlocOf(screen)->add(SubmitResponseEvent{screen->getResponses()});
                 },
                 [](QWidget *content) { return progressShown(content, "submittingReceipt"); });
         }},
        {QStringLiteral("submitting-failed"),
         [](Stage &stage) {
             return stage.putSubmitting(
                 [](ExamFormScreen *screen) {
                     // Set directly in place of a real failure, which would give its own shorter
                     // text and take its time. The outcome "unreached" goes with answers that did
                     // not get to the server.
                     setBlocState(*examFormBlocOf(screen),
                                  ExamFormState{ExamSubmittingResponsesFailedState{LongSubmissionFailure,
                                                                                   SubmissionOutcome::unreached}});
                 },
                 [](QWidget *content) { return progressShown(content, "submittingCloseButton"); });
         }},
        {QStringLiteral("submitting-refused"),
         [](Stage &stage) {
             // The server answered 500: the real way there, through the stand-in server.
             stage.fixture.server().answerWith(std::string(SchoolServer::SubmissionPath), 500, "Internal Server Error");
             return stage.putSubmitting(
                 [](ExamFormScreen *screen) {
                     examFormBlocOf(screen)->add(SubmitResponseEvent{screen->getResponses()});
                 },
                 [](QWidget *content) { return progressShown(content, "submittingKept"); });
         }},
        {QStringLiteral("resubmitting-sending"),
         [](Stage &stage) { return stage.putResubmitting(ExamResubmittingState{}); }},
        {QStringLiteral("resubmitting-submitted"),
         [](Stage &stage) {
             // The receipt is built for exam 9 and user 1 in memory and is not saved, so the
             // database still has the exam as not sent.
             return stage.putResubmitting(ExamResubmittingSuccessState{AnswerReceipt::of(9, 1, "[]", 1)});
         }},
        {QStringLiteral("resubmitting-failed"),
         [](Stage &stage) {
             // The long text is part of the state, and putResubmitting() passes it on unchanged,
             // so the dialog has to wrap it.
             return stage.putResubmitting(ExamResubmittingFailedState{
                 "Exception: Failed To Resubmit you answers. Please Check your internet Connection. The school's "
                 "server did not answer within 30 seconds, so the answers stay marked as pending. Try again while "
                 "the exam is still running, or ask your teacher for help.",
                 SubmissionOutcome::refused});
         }},
    };
    return all;
}

} // namespace

// The fixture brings up the server with the small school and a fresh database; the entries shown
// by this gallery share both.
ScreenGallery::ScreenGallery() : m_fixture(std::make_unique<SchoolServerFixture>(smallSchool()))
{
    // Half past eight is the middle of the sample exams' hour, 08:00 to 09:00, so they can be
    // started and have 30 minutes left until their end.
    FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 30)));
}

// The fake clock belongs to the whole process, so a time left fixed would reach the tests that run
// after this one.
ScreenGallery::~ScreenGallery()
{
    FakeClock::useRealTime();
}

// Static, so a test can list the entries as its cases without starting a server.
QStringList ScreenGallery::names()
{
    QStringList names;
    for (const auto &[name, show] : entries())
        names << name;
    return names;
}

bool ScreenGallery::show(const QString &name, QWidget *window)
{
    // Clears the reason of an earlier call, which would otherwise make this one count as failed.
    m_error.clear();
    for (const auto &[entryName, entryShow] : entries()) {
        if (entryName != name)
            continue;
        // The entries that sync get the server's small school; the others
        // read the school stored here.
        if (!name.startsWith(u"sync") && !name.startsWith(u"login"))
            storeSchool(*m_fixture);
        Stage stage{*m_fixture, window, m_error};
        // The entry has to succeed and must not have noted a reason on the way: one that reports
        // through fail() but returns true still counts as failed.
        return entryShow(stage) && m_error.isEmpty();
    }
    // An unknown name gets here without having touched the database or the window.
    m_error = QStringLiteral("no entry named ") + name;
    return false;
}
