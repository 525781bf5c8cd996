/*
 * Drives the exam's modal dialogs through real clicks and key presses and checks what each shows,
 * what it leaves open and when it asks for the window to close. init() gives each run a fresh
 * shell with one page, and the dialogs are opened on that page. Many tests are data-driven: a row
 * holds a DialogOpener, a function that takes the page and returns the opened dialog. Countdown
 * ticks are triggered by the tests themselves, and outcomes are read from the list of open
 * dialogs, from closed() and from the window manager's closeRequested().
 */
#include "blocs/exam_form/exam_form_bloc.h"
#include "blocs/exam_timer/exam_timer_bloc.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"
#include "support/test_database.h"
#include "support/tickers.h"
#include "widgets/alert_dialog_widget.h"
#include "widgets/blur_dialog.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/countdown_widget.h"
#include "widgets/dialog_inspection.h"
#include "widgets/input_field_widget.h"
#include "widgets/manual_submission_dialog.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/test_shell.h"
#include "widgets/time_extension_dialog.h"
#include "widgets/time_ran_out_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds the exam the dialogs work on. The password is optional, so an exam without one differs
// from an exam whose password is the empty string. The id, term and times match the row that
// theExtensionDialogSendsThePasswordAsTyped() inserts.
ExamModel examWithExtension(std::optional<std::string> password)
{
    ExamModel exam;
    exam.id = 7;
    exam.term = "Midterm";
    exam.startDateTime = "2026-12-15T08:00:00";
    exam.endDateTime = "2026-12-15T09:00:00";
    exam.timeLimitExtension = 10;
    exam.extensionPassword = std::move(password);
    return exam;
}

// The common end of two messages. It starts at the opening quote of the button's name, so each row
// puts its own reason and "Please use the " in front.
const QString ManualSubmissionTail = QStringLiteral(
    "\"Close and Submit\" button to submit your answers. The application will close after submission. Reopen the "
    "application for any further actions.");

} // namespace

