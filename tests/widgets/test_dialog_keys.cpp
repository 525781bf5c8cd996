// Return and Escape in every dialog: which button they press, if any, and
// whether the dialog is still open afterwards. Tab in every dialog: reading order.
#include "blocs/api/api_bloc.h"
#include "blocs/exam/exam_bloc.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "blocs/exam_resubmit/exam_resubmit_bloc.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"
#include "screens/exam_list/components/declaration_dialog.h"
#include "screens/exam_list/components/reopen_dialog.h"
#include "screens/login/login_screen.h"
#include "support/answer_records.h"
#include "support/exam_fixtures.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/tab_order.h"
#include "widgets/blur_dialog.h"
#include "widgets/confirm_close_dialog.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/database_syncing_dialog.h"
#include "widgets/dialog_inspection.h"
#include "widgets/input_field_widget.h"
#include "widgets/manual_submission_dialog.h"
#include "widgets/resubmitting_response_dialog.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/test_shell.h"
#include "widgets/time_extension_dialog.h"
#include "widgets/time_ran_out_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Each password is different, so a test that types one can tell which of them the dialog checks.
ExamModel examWithPasswords()
{
    ExamModel exam;
    exam.id = 7;
    exam.term = "Midterm";
    exam.examPassword = "open sesame";
    exam.reopenPassword = "again";
    exam.extensionPassword = "more time";
    return exam;
}

// The shared blank for the three text columns. It is a QString because a row value must have
// exactly the type of its column.
const auto Nothing = QString();

} // namespace