// Fixture for all dialog tests. Qt Test calls a _data function once, before init() has run for its
// rows, so a row must not read m_page or m_form while it is being built; it receives the page as
// an argument or reads the member when it is called.
class TestExamDialogs final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    // Runs before each test function and again before each data row, so no dialog, page or close
    // request carries over from one row to the next.
    void init()
    {
        m_shell = std::make_unique<TestShell>();
        QVERIFY(m_shell->showActive());
        // A page with something on it, so the barrier has something to dim.
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("examPage"));
        auto *column = new QVBoxLayout(page);
        auto *question = new QLabel(QStringLiteral("Question #1 (5 Points) :"), page);
        QFont font = question->font();
        font.setPixelSize(18);
        font.setBold(true);
        question->setFont(font);
        column->addWidget(question);
        auto *answer = new QPlainTextEdit(page);
        answer->setPlaceholderText(QStringLiteral("Type your answer here"));
        column->addWidget(answer);
        m_shell->navigator->push(page);
        // The page now lives in the navigator, so the test keeps only a guarded pointer that
        // clears itself when the page is deleted.
        m_page = page;
        // The window manager is shared by all runs, while the spy is new for each one. Created
        // last, it starts at 0 and counts nothing from the set-up.
        m_closeRequests = std::make_unique<QSignalSpy>(&WindowManager::instance(), &WindowManager::closeRequested);
    }

    void cleanup()
    {
        // The spy goes before the shell, so nothing that happens while the window is torn down is
        // counted.
        m_closeRequests.reset();
        m_shell.reset();
    }

    void eachDialogShowsItsTextsAndButtons_data()
    {
        QTest::addColumn<DialogOpener>("open");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("buttons");

        // The last argument is the exam's timer. A null one is enough in these rows, as the
        // dialogs are only looked at and no button is pressed.
        QTest::newRow("time ran out")
            << DialogOpener([](QWidget *page) {
                   return showTimeRanOutDialog(
                       page, [] {}, examWithExtension("x"), nullptr);
               })
            << QStringLiteral("Time Ran Out")
            << QStringList{QStringLiteral("Time Ran Out"),
                           QStringLiteral("Please submit your answers or you can extend your time")}
            << QStringList{QStringLiteral("Extend"), QStringLiteral("Submit")};
        QTest::newRow("time extension")
            << DialogOpener(
                   [](QWidget *page) { return showTimeExtensionDialog(page, examWithExtension("x"), nullptr); })
            << QStringLiteral("Exam Time Extension")
            << QStringList{QStringLiteral("Exam Time Extension"),
                           QStringLiteral(
                               "Declaration: (Statement placed before the entry of details for OR/Permit No.)"),
                           QStringLiteral(
                               "I hereby attest to the truthfulness of the details I am stating herein. Any "
                               "false statement or misrepresentation shall be dealt with accordingly and may "
                               "be a ground for a disciplinary action"),
                           QStringLiteral("Exam Extension password")}
            << QStringList{QStringLiteral("Close"), QStringLiteral("Extend")};
        QTest::newRow("invalid extension")
            << DialogOpener([](QWidget *page) { return showInvalidExtension(page, [] {}); })
            << QStringLiteral("Invalid Extension")
            << QStringList{QStringLiteral("Invalid Extension"), QStringLiteral("Manual Submission Required"),
                           QStringLiteral("Invalid Extension. Please use the ") + ManualSubmissionTail}
            << QStringList{QStringLiteral("Close and Submit")};
        QTest::newRow("submit confirmation")
            << DialogOpener([](QWidget *page) { return showSubmitDialog(page, [] {}); })
            << QStringLiteral("Are you going to submit your response?")
            << QStringList{QStringLiteral("Are you going to submit your response?"),
                           QStringLiteral("Make sure to have stable internet connection in submitting your response.")}
            << QStringList{QStringLiteral("Cancel"), QStringLiteral("Submit")};
        // The closing sentence is expected in three pieces, because the number in the middle is a
        // countdown widget of its own with a changing text. A freshly opened warning shows 10.
        QTest::newRow("focus loss warning")
            << DialogOpener([](QWidget *page) { return showBlurDialog(page); }) << QStringLiteral("Change Tab Warning!")
            << QStringList{QStringLiteral("Change Tab Warning!"),
                           QStringLiteral("It has been detected that you switched to a different window."),
                           QStringLiteral("Click on \"Go back\" or the form will close after "), QStringLiteral("10"),
                           QStringLiteral(" seconds.")}
            << QStringList{QStringLiteral("Go back")};
        QTest::newRow("excessive focus losses")
            << DialogOpener([](QWidget *page) { return showDeactivateDialog(page, [] {}); })
            << QStringLiteral("Excessive Tab Changes Detected")
            << QStringList{QStringLiteral("Excessive Tab Changes Detected"),
                           QStringLiteral("Manual Submission Required"),
                           QStringLiteral("Excessive tab changes detected. Please use the ") + ManualSubmissionTail}
            << QStringList{QStringLiteral("Close and Submit")};
    }

    void eachDialogShowsItsTextsAndButtons()
    {
        QFETCH(DialogOpener, open);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, buttons);

        ModalDialog *dialog = open(m_page);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->accessibleName(), title);
        // Both lists are compared whole and in order, so an extra, missing or moved text or button
        // fails the row too.
        QCOMPARE(visibleTexts(dialog->content()), texts);
        QCOMPARE(buttonTexts(dialog->content()), buttons);
        // Each opener returns at once, with its dialog on top of the page.
        QCOMPARE(ModalDialog::openDialogs(m_shell->window.get()), QList<ModalDialog *>{dialog});
    }

    void warningsCarryARedBoldTitleAfterAWarningIcon_data()
    {
        QTest::addColumn<DialogOpener>("open");
        QTest::newRow("time ran out") << DialogOpener([](QWidget *page) {
            return showTimeRanOutDialog(
                page, [] {}, examWithExtension("x"), nullptr);
        });
        QTest::newRow("invalid extension")
            << DialogOpener([](QWidget *page) { return showInvalidExtension(page, [] {}); });
        QTest::newRow("focus loss warning") << DialogOpener([](QWidget *page) { return showBlurDialog(page); });
        QTest::newRow("excessive focus losses")
            << DialogOpener([](QWidget *page) { return showDeactivateDialog(page, [] {}); });
    }

    void warningsCarryARedBoldTitleAfterAWarningIcon()
    {
        QFETCH(DialogOpener, open);
        ModalDialog *dialog = open(m_page);
        auto *title = dialog->findChild<QLabel *>(QStringLiteral("alertDialogTitle"));
        auto *icon = dialog->findChild<QLabel *>(QStringLiteral("alertDialogTitleIcon"));
        // Checked before use: findChild() returns null when no child has that name, and the lines
        // below dereference both.
        QVERIFY(title && icon);
        QCOMPARE(title->font().pixelSize(), 20);
        QVERIFY(title->font().bold());
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0xf4, 0x43, 0x36));
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->size(), QSize(28, 28));
        // The icon is drawn in the same red.
        const QImage glyph = icon->pixmap().toImage();
        // Looks for one fully opaque pixel whose red part is that of the title. Smoothed edges are
        // partly transparent, so they do not count. Both loops test the flag and stop at the first
        // hit.
        bool red = false;
        for (int y = 0; y < glyph.height() && !red; ++y) {
            for (int x = 0; x < glyph.width() && !red; ++x)
                red = glyph.pixelColor(x, y).alpha() == 255 && glyph.pixelColor(x, y).red() == 0xf4;
        }
        QVERIFY(red);
        // Positions are mapped into the dialog first, because pos() is relative to the direct
        // parent and the two labels need not share one.
        QVERIFY(icon->mapTo(dialog, QPoint()).x() < title->mapTo(dialog, QPoint()).x());
    }

    void theExtensionDialogIsAWideFrameWithAHiddenPasswordField()
    {
        ModalDialog *dialog = showTimeExtensionDialog(m_page, examWithExtension("x"), nullptr);
        auto *content = qobject_cast<TimeExtensionDialog *>(dialog->content());
        QVERIFY(content);
        // The dialog takes 40 percent of the window's width, rounded to whole pixels, and must
        // follow a later resize: 1000 * 0.4 = 400. The second check retries because the new size
        // may reach the content only through the event loop.
        QCOMPARE(content->width(), qRound(m_shell->window->width() * 0.4));
        m_shell->window->resize(1000, 700);
        QTRY_COMPARE(content->width(), 400);

        InputFieldWidget *field = content->passwordField();
        QCOMPARE(field->label(), QStringLiteral("Exam Extension password"));
        QCOMPARE(field->hint(), QStringLiteral("Please Input the Exam Extension Password"));
        QVERIFY(field->isTextHidden());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("secret"));
        // The line edit holds "secret" but displays mask characters, so the letter s must not be
        // found in what is drawn.
        QCOMPARE(field->lineEdit()->displayText().contains(u's'), false);
        // "Extend" is the raised button, "Close" a text button.
        QVERIFY(!content->extendButton()->isFlat());
        QVERIFY(content->closeButton()->isFlat());
        QCOMPARE(content->findChild<QLabel *>(QStringLiteral("logo"))->size(), QSize(80, 80));
    }

    // Each row names the button to press and the dialogs that must be open afterwards. The
    // time-out dialog is in neither list, as it closes on both paths.
    void theTimeOutClosesItselfBeforeWhatComesNext_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("openAfter");
        QTest::newRow("Extend") << QStringLiteral("Extend") << QStringList{QStringLiteral("TimeExtensionDialog")};
        QTest::newRow("Submit") << QStringLiteral("Submit") << QStringList{QStringLiteral("SubmittingResponseDialog")};
    }

    void theTimeOutClosesItselfBeforeWhatComesNext()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, openAfter);
        ExamFormBloc form;
        // Three outcomes stay apart here: no value means the callback never ran, an empty list
        // means it ran with no dialog open, and a filled list names the dialogs that were still
        // there.
        std::optional<QStringList> seenBySubmit;
        QPointer<ModalDialog> timeOut = showTimeRanOutDialog(
            m_page,
            [&] {
                seenBySubmit = openDialogKinds(m_shell->window.get());
                submittingResponseDialog(m_page, &form);
            },
            examWithExtension("x"), nullptr);
        // The spy has to be attached before the click, since closed() is emitted while the click
        // is being handled.
        QSignalSpy timeOutClosed(timeOut.data(), &ModalDialog::closed);

        QTest::mouseClick(buttonNamed(timeOut->content(), button), Qt::LeftButton);

        QCOMPARE(timeOutClosed.count(), 1);
        // The submission runs with the time-out already gone; "Extend" runs none.
        if (button == QStringLiteral("Submit"))
            QCOMPARE(seenBySubmit, std::optional<QStringList>(QStringList()));
        else
            QVERIFY(!seenBySubmit.has_value());
        QCOMPARE(openDialogKinds(m_shell->window.get()), openAfter);
        // closed() comes at once, but the object itself may be deleted only later by the event
        // loop, so its end is waited for.
        QTRY_VERIFY(timeOut.isNull());
        QCOMPARE(m_closeRequests->count(), 0);
    }

    // Unlike the time-out dialog, these three stay open under the submitting dialog. The callbacks
    // capture this and read m_form only when the button is pressed, because no form exists yet
    // while the rows are built.
    void submittingLeavesTheAskingDialogBeneath_data()
    {
        QTest::addColumn<DialogOpener>("open");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("kind");
        // open gets the page; the callback it passes opens the submitting dialog.
        QTest::newRow("invalid extension") << DialogOpener([this](QWidget *page) {
            return showInvalidExtension(page, [this, page] { submittingResponseDialog(page, m_form); });
        }) << QStringLiteral("Close and Submit")
                                           << QStringLiteral("InvalidExtensionDialog");
        QTest::newRow("excessive focus losses") << DialogOpener([this](QWidget *page) {
            return showDeactivateDialog(page, [this, page] { submittingResponseDialog(page, m_form); });
        }) << QStringLiteral("Close and Submit") << QStringLiteral("DeactivateDialog");
        QTest::newRow("submit confirmation") << DialogOpener([this](QWidget *page) {
            return showSubmitDialog(page, [this, page] { submittingResponseDialog(page, m_form); });
        }) << QStringLiteral("Submit") << QStringLiteral("ConfirmSubmitDialog");
    }

    void submittingLeavesTheAskingDialogBeneath()
    {
        QFETCH(DialogOpener, open);
        QFETCH(QString, button);
        QFETCH(QString, kind);
        ExamFormBloc form;
        // Must be set before the click below, as the row's callback passes this pointer on to
        // submittingResponseDialog().
        m_form = &form;
        ModalDialog *asking = open(m_page);

        QTest::mouseClick(buttonNamed(asking->content(), button), Qt::LeftButton);

        // The list runs from the bottom dialog to the top one, so the asking dialog comes first
        // and the submitting one lies over it.
        QCOMPARE(openDialogKinds(m_shell->window.get()),
                 QStringList({kind, QStringLiteral("SubmittingResponseDialog")}));
        QVERIFY(asking->isVisible());
        // The form is local to this function, so the member must not keep pointing at it after the
        // return.
        m_form = nullptr;
    }

    void cancellingTheSubmitConfirmationChangesNothing()
    {
        int confirmed = 0;
        // The callback only counts its calls. The count must still be 0 after Cancel, when the
        // dialog has closed and been deleted.
        QPointer<ModalDialog> dialog = showSubmitDialog(m_page, [&] { ++confirmed; });
        QSignalSpy dismissed(dialog.data(), &ModalDialog::closed);

        QTest::mouseClick(buttonNamed(dialog->content(), QStringLiteral("Cancel")), Qt::LeftButton);

        QCOMPARE(dismissed.count(), 1);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(confirmed, 0);
        QCOMPARE(m_closeRequests->count(), 0);
        QVERIFY(ModalDialog::openDialogs(m_shell->window.get()).isEmpty());
        QCOMPARE(m_shell->navigator->current(), m_page.data());
    }

    // Here the submit callbacks call QFAIL. Inside a lambda it returns from the lambda alone, but
    // the failure is still recorded, so a click that wrongly submits fails the row even though the
    // test function runs on.
    void aClickOutsideClosesNoDialog_data()
    {
        QTest::addColumn<DialogOpener>("open");
        QTest::newRow("time ran out") << DialogOpener([](QWidget *page) {
            return showTimeRanOutDialog(
                page, [] { QFAIL("submitted"); }, examWithExtension("x"), nullptr);
        });
        QTest::newRow("time extension") << DialogOpener(
            [](QWidget *page) { return showTimeExtensionDialog(page, examWithExtension("x"), nullptr); });
        QTest::newRow("invalid extension")
            << DialogOpener([](QWidget *page) { return showInvalidExtension(page, [] { QFAIL("submitted"); }); });
        QTest::newRow("submit confirmation")
            << DialogOpener([](QWidget *page) { return showSubmitDialog(page, [] { QFAIL("submitted"); }); });
        QTest::newRow("focus loss warning") << DialogOpener([](QWidget *page) { return showBlurDialog(page); });
        QTest::newRow("excessive focus losses")
            << DialogOpener([](QWidget *page) { return showDeactivateDialog(page, [] { QFAIL("submitted"); }); });
        // This dialog has no buttons or texts to check elsewhere, but its barrier must hold as
        // well. It reads m_form when opened, so the test sets the member before it calls open().
        QTest::newRow("submitting, showing nothing")
            << DialogOpener([this](QWidget *page) { return submittingResponseDialog(page, m_form); });
    }

    void aClickOutsideClosesNoDialog()
    {
        QFETCH(DialogOpener, open);
        ExamFormBloc form;
        m_form = &form;
        QPointer<ModalDialog> dialog = open(m_page);
        QSignalSpy dismissed(dialog.data(), &ModalDialog::closed);

        // Two clicks near opposite corners, each 5 pixels in from the window's edges, land on the
        // barrier and not on the dialog's content.
        m_shell->clickWindowAt(QPoint(5, 5));
        m_shell->clickWindowAt(QPoint(m_shell->window->width() - 5, m_shell->window->height() - 5));

        // The guarded pointer is tested first: if a click had closed and deleted the dialog,
        // isVisible() would be called through a null pointer.
        QVERIFY(!dialog.isNull());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dismissed.count(), 0);
        QCOMPARE(m_closeRequests->count(), 0);
        m_form = nullptr;
    }

    // Pairs the password set for the exam with what the student types. Nothing is trimmed and case
    // counts, so "Pass" and "Pass " differ. An empty password that has been set is matched by an
    // empty field.
    void theExtensionDialogSendsThePasswordAsTyped_data()
    {
        QTest::addColumn<std::optional<std::string>>("teachersPassword");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("granted");
        QTest::newRow("same text, spaces and case kept")
            << std::optional<std::string>(" Pass Word ") << QStringLiteral(" Pass Word ") << true;
        QTest::newRow("other case") << std::optional<std::string>("Pass Word") << QStringLiteral("pass word") << false;
        QTest::newRow("trailing space typed") << std::optional<std::string>("Pass") << QStringLiteral("Pass ") << false;
        QTest::newRow("nothing typed, empty password set") << std::optional<std::string>("") << QString() << true;
        QTest::newRow("nothing typed, password set") << std::optional<std::string>("Pass") << QString() << false;
        // The exam keeps its password as a std::string while the field yields a QString, so the
        // conversion between them must preserve letters outside ASCII.
        QTest::newRow("beyond ASCII") << std::optional<std::string>("Señal") << QStringLiteral("Señal") << true;
    }

    void theExtensionDialogSendsThePasswordAsTyped()
    {
        QFETCH(std::optional<std::string>, teachersPassword);
        QFETCH(QString, typed);
        QFETCH(bool, granted);
        TestDatabase database;
        // The id 7 is the one examWithExtension() gives its exam, so the dialog's exam has a
        // matching row in the database.
        database.execute("INSERT INTO exams (id, term, start_date_time, end_date_time) "
                         "VALUES (7, 'Midterm', '2026-12-15T08:00:00', '2026-12-15T09:00:00')");
        // Created without a parent and ended by dispose() at the bottom of the test, which leads
        // to its deletion.
        auto *timer = new ExamTimerBloc(1);
        QStringList states;
        // Only the two outcomes are recorded and other states are passed over. The final
        // comparison therefore demands exactly one outcome, and a second one would fail it.
        connect(timer, &BlocNotifier::stateChanged, this, [&] {
            if (std::holds_alternative<ExtensionSuccessState>(timer->state()))
                states << QStringLiteral("granted");
            else if (std::holds_alternative<ExamTimerExtendErrorState>(timer->state()))
                states << QStringLiteral("refused");
        });
        QPointer<ModalDialog> dialog = showTimeExtensionDialog(m_page, examWithExtension(teachersPassword), timer);
        auto *content = qobject_cast<TimeExtensionDialog *>(dialog->content());
        // Typed key by key, as a student does, letters beyond ASCII included.
        for (const QChar character : typed)
            QTest::sendKeyEvent(QTest::Click, content->passwordField()->lineEdit(), Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        // Makes sure each key arrived before the password is sent. Otherwise a lost character
        // could pass for a correct refusal in the rows that expect one.
        QCOMPARE(content->passwordField()->text(), typed);

        QTest::mouseClick(content->extendButton(), Qt::LeftButton);

        // The dialog closes whether the password is right or wrong. The result is told through the
        // timer's state, not by the dialog staying open.
        QTRY_VERIFY(dialog.isNull());
        QTRY_COMPARE(states, QStringList{granted ? QStringLiteral("granted") : QStringLiteral("refused")});
        QCOMPARE(m_closeRequests->count(), 0);
        // The lambda writes to the local list by reference, while its context object, the fixture,
        // lives on. The connection must be cut before dispose() and before the function returns,
        // or a late state change would write to a list that is gone.
        disconnect(timer, nullptr, this, nullptr);
        timer->dispose();
    }

    // Walks the whole path: the time-out dialog, its Extend button, a wrong password, the refusal
    // from the timer, and the dialog that the refusal opens. At the end just that last dialog may
    // be left.
    void aRefusalLeavesOnlyTheInvalidExtensionDialog()
    {
        TestDatabase database;
        auto *timer = new ExamTimerBloc(1);
        // As the exam screen reacts to a refusal.
        connect(timer, &BlocNotifier::stateChanged, this, [&] {
            if (std::holds_alternative<ExamTimerExtendErrorState>(timer->state()))
                showInvalidExtension(m_page, [] {});
        });
        ModalDialog *dialog = showTimeRanOutDialog(
            m_page, [] {}, examWithExtension("Pass"), timer);
        QTest::mouseClick(buttonNamed(dialog->content(), QStringLiteral("Extend")), Qt::LeftButton);
        // The time-out dialog has closed itself by now, so the variable is pointed at the
        // extension dialog, the last and thus topmost entry.
        dialog = ModalDialog::openDialogs(m_shell->window.get()).constLast();
        auto *extension = qobject_cast<TimeExtensionDialog *>(dialog->content());
        QTest::keyClicks(extension->passwordField()->lineEdit(), QStringLiteral("wrong"));

        QTest::mouseClick(extension->extendButton(), Qt::LeftButton);

        QTRY_COMPARE(openDialogKinds(m_shell->window.get()), QStringList{QStringLiteral("InvalidExtensionDialog")});
        // Compares object names instead of pointers, so a failure prints which widget had the
        // focus. With no focus widget the name is empty.
        const auto focused = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };
        // Focus can move only after the dialogs beneath have gone, so the check retries until it
        // reaches the button.
        QTRY_COMPARE(focused(), QStringLiteral("closeAndSubmitButton"));
        QCOMPARE(m_closeRequests->count(), 0);
        disconnect(timer, nullptr, this, nullptr);
        timer->dispose();
    }

    // The timer may end and be deleted while the password dialog is still open. Pressing Extend
    // must then still close the dialog, with no timer left to ask.
    void theExtensionDialogOutlivesItsCountdown()
    {
        auto *timer = new ExamTimerBloc(1);
        QPointer<ExamTimerBloc> timerLeft = timer;
        QPointer<ModalDialog> dialog = showTimeExtensionDialog(m_page, examWithExtension("x"), timer);
        timer->dispose();
        // dispose() need not delete the timer at once. Waiting here makes sure that the click
        // below really happens after the object is gone.
        QTRY_VERIFY(timerLeft.isNull());

        QTest::mouseClick(qobject_cast<TimeExtensionDialog *>(dialog->content())->extendButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
    }

    // Each row pairs a way to open a dialog with a way to finish it, one by a button and one by a
    // countdown that runs out. Both must end in the same close request.
    void closersGoThroughTheWindowManager_data()
    {
        QTest::addColumn<DialogOpener>("open");
        QTest::addColumn<std::function<void(ModalDialog *)>>("finish");
        QTest::newRow("extension dialog Close") << DialogOpener([](QWidget *page) {
            return showTimeExtensionDialog(page, examWithExtension("x"), nullptr);
        }) << std::function<void(ModalDialog *)>([](ModalDialog *dialog) {
            QTest::mouseClick(qobject_cast<TimeExtensionDialog *>(dialog->content())->closeButton(), Qt::LeftButton);
        });
        QTest::newRow("warning countdown at its end")
            << DialogOpener([](QWidget *page) { return showBlurDialog(page); })
            << std::function<void(ModalDialog *)>([](ModalDialog *dialog) {
                   // The count starts at 10. Ten ticks bring it to 0, and the eleventh asks for
                   // the close, hence the loop up to 11.
                   CountdownWidget *countdown = qobject_cast<BlurDialog *>(dialog->content())->countdown();
                   for (int tick = 1; tick <= 11; ++tick)
                       tickNow(countdown);
               });
    }

    void closersGoThroughTheWindowManager()
    {
        QFETCH(DialogOpener, open);
        QFETCH(std::function<void(ModalDialog *)>, finish);
        // The exam screen saves on closeRequested(): it must come while the
        // window is still there.
        QStringList heard;
        // The slot runs inside the emit, so it sees the window as it is at that very moment. A spy
        // could count the signal but not tell whether the window was still open.
        connect(&WindowManager::instance(), &WindowManager::closeRequested, this, [&] {
            heard << (m_shell->window->isVisible() ? QStringLiteral("close request, window open")
                                                   : QStringLiteral("close request, window gone"));
        });
        ModalDialog *dialog = open(m_page);

        finish(dialog);

        // One entry, no more: the request came once and before the window was hidden. The next
        // line then checks that the window did close.
        QCOMPARE(heard, QStringList{QStringLiteral("close request, window open")});
        QVERIFY(!m_shell->window->isVisible());
        // The slot refers to the local list, and the window manager outlives this function, so the
        // connection must not stay. The fixture's spy is a separate receiver and is not affected.
        disconnect(&WindowManager::instance(), nullptr, this, nullptr);
    }

    void theWarningClosesTheWindowOnTheEleventhTickExactly()
    {
        auto *content = qobject_cast<BlurDialog *>(showBlurDialog(m_page)->content());
        CountdownWidget *countdown = content->countdown();
        QVERIFY(countdown->isTicking());
        // Starts with the text shown before the first tick, so ten ticks give eleven entries, from
        // 10 down to 0.
        QStringList shown{countdown->text()};
        for (int tick = 1; tick <= 10; ++tick) {
            tickNow(countdown);
            shown << countdown->text();
        }
        QCOMPARE(shown, QString("10 9 8 7 6 5 4 3 2 1 0").split(u' '));
        // Showing 0 does not close anything yet. The user keeps that last interval, and only the
        // tick after it sends the request.
        QCOMPARE(m_closeRequests->count(), 0);
        QVERIFY(m_shell->window->isVisible());

        tickNow(countdown);
        QCOMPARE(m_closeRequests->count(), 1);
        QVERIFY(!m_shell->window->isVisible());
    }

    void goBackStopsTheWarningsCountdown()
    {
        QPointer<ModalDialog> dialog = showBlurDialog(m_page);
        // Guarded as well, because the countdown is deleted together with its dialog and is asked
        // about after the click.
        QPointer<CountdownWidget> countdown = qobject_cast<BlurDialog *>(dialog->content())->countdown();
        tickNow(countdown);

        QTest::mouseClick(buttonNamed(dialog->content(), QStringLiteral("Go back")), Qt::LeftButton);

        // Stopped at once, before the dialog is even deleted.
        QVERIFY(countdown.isNull() || !countdown->isTicking());
        QTRY_VERIFY(dialog.isNull());
        // The countdown has to go with the dialog. One left ticking would later close the window
        // although the user came back.
        QVERIFY(countdown.isNull());
        QVERIFY(ModalDialog::openDialogs(m_shell->window.get()).isEmpty());
        QCOMPARE(m_closeRequests->count(), 0);
    }

    // Two warnings can lie on top of each other. Each counts for itself, and closing the upper one
    // must neither stop nor reset the lower one.
    void twoWarningsEachKeepTheirOwnCountdown()
    {
        ModalDialog *first = showBlurDialog(m_page);
        CountdownWidget *firstCountdown = qobject_cast<BlurDialog *>(first->content())->countdown();
        for (int tick = 1; tick <= 4; ++tick)
            tickNow(firstCountdown);
        QPointer<ModalDialog> second = showBlurDialog(m_page);
        CountdownWidget *secondCountdown = qobject_cast<BlurDialog *>(second->content())->countdown();
        tickNow(secondCountdown);

        // Beneath the later one, the first still counts on its own.
        QVERIFY(firstCountdown->isTicking() && secondCountdown->isTicking());
        // Four ticks took the first from 10 to 6, and one tick took the second from 10 to 9. The
        // next tick goes to the first alone, so it drops to 5 while the second stays at 9.
        QCOMPARE(firstCountdown->count(), 6);
        QCOMPARE(secondCountdown->count(), 9);
        tickNow(firstCountdown);
        QCOMPARE(firstCountdown->count(), 5);
        QCOMPARE(secondCountdown->count(), 9);

        QTest::mouseClick(buttonNamed(second->content(), QStringLiteral("Go back")), Qt::LeftButton);
        QTRY_VERIFY(second.isNull());
        QCOMPARE(openDialogKinds(m_shell->window.get()), QStringList{QStringLiteral("BlurDialog")});
        QVERIFY(firstCountdown->isTicking());
        // The first stands at 5, so five more ticks bring it to 0 without a request. The single
        // tick after them is its eleventh, 4 + 1 + 5 + 1, and closes the window.
        for (int tick = 1; tick <= 5; ++tick)
            tickNow(firstCountdown);
        QCOMPARE(m_closeRequests->count(), 0);
        tickNow(firstCountdown);
        QCOMPARE(m_closeRequests->count(), 1);
    }

    // A focus warning can appear even over the dialog that demands the final submission. Go back
    // must remove the warning alone and must not dismiss the dialog beneath it.
    void aWarningOverTheFinalDialogLeadsBackToIt()
    {
        showDeactivateDialog(m_page, [] {});
        ModalDialog *warning = showBlurDialog(m_page);
        QCOMPARE(openDialogKinds(m_shell->window.get()),
                 QStringList({QStringLiteral("DeactivateDialog"), QStringLiteral("BlurDialog")}));

        QTest::mouseClick(buttonNamed(warning->content(), QStringLiteral("Go back")), Qt::LeftButton);

        QCOMPARE(openDialogKinds(m_shell->window.get()), QStringList{QStringLiteral("DeactivateDialog")});
        // The keyboard lands on the final dialog's one way out.
        const auto focused = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };
        QTRY_COMPARE(focused(), QStringLiteral("closeAndSubmitButton"));
    }

private:
    // Made in init() and released in cleanup(). It holds the window and the navigator the page is
    // pushed to.
    std::unique_ptr<TestShell> m_shell;
    QPointer<QWidget> m_page;
    std::unique_ptr<QSignalSpy> m_closeRequests;
    // Not owned. It points at a form local to the running test and is null between the tests that
    // use it.
    ExamFormBloc *m_form = nullptr;
};

QTEST_MAIN(TestExamDialogs)
#include "test_exam_dialogs.moc"