// Each data function fills a table of openers, and the matching test calls the opener on the page
// of that row. QTest fills a table before the first init(), so the openers capture this and read
// the fixture and the blocs only when called; copying the pointers while the table is built would
// store null. Every row gets a new server, window and set of blocs.
class TestDialogKeys final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void init()
    {
        // The server and its school data come first, so they are in place before the window and
        // the blocs that may use them.
        m_fixture = std::make_unique<SchoolServerFixture>(smallSchool());
        m_shell = std::make_unique<TestShell>();
        QVERIFY(m_shell->showActive());
        m_page = m_shell->pushPage(QStringLiteral("page"));
        // Counts requests to close the app for the length of one row; returnAndEscape() expects
        // none, whatever key was pressed.
        m_closeRequests = std::make_unique<QSignalSpy>(&WindowManager::instance(), &WindowManager::closeRequested);
        // Plain pointers, made anew for each row and ended with dispose() in cleanup().
        m_form = new ExamFormBloc;
        m_api = new ApiBloc;
        m_exams = new ExamBloc;
    }

    // The order matters: the window with its dialogs goes while the blocs they were opened on
    // still exist, then the server stops, then running work is waited for, and only then are the
    // blocs disposed of and the fixture dropped.
    void cleanup()
    {
        m_closeRequests.reset();
        m_shell.reset();
        // What the rows started ends against the stopped server, before the
        // database goes.
        m_fixture->server().stop();
        // Rows that stall the server leave a submission or a sync under way. Stopping the server
        // ends the request, and this waits up to 20 seconds for both blocs to leave their busy
        // states; a row that started nothing passes at once.
        QTRY_VERIFY_WITH_TIMEOUT(!std::holds_alternative<ExamSubmittingResponsesState>(m_form->state())
                                     && !std::holds_alternative<SyncingApiToLocalState>(m_api->state()),
                                 20000);
        m_form->dispose();
        m_api->dispose();
        m_exams->dispose();
        m_fixture.reset();
    }

    // A row reads from left to right as the test runs it. "login failure, Return" opens the
    // dialog, waits for no button, leaves the focus where it is, sends Return, and expects one
    // press of OK and a closed dialog.
    void returnAndEscape_data()
    {
        QTest::addColumn<DialogOpener>("open");
        // The button that shows once the dialog has something to offer; empty: at once.
        QTest::addColumn<QString>("settledOn");
        // The object name of the field the student is in; empty: where the dialog put the focus.
        QTest::addColumn<QString>("focusOn");
        QTest::addColumn<int>("key");
        // The accessible name of the button the key pressed; empty: none.
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("staysOpen");

        const DialogOpener loginFailed = [](QWidget *page) {
            return showLoginFailedDialog(page, QStringLiteral("Invalid credentials"));
        };
        QTest::newRow("login failure, Return")
            << loginFailed << Nothing << Nothing << int(Qt::Key_Return) << QStringLiteral("OK") << false;
        // Qt has separate codes for the main Return key and the keypad's Enter, so a dialog that
        // handles only one of them fails here.
        QTest::newRow("login failure, Enter on the keypad")
            << loginFailed << Nothing << Nothing << int(Qt::Key_Enter) << QStringLiteral("OK") << false;
        QTest::newRow("login failure, Escape")
            << loginFailed << Nothing << Nothing << int(Qt::Key_Escape) << QStringLiteral("OK") << false;

        // Reads m_exams when the row runs, not when the table is filled.
        const DialogOpener declaration = [this](QWidget *page) {
            return showDeclarationDialog(page, examWithPasswords(), m_exams);
        };
        const auto agree = QStringLiteral("Agree & Start Exam");
        // The test types "typed", which is not the exam password "open sesame", so the button is
        // pressed but the dialog stays open.
        QTest::newRow("declaration, Return in the exam password")
            << declaration << Nothing << QStringLiteral("examPasswordField") << int(Qt::Key_Return) << agree << true;
        // Return works from the second field as well and presses the same button.
        QTest::newRow("declaration, Return in the permit number")
            << declaration << Nothing << QStringLiteral("permitNumberField") << int(Qt::Key_Return) << agree << true;
        QTest::newRow("declaration, Escape in the exam password")
            << declaration << Nothing << QStringLiteral("examPasswordField") << int(Qt::Key_Escape)
            << QStringLiteral("Go Back") << false;

        const DialogOpener reopen = [this](QWidget *page) {
            return showReopenDialog(page, examWithPasswords(), m_exams);
        };
        // As in the declaration, the typed text is not the stored password, so the press leaves
        // the dialog open.
        QTest::newRow("reopen, Return in the password") << reopen << Nothing << QStringLiteral("reopenPasswordField")
                                                        << int(Qt::Key_Return) << QStringLiteral("Reopen Exam") << true;
        QTest::newRow("reopen, Escape in the password") << reopen << Nothing << QStringLiteral("reopenPasswordField")
                                                        << int(Qt::Key_Escape) << QStringLiteral("Go Back") << false;

        const DialogOpener extension = [](QWidget *page) {
            return showTimeExtensionDialog(page, examWithPasswords(), nullptr);
        };
        // "Extend" closes the dialog; "Close" would close the app without saving.
        QTest::newRow("time extension, Return in the password")
            << extension << Nothing << QStringLiteral("extensionPasswordField") << int(Qt::Key_Return)
            << QStringLiteral("Extend") << false;
        // Unlike in the declaration and reopen dialogs, Escape has no harmless button to press
        // here: there is no "Go Back", so it must do nothing.
        QTest::newRow("time extension, Escape in the password")
            << extension << Nothing << QStringLiteral("extensionPasswordField") << int(Qt::Key_Escape) << Nothing
            << true;

        // The callback fails the test if it ever runs. QFAIL returns only from the lambda, but the
        // failure is still recorded for the row.
        const DialogOpener submitConfirmation = [](QWidget *page) {
            return showSubmitDialog(page, [] { QFAIL("submitted"); });
        };
        QTest::newRow("submit confirmation, Escape")
            << submitConfirmation << Nothing << Nothing << int(Qt::Key_Escape) << QStringLiteral("Cancel") << false;
        // Return must not confirm: submitting takes a press of the button itself, while Escape may
        // cancel.
        QTest::newRow("submit confirmation, Return")
            << submitConfirmation << Nothing << Nothing << int(Qt::Key_Return) << Nothing << true;

        const DialogOpener exitConfirmation = [](QWidget *page) {
            return showCloseDialog(page, [] { QFAIL("exited"); });
        };
        QTest::newRow("exit confirmation, Escape")
            << exitConfirmation << Nothing << Nothing << int(Qt::Key_Escape) << QStringLiteral("Cancel") << false;
        QTest::newRow("exit confirmation, Return")
            << exitConfirmation << Nothing << Nothing << int(Qt::Key_Return) << Nothing << true;

        const DialogOpener warning = [](QWidget *page) { return showBlurDialog(page); };
        QTest::newRow("focus loss warning, Escape")
            << warning << Nothing << Nothing << int(Qt::Key_Escape) << QStringLiteral("Go back") << false;
        // Return is ignored although the dialog has a single button, so a student who is typing
        // when the warning appears does not dismiss it unread.
        QTest::newRow("focus loss warning, Return")
            << warning << Nothing << Nothing << int(Qt::Key_Return) << Nothing << true;

        // The dialogs that leave no way out but their own buttons.
        const QList<std::pair<const char *, DialogOpener>> noWayOut{
            {"time ran out",
             [](QWidget *page) {
                 return showTimeRanOutDialog(
                     page, [] { QFAIL("submitted"); }, examWithPasswords(), nullptr);
             }},
            {"invalid extension", [](QWidget *page) { return showInvalidExtension(page, [] { QFAIL("submitted"); }); }},
            {"excessive focus losses",
             [](QWidget *page) { return showDeactivateDialog(page, [] { QFAIL("submitted"); }); }},
            {"submitting, sending",
             [this](QWidget *page) {
                 // Stalled before the event is added, so no answer can end the submission and the
                 // dialog is still sending when the key arrives.
                 m_fixture->server().stall(std::string(SchoolServer::SubmissionPath));
                 m_form->add(SubmitResponseEvent{{answer(70, "Chlorophyll")}});
                 return submittingResponseDialog(page, m_form);
             }},
        };
        // Two rows for each dialog, with the name put in by printf rules: "time ran out" gives
        // "time ran out, Escape" and "time ran out, Return". Neither key may press a button or
        // close the dialog.
        for (const auto &[name, open] : noWayOut) {
            QTest::addRow("%s, Escape", name) << open << Nothing << Nothing << int(Qt::Key_Escape) << Nothing << true;
            QTest::addRow("%s, Return", name) << open << Nothing << Nothing << int(Qt::Key_Return) << Nothing << true;
        }

        // Its "Close" closes the app: a deliberate press only.
        const DialogOpener submittingFailed = [this](QWidget *page) {
            // The answer is set up before the submission starts, so the request meets the status
            // 500 and the dialog comes to offer "Close". The rows wait for that button before they
            // send the key.
            m_fixture->server().answerWith(std::string(SchoolServer::SubmissionPath), 500, "{}");
            m_form->add(SubmitResponseEvent{{answer(70, "Chlorophyll")}});
            return submittingResponseDialog(page, m_form);
        };
        QTest::newRow("submitting, failed, Escape")
            << submittingFailed << QStringLiteral("Close") << Nothing << int(Qt::Key_Escape) << Nothing << true;
        QTest::newRow("submitting, failed, Return")
            << submittingFailed << QStringLiteral("Close") << Nothing << int(Qt::Key_Return) << Nothing << true;

        // After a failure "Close" goes back to the exam list; after a success it closes the app.
        const DialogOpener resubmitFailed = [](QWidget *page) {
            auto *bloc = new ExamResubmitBloc;
            bloc->add(ExamResubmit{99, 1}); // no such exam stored
            return reSubmittingResponseDialog(page, bloc);
        };
        // Escape takes the way back here, but Return does not press even this button.
        QTest::newRow("resubmission, failed, Escape") << resubmitFailed << QStringLiteral("Close") << Nothing
                                                      << int(Qt::Key_Escape) << QStringLiteral("Close") << false;
        QTest::newRow("resubmission, failed, Return")
            << resubmitFailed << QStringLiteral("Close") << Nothing << int(Qt::Key_Return) << Nothing << true;
        const DialogOpener resubmitted = [](QWidget *page) {
            // Stored before the event is added, because the resubmission looks for a stored exam;
            // the rows above show what happens when there is none.
            ExamFixtures::storeExam(1);
            auto *bloc = new ExamResubmitBloc;
            bloc->add(ExamResubmit{7, 1});
            return reSubmittingResponseDialog(page, bloc);
        };
        // The button has the same label as after a failure but does something else, so Escape,
        // which pressed it there, must leave it alone here.
        QTest::newRow("resubmission, submitted, Escape")
            << resubmitted << QStringLiteral("Close") << Nothing << int(Qt::Key_Escape) << Nothing << true;
        QTest::newRow("resubmission, submitted, Return")
            << resubmitted << QStringLiteral("Close") << Nothing << int(Qt::Key_Return) << Nothing << true;

        // "Close" only closes the dialog, once the sync is over; while it runs there is none.
        const DialogOpener syncOver = [this](QWidget *page) { return databaseSyncingDialog(page, *m_api); };
        QTest::newRow("sync over, Return") << syncOver << QStringLiteral("Close") << Nothing << int(Qt::Key_Return)
                                           << QStringLiteral("Close") << false;
        QTest::newRow("sync over, Escape") << syncOver << QStringLiteral("Close") << Nothing << int(Qt::Key_Escape)
                                           << QStringLiteral("Close") << false;
        const DialogOpener syncing = [this](QWidget *page) {
            // One stalled endpoint is enough to keep the whole sync running. These rows wait for
            // no button, since "Close" does not appear while it runs.
            m_fixture->server().stall(SchoolServer::endpointOf("students"));
            m_api->add(SyncApiToLocalEvent{});
            return databaseSyncingDialog(page, *m_api);
        };
        QTest::newRow("syncing, Return") << syncing << Nothing << Nothing << int(Qt::Key_Return) << Nothing << true;
        QTest::newRow("syncing, Escape") << syncing << Nothing << Nothing << int(Qt::Key_Escape) << Nothing << true;
    }

    // Opens the dialog, brings it to the state the row names, then starts recording and sends one
    // key. What happens before the recording starts does not count towards the result.
    void returnAndEscape()
    {
        QFETCH(DialogOpener, open);
        QFETCH(QString, settledOn);
        QFETCH(QString, focusOn);
        QFETCH(int, key);
        QFETCH(QString, pressed);
        QFETCH(bool, staysOpen);

        // A guarded pointer, because the key may close the dialog and a closed dialog may be
        // deleted. It is used after the key only where the row says the dialog stays open.
        QPointer<ModalDialog> dialog = open(m_page);
        QVERIFY(dialog);
        QWidget *content = dialog->content();
        if (!settledOn.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(buttonNamed(content, settledOn), 20000);
        if (!focusOn.isEmpty()) {
            auto *field = content->findChild<QWidget *>(focusOn);
            QVERIFY(field);
            // The focus is given as if by a click. The text then goes to whichever widget holds
            // the focus, since the named field may be a wrapper that passes it on to its line
            // edit.
            field->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        }
        QWidget *focused = QApplication::focusWidget();
        // If the focus were on the page behind, the key would never reach the dialog and the rows
        // that expect nothing to happen would pass without testing it.
        QVERIFY(focused == dialog || dialog->isAncestorOf(focused));

        QStringList presses;
        // Every button is watched, hidden ones included, so a press of the wrong one shows up by
        // name. With content as the context object, the connections end when it is destroyed.
        for (QAbstractButton *button : content->findChildren<QAbstractButton *>()) {
            connect(button, &QAbstractButton::clicked, content,
                    [&presses, button] { presses << button->accessibleName(); });
        }
        // Created after the waiting and typing, so it counts only a closing that the key brought
        // about.
        QSignalSpy closed(dialog.data(), &ModalDialog::closed);

        // Sent to the focused widget, as a real key would be; Qt passes a key the widget ignores
        // on to its parents, up to the dialog.
        QTest::keyClick(focused, Qt::Key(key));

        // Compares the whole list, so pressing the right button twice fails as well as pressing
        // another one.
        QCOMPARE(presses, pressed.isEmpty() ? QStringList() : QStringList{pressed});
        QCOMPARE(closed.isEmpty(), staysOpen);
        if (staysOpen)
            QVERIFY(dialog->isVisible());
        // No key ever closes the app.
        QCOMPARE(m_closeRequests->count(), 0);
    }

    // Holding Return down makes the system send repeated key presses; only the first may press the
    // button, or one long press would send the password several times.
    void aHeldKeyPressesOnce()
    {
        ModalDialog *dialog = showDeclarationDialog(m_page, examWithPasswords(), m_exams);
        auto *content = qobject_cast<DeclarationDialog *>(dialog->content());
        QLineEdit *password = content->passwordField()->lineEdit();
        password->setFocus();
        QSignalSpy agreed(content->agreeButton(), &QAbstractButton::clicked);
        // keyPress() and not keyClick(), so the key stays down until the release below. The repeat
        // is built by hand, with the last constructor argument marking it as an auto-repeat.
        QTest::keyPress(password, Qt::Key_Return);
        // The key repeats while held down.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(password, &repeat);
        QTest::keyRelease(password, Qt::Key_Return);
        // The spy has seen the press, the repeat and the release by now: one click in all.
        QCOMPARE(agreed.count(), 1);
    }

    // The wrong passwords differ from the right ones by a single character, so any tidying of the
    // input on its way to the check would turn a refusal into a grant.
    void returnSendsThePasswordAsTyped_data()
    {
        QTest::addColumn<DialogOpener>("open");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("granted");
        const DialogOpener declaration = [this](QWidget *page) {
            return showDeclarationDialog(page, examWithPasswords(), m_exams);
        };
        const DialogOpener reopen = [this](QWidget *page) {
            return showReopenDialog(page, examWithPasswords(), m_exams);
        };
        QTest::newRow("the exam password") << declaration << QStringLiteral("open sesame") << true;
        // The trailing space must survive: if the text were trimmed, it would match "open sesame"
        // and be granted.
        QTest::newRow("a wrong exam password") << declaration << QStringLiteral("open sesame ") << false;
        QTest::newRow("the reopen password") << reopen << QStringLiteral("again") << true;
        // Differs only in the capital letter, so a comparison that ignores case would grant it.
        QTest::newRow("a wrong reopen password") << reopen << QStringLiteral("Again") << false;
    }

    // Return runs what the button runs: the password goes to the exam container.
    void returnSendsThePasswordAsTyped()
    {
        QFETCH(DialogOpener, open);
        QFETCH(QString, typed);
        QFETCH(bool, granted);
        ModalDialog *dialog = open(m_page);
        // Takes the first input field found. The declaration has a permit number field too, so the
        // next check makes sure that this one hides its text, as a password field does.
        auto *field = dialog->content()->findChild<InputFieldWidget *>();
        QVERIFY(field && field->isTextHidden());
        QTest::keyClicks(field->lineEdit(), typed);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        // The answer arrives through the bloc's state, so the test waits for exactly the state the
        // row expects; the opposite answer runs into the timeout and fails.
        if (granted)
            QTRY_VERIFY(std::holds_alternative<ExamAccessGrantedState>(m_exams->state()));
        else
            QTRY_VERIFY(std::holds_alternative<ExamAccessDeniedState>(m_exams->state()));
        // Neither answer closes the dialog by itself.
        QVERIFY(dialog->isVisible());
    }

    // The stops are the names of the controls in the order they should be read. In the declaration
    // the two fields come first, then "Go Back" and, to its right, "Agree & Start Exam".
    void tabFollowsReadingOrder_data()
    {
        QTest::addColumn<DialogOpener>("open");
        QTest::addColumn<QString>("settledOn");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("login failure")
            << DialogOpener([](QWidget *page) { return showLoginFailedDialog(page, QStringLiteral("Invalid")); })
            << Nothing << QStringList{QStringLiteral("OK")};
        QTest::newRow("declaration")
            << DialogOpener([this](QWidget *page) { return showDeclarationDialog(page, examWithPasswords(), m_exams); })
            << Nothing
            << QStringList{QStringLiteral("Exam password"), QStringLiteral("(OR) Permit Number"),
                           QStringLiteral("Go Back"), QStringLiteral("Agree & Start Exam")};
        QTest::newRow("reopen")
            << DialogOpener([this](QWidget *page) { return showReopenDialog(page, examWithPasswords(), m_exams); })
            << Nothing
            << QStringList{QStringLiteral("Reopen Password"), QStringLiteral("Go Back"), QStringLiteral("Reopen Exam")};
        QTest::newRow("time extension")
            << DialogOpener([](QWidget *page) { return showTimeExtensionDialog(page, examWithPasswords(), nullptr); })
            << Nothing
            << QStringList{QStringLiteral("Exam Extension password"), QStringLiteral("Close"),
                           QStringLiteral("Extend")};
        // Both buttons can be reached with Tab although neither Return nor Escape presses one in
        // this dialog, so the keyboard alone is still enough to answer it.
        QTest::newRow("time ran out") << DialogOpener([](QWidget *page) {
            return showTimeRanOutDialog(
                page, [] {}, examWithPasswords(), nullptr);
        }) << Nothing << QStringList{QStringLiteral("Extend"), QStringLiteral("Submit")};
        QTest::newRow("invalid extension")
            << DialogOpener([](QWidget *page) { return showInvalidExtension(page, [] {}); }) << Nothing
            << QStringList{QStringLiteral("Close and Submit")};
        QTest::newRow("submit confirmation")
            << DialogOpener([](QWidget *page) { return showSubmitDialog(page, [] {}); }) << Nothing
            << QStringList{QStringLiteral("Cancel"), QStringLiteral("Submit")};
        QTest::newRow("exit confirmation") << DialogOpener([](QWidget *page) { return showCloseDialog(page); })
                                           << Nothing << QStringList{QStringLiteral("Cancel"), QStringLiteral("Exit")};
        QTest::newRow("focus loss warning") << DialogOpener([](QWidget *page) { return showBlurDialog(page); })
                                            << Nothing << QStringList{QStringLiteral("Go back")};
        QTest::newRow("excessive focus losses")
            << DialogOpener([](QWidget *page) { return showDeactivateDialog(page, [] {}); }) << Nothing
            << QStringList{QStringLiteral("Close and Submit")};
        // Waits for "Close", because the dialog has no button to stop at until the sync is over.
        QTest::newRow("sync over")
            << DialogOpener([this](QWidget *page) { return databaseSyncingDialog(page, *m_api); })
            << QStringLiteral("Close") << QStringList{QStringLiteral("Close")};
    }

    // Checks two things in turn: that the controls are the ones listed, in reading order, and that
    // pressing Tab really goes through them that way. The first alone would not notice a wrong
    // focus chain.
    void tabFollowsReadingOrder()
    {
        QFETCH(DialogOpener, open);
        QFETCH(QString, settledOn);
        QFETCH(QStringList, stops);
        ModalDialog *dialog = open(m_page);
        QVERIFY(dialog);
        // Both checks need the controls to be there, so a dialog that gains its button later is
        // given up to 20 seconds to show it.
        if (!settledOn.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(buttonNamed(dialog->content(), settledOn), 20000);

        // The stops are the dialog's controls, read top to bottom, left to right.
        QCOMPARE(TabOrder::stopNames(dialog->content()), stops.join(QStringLiteral(", ")));
        // Tab visits them in that order and comes round to the first.
        QCOMPARE(TabOrder::tabRound(dialog->content()), TabOrder::expectedRound(dialog->content()));
    }

private:
    // Declared before the other members, so it would also be destroyed after them, in keeping with
    // cleanup(), which drops it last.
    std::unique_ptr<SchoolServerFixture> m_fixture;
    std::unique_ptr<TestShell> m_shell;
    std::unique_ptr<QSignalSpy> m_closeRequests;
    // Becomes null by itself when the page is destroyed with the shell.
    QPointer<QWidget> m_page;
    // Valid only from init() to cleanup(). The three blocs are replaced for each row, so nothing
    // that outlives a row may keep a copy of these pointers.
    ExamFormBloc *m_form = nullptr;
    ApiBloc *m_api = nullptr;
    ExamBloc *m_exams = nullptr;
};

QTEST_MAIN(TestDialogKeys)
#include "test_dialog_keys.moc"
