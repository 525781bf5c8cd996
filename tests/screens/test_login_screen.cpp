/*
 * Drives the login screen at three scales: single widgets built on the spot, the screen in a bare
 * test shell, and the whole app window put together as at start-up. The shown screen opens a sync
 * dialog over itself, so tests that type into it there close that dialog first. Steps that end in
 * a later turn of the event loop are awaited with the QTRY macros or qWaitFor, while direct
 * effects of a click are compared at once. A server fixture or test database is declared ahead of
 * the app or form that uses it, so it is destroyed after it. Functions ending in _data supply the
 * rows for the test of the same name.
 */
#include "app_window.h"
#include "blocs/api/api_bloc.h"
#include "blocs/auth/auth_bloc.h"
#include "blocs/class_list_student/class_list_student_bloc.h"
#include "data/database/remembered_credentials_dao.h"
#include "platform/process_services.h"
#include "platform/secure_store.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/navigator.h"
#include "platform/window/window_manager.h"
#include "screens/class_list/class_list_screen.h"
#include "screens/class_list/components/class_list_item_widget.h"
#include "screens/exam_form/components/storage_warning_banner.h"
#include "screens/exam_list/exam_list_screen.h"
#include "screens/login/components/form_content.h"
#include "screens/login/components/logo_widget.h"
#include "screens/login/components/password_field.h"
#include "screens/login/login_screen.h"
#include "support/bcrypt_hashes.h"
#include "support/school_server_fixture.h"
#include "support/tab_order.h"
#include "support/test_database.h"
#include "support/test_helpers.h"
#include "veltra_app.h"
#include "widgets/app_bar_widget.h"
#include "widgets/input_field_widget.h"
#include "widgets/test_shell.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Looks the label up afresh by its object name on each call, so it can be polled before the dialog
// exists. The placeholder for a missing label makes a failed comparison print that there was no
// dialog, which an empty string would not tell.
QString dialogText(QWidget &window)
{
    auto *text = window.findChild<QLabel *>(QStringLiteral("syncText"));
    return text ? text->text() : QStringLiteral("<no sync dialog>");
}

// Matches on the action and not on position or text, because the text changes with each press and
// a line edit may hold other tool buttons. Gives null when no button carries the action.
QToolButton *eyeButtonOf(PasswordField &field)
{
    for (auto *button : field.findChildren<QToolButton *>()) {
        if (button->defaultAction() == field.visibilityToggle())
            return button;
    }
    return nullptr;
}

// The login screen alone in a test shell, over containers of its own.
struct LoginAlone {
    TestShell shell;
    AuthBloc authBloc;
    ApiBloc apiBloc;
    ClassListStudentBloc classListStudentBloc;
    // Members are initialised in the order they are declared, so the three blocs have to stay
    // above this line: the constructor is handed all of them.
    LoginScreen *screen = new LoginScreen(authBloc, apiBloc, classListStudentBloc);

    // Shows it, and closes the sync dialog it opens.
    bool showAndCloseTheSyncDialog()
    {
        shell.navigator->push(screen);
        // The dialog belongs to the shown screen, so there is no point in waiting for it when the
        // shell never became active. The false result lets the caller's QVERIFY stop the test.
        if (!shell.showActive())
            return false;
        // Asks for the open dialogs anew at each call. A list taken once would go stale, since the
        // dialog appears and disappears while the two waits below run the event loop.
        const auto open = [this] { return ModalDialog::openDialogs(shell.window.get()); };
        if (!QTest::qWaitFor([&open] { return !open().isEmpty(); }))
            return false;
        open().constFirst()->close();
        // Success means that no dialog is left, not just that close() was called. Callers rely on
        // this when they later count dialogs or type into the form.
        return QTest::qWaitFor([&open] { return open().isEmpty(); });
    }
};

} // namespace

// Qt Test runs the private slots as tests on one object, in the order they are declared. The
// process services are therefore shared by the tests that build a StartedApp, while windows, blocs
// and forms are built anew inside each test.
class TestLoginScreen final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private:
    // The app window as start-up builds it; show() shows it as start-up does.
    struct StartedApp {
        // The window is declared before root, so it is built first, from the services, and both
        // exist by the time the body joins them.
        explicit StartedApp(ProcessServices &services) : window(services)
        {
            window.resize(1000, 700);
            window.setContent(root);
        }
        void show() { window.showWhenReady(); }
        ApiBloc &apiBloc() const { return root->apiBloc(); }
        // Clicks 5 pixels in from the left and bottom edges, for example at (5, 695) in a window
        // 700 high, where a dialog in the middle does not reach. The click goes to the native
        // window, so Qt finds the widget under the point as it would for a real mouse. The window
        // must have been shown first, as it has no handle before that.
        void clickOutsideDialogs()
        {
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, window.height() - 5));
        }
        // Asks for the first page and not the current one, so it still finds the login screen when
        // the class list lies on top. Null if the first page is of another type.
        LoginScreen *loginScreen() const { return qobject_cast<LoginScreen *>(root->navigator().initialPage()); }
        AppWindow window;
        VeltraApp *root = new VeltraApp;
    };

private Q_SLOTS:
    void firstScreenIsLoginWithTheSyncDialog()
    {
        SchoolServerFixture fixture(std::map<std::string, std::string>{{"users", R"([{"id":1,"username":"ana"}])"}});
        // Has to come before the sync event below: the students request must hang for the dialog
        // to be caught in its "Fetching..." state.
        fixture.server().stall(SchoolServer::endpointOf("students"));
        StartedApp app(m_services);
        // The sync starts before the window is shown, so the dialog joins one that is already
        // under way.
        app.apiBloc().add(SyncApiToLocalEvent{});
        app.show();

        QTRY_VERIFY(app.window.isFullScreen());
        QCOMPARE(app.window.windowTitle(), QStringLiteral("Veltra"));
        QCOMPARE(app.root->navigator().depth(), 1);
        QVERIFY(qobject_cast<LoginScreen *>(app.root->navigator().current()));
        auto *bar = app.root->navigator().current()->findChild<AppBarWidget *>();
        QVERIFY(bar);
        QCOMPARE(bar->title(), QStringLiteral("L O G I N"));
        // The bar has a back button even here, but at depth 1 there is no page to go back to, so
        // it must be hidden.
        QVERIFY(!bar->findChild<QToolButton *>(QStringLiteral("appBarBackButton"))->isVisible());

        // While the fetch hangs: "Fetching..." and no button.
        QTRY_COMPARE(dialogText(app.window), QStringLiteral("Fetching..."));
        // The button exists from the start and is only hidden. The same pointer is used again
        // after the failure, to see this very button appear.
        auto *close = app.window.findChild<QPushButton *>(QStringLiteral("syncCloseButton"));
        QVERIFY(close && !close->isVisible());
        const std::string students = SchoolServer::endpointOf("students");
        // Waits until the students request is the latest one to arrive. Stopping the server sooner
        // could break an earlier fetch, and the message would then not be the one about students.
        QTRY_VERIFY(!fixture.server().requests().empty() && fixture.server().requests().back().target == students);
        fixture.server().stop(); // the stalled fetch fails; the dialog follows
        // Only the start of the message is compared, so the details that follow it may differ. The
        // text is passed as the failure message too, because a bare startsWith would not show what
        // the dialog said.
        QTRY_VERIFY2(dialogText(app.window)
                         .startsWith(u"Failed to sync from the api: Exception: Failed to fetch students"),
                     qPrintable(dialogText(app.window)));
        QTRY_VERIFY(close->isVisible());

        // Closed from the keyboard, the form has the keyboard: typing goes into the name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(ModalDialog::openDialogs(&app.window).isEmpty());
        QLineEdit *username = app.loginScreen()->formContent()->usernameField()->lineEdit();
        // Focus may return to the form a little after the dialog has gone, so this is awaited and
        // not compared once.
        QTRY_COMPARE(QApplication::focusWidget(), username);
    }

    void dialogOpenedAfterTheSyncShowsItsEnd()
    {
        SchoolServerFixture fixture(std::map<std::string, std::string>{{"users", R"([{"id":1,"username":"ana"}])"}});
        StartedApp app(m_services);
        app.apiBloc().add(SyncApiToLocalEvent{});
        // The sync is over before any window is shown. The dialog opened later sees no change of
        // state, so it must take its text from the state the bloc is already in.
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<SyncedApiToLocalState>(app.apiBloc().state()), 20000);

        app.show();
        QTRY_COMPARE(dialogText(app.window), QStringLiteral("Synced"));
        auto *close = app.window.findChild<QPushButton *>(QStringLiteral("syncCloseButton"));
        QTRY_VERIFY(close && close->isVisible());

        // The form once the dialog is closed, with a name typed in.
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(ModalDialog::openDialogs(&app.window).isEmpty());
        QTest::keyClicks(app.loginScreen()->formContent()->usernameField()->lineEdit(), QStringLiteral("ana"));
    }

    // A data folder that takes no file: the window says so above every
    // screen, before anyone starts an exam, and the form works as ever.
    void aDataFolderThatTakesNoFileIsSaidAboveTheScreens()
    {
        SchoolServerFixture fixture(std::map<std::string, std::string>{{"users", R"([{"id":1,"username":"ana"}])"}});
        StartedApp app(m_services);
        const QString reason = QStringLiteral("The data folder /home/ana/.local/share/veltra cannot be written: "
                                              "Read-only file system");
        // The problem is handed straight to the app, so no folder has to be made read-only. It is
        // set before the window is shown, and the banner must still be there after the sync dialog
        // has come and gone.
        app.root->showStorageProblem(reason);
        app.apiBloc().add(SyncApiToLocalEvent{});
        app.show();
        QTRY_COMPARE(dialogText(app.window), QStringLiteral("Synced"));
        QTest::mouseClick(app.window.findChild<QPushButton *>(QStringLiteral("syncCloseButton")), Qt::LeftButton);
        QTRY_VERIFY(ModalDialog::openDialogs(&app.window).isEmpty());

        StorageWarningBanner *band = app.root->storageProblem();
        QVERIFY(band->isVisible());
        QCOMPARE(band->text(), QStringLiteral("Answers cannot be saved on this computer: ") + reason
                                   + QStringLiteral(". Tell your teacher before you start an exam."));
        // The banner and the screen are mapped to window coordinates, as each has a position
        // relative to its own parent. The banner's bottom edge may touch the screen's top but not
        // pass it: a banner 40 high at the top of the window needs the screen to start at 40 or
        // lower.
        QVERIFY(band->mapTo(&app.window, QPoint(0, band->height())).y()
                <= app.loginScreen()->mapTo(&app.window, QPoint()).y());
        QLineEdit *username = app.loginScreen()->formContent()->usernameField()->lineEdit();
        QTRY_COMPARE(QApplication::focusWidget(), username);
        QTest::keyClicks(username, QStringLiteral("ana"));
        QCOMPARE(username->text(), QStringLiteral("ana"));
    }

    // The checks run when "Sign in" is pressed, on the texts as typed; what is
    // sent is trimmed.
    void formChecksAndWhatIsSent_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("usernameError");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QStringList>("sent"); // user name and password, or nothing when refused

        const QString empty = QStringLiteral("Please enter some text");
        const QString tooShort = QStringLiteral("Password must be at least 4 characters");
        QTest::newRow("both empty") << QString() << QString() << empty << empty << QStringList();
        // The check for an empty name sees three typed characters and lets them through. Trimming
        // comes after the checks, so the request carries an empty name.
        QTest::newRow("spaces-only name passes and is sent empty")
            << QStringLiteral("   ") << QStringLiteral("secret") << QString() << QString()
            << QStringList{QString(), QStringLiteral("secret")};
        QTest::newRow("three letters refused")
            << QStringLiteral("ana") << QStringLiteral("abc") << QString() << tooShort << QStringList();
        // Both fields are checked in one press: an error in the name does not keep the password's
        // error from showing.
        QTest::newRow("one letter refused, empty name too")
            << QString() << QStringLiteral("a") << empty << tooShort << QStringList();
        QTest::newRow("four letters pass") << QStringLiteral("ana") << QStringLiteral("abcd") << QString() << QString()
                                           << QStringList{QStringLiteral("ana"), QStringLiteral("abcd")};
        // Four spaces meet the minimum length of 4, since the length is that of the typed text,
        // yet nothing is left of them after trimming.
        QTest::newRow("four spaces pass and are sent empty")
            << QStringLiteral("ana") << QStringLiteral("    ") << QString() << QString()
            << QStringList{QStringLiteral("ana"), QString()};
        QTest::newRow("surrounding spaces trimmed, inner kept")
            << QStringLiteral("  ana ") << QStringLiteral(" se cret  ") << QString() << QString()
            << QStringList{QStringLiteral("ana"), QStringLiteral("se cret")};
    }

    // Types one row's texts, presses the button once and compares the error texts, the request and
    // what is left in the fields. Nothing after the press is awaited, so the checks and the signal
    // must happen within the click itself.
    void formChecksAndWhatIsSent()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, usernameError);
        QFETCH(QString, passwordError);
        QFETCH(QStringList, sent);

        AuthBloc authBloc;
        FormContent form(authBloc);
        form.show();
        // The spy only records signals emitted after it is made, so it is attached before anything
        // is typed or pressed.
        QSignalSpy requests(&form, &FormContent::signInRequested);
        InputFieldWidget *usernameField = form.usernameField();
        InputFieldWidget *passwordField = form.passwordField()->field();
        QTest::keyClicks(usernameField->lineEdit(), username);
        QTest::keyClicks(passwordField->lineEdit(), password);
        // Nothing is checked while typing.
        QVERIFY(usernameField->errorText().isEmpty() && passwordField->errorText().isEmpty());

        QTest::mouseClick(form.signInButton(), Qt::LeftButton);
        QCOMPARE(usernameField->errorText(), usernameError);
        QCOMPARE(passwordField->errorText(), passwordError);
        // This counts entries and not characters. The row with a spaces-only name expects a list
        // of two entries, the first of them empty, so it takes the other branch and does require a
        // request.
        if (sent.isEmpty()) {
            QVERIFY(requests.isEmpty());
        } else {
            // Exactly one request per press, with its arguments in the order user name, password,
            // remember flag. The flag is false because the box is left alone here.
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests.at(0).at(0).toString(), sent.at(0));
            QCOMPARE(requests.at(0).at(1).toString(), sent.at(1));
            QCOMPARE(requests.at(0).at(2).toBool(), false);
        }
        // The fields keep the texts as typed.
        QCOMPARE(usernameField->text(), username);
        QCOMPARE(passwordField->text(), password);
    }

    void rememberMeIsSentAsTicked()
    {
        AuthBloc authBloc;
        FormContent form(authBloc);
        form.show();
        // Loading the remembered sign-in can fill the fields and tick the box, so it has to be
        // over before the box is read and the texts are typed.
        QTRY_VERIFY(form.credentialsLoaded());
        QVERIFY(form.rememberMeCheckbox()->isVisible());
        QVERIFY(!form.rememberMeCheckbox()->isChecked());
        QSignalSpy requests(&form, &FormContent::signInRequested);
        QTest::keyClicks(form.usernameField()->lineEdit(), QStringLiteral("ana"));
        QTest::keyClicks(form.passwordField()->field()->lineEdit(), QStringLiteral("secret"));
        form.rememberMeCheckbox()->click();
        QTest::mouseClick(form.signInButton(), Qt::LeftButton);
        // The second round unticks the box and sends again from the same form. The two requests
        // must carry true and then false, which shows that the flag is read at each press and not
        // kept from the first.
        form.rememberMeCheckbox()->click();
        QTest::mouseClick(form.signInButton(), Qt::LeftButton);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).at(2).toBool(), true);
        QCOMPARE(requests.at(1).at(2).toBool(), false);
    }

    // The eye shows the password in clear and hides it again; the text stays.
    void eyeButtonTogglesVisibilityOnly()
    {
        PasswordField field;
        field.show();
        // The spaces at both ends and in the middle would reveal any trimming or retyping of the
        // text when the visibility changes.
        QTest::keyClicks(field.field()->lineEdit(), QStringLiteral(" pass word "));
        QToolButton *eye = eyeButtonOf(field);
        QVERIFY(eye);
        QCOMPARE(field.field()->lineEdit()->echoMode(), QLineEdit::Password);
        // The action's text names what the next press will do, not the present state, so it reads
        // "Show" while the password is hidden.
        QCOMPARE(eye->defaultAction()->text(), QStringLiteral("Show password"));

        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(field.field()->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(eye->defaultAction()->text(), QStringLiteral("Hide password"));
        QCOMPARE(field.field()->text(), QStringLiteral(" pass word "));

        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(field.field()->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(field.field()->text(), QStringLiteral(" pass word "));

        // The keyboard alone reaches it and presses it.
        QVERIFY(eye->focusPolicy() & Qt::TabFocus);
        // Two clicks have brought the field back to hidden, so one press of the space bar must
        // show the password again.
        QTest::keyClick(eye, Qt::Key_Space);
        QCOMPARE(field.field()->lineEdit()->echoMode(), QLineEdit::Normal);
    }

    void logoFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("logoSize");
        QTest::addColumn<int>("headingPixels");
        // The limit lies between these rows: at 599 the logo is 100 and the heading 24 pixels, at
        // 600 they are 200 and 34.
        QTest::newRow("599: small") << 599 << 100 << 24;
        QTest::newRow("600: large") << 600 << 200 << 34;
        QTest::newRow("back to 599: small again") << 599 << 100 << 24;
    }

    // Each row starts on the far side of the 600 limit, then resizes to its own width and reads
    // the logo. The row for 600 starts at 400, so its large logo cannot be left over from the
    // first layout.
    void logoFollowsTheWindowWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, logoSize);
        QFETCH(int, headingPixels);
        StartedApp app(m_services);
        app.show();
        // Start from the other size, so that the row proves a change.
        app.window.resize(windowWidth < 600 ? 900 : 400, 700);
        app.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        // Start-up shows the window full screen, where its size is that of the screen. It has to
        // return to a normal window before the requested width can take effect.
        app.window.showNormal();
        app.window.resize(windowWidth, 700);
        LogoWidget *logo = app.loginScreen()->logoWidget();
        // Waits for the width before looking at the logo, so a window that did not get its size
        // fails here and not as a wrong logo.
        QTRY_COMPARE(app.window.width(), windowWidth);
        QTRY_COMPARE(logo->logoSize(), logoSize);
        auto *image = logo->findChild<QLabel *>(QStringLiteral("logo"));
        QCOMPARE(image->size(), QSize(logoSize, logoSize));
        // The size is compared in logical pixels. On a display with a scale of 2, a sharp logo of
        // 200 holds 400 pixels a side and still measures 200 here.
        QCOMPARE(image->pixmap().deviceIndependentSize(), QSizeF(logoSize, logoSize));
        // A font sized in points reports -1 as its pixel size, so this also requires the heading
        // to be sized in pixels.
        QCOMPARE(logo->findChild<QLabel *>(QStringLiteral("welcomeText"))->font().pixelSize(), headingPixels);
        QCOMPARE(logo->findChild<QLabel *>(QStringLiteral("welcomeText"))->text(),
                 QStringLiteral("Welcome to Veltra!"));
        QCOMPARE(logo->findChild<QLabel *>(QStringLiteral("versionText"))->text(), QStringLiteral("Version: 2.0.8"));
    }

    // A failed sign-in shows "Login Failed: " and the reason; "OK" or a click
    // outside closes it, and the fields keep their texts.
    void failedSignInDialogCloses_data()
    {
        QTest::addColumn<bool>("clickOutside");
        QTest::newRow("OK") << false;
        QTest::newRow("click outside") << true;
    }

    // Hands the screen an error state directly, so no account or password check is involved, and
    // then closes the dialog in the way the row names.
    void failedSignInDialogCloses()
    {
        QFETCH(bool, clickOutside);
        LoginAlone login;
        // The sync dialog must be gone first, because the test goes on to expect exactly one open
        // dialog and takes the first as its own.
        QVERIFY(login.showAndCloseTheSyncDialog());
        TestShell &shell = login.shell;
        LoginScreen *screen = login.screen;
        QTest::keyClicks(screen->formContent()->usernameField()->lineEdit(), QStringLiteral("ana"));

        screen->showAuthState(AuthErrorState{"Login failed: Exception: No Student found for user_id 7"});
        QTRY_COMPARE(ModalDialog::openDialogs(shell.window.get()).size(), 1);
        ModalDialog *dialog = ModalDialog::openDialogs(shell.window.get()).constFirst();
        QCOMPARE(dialog->options().title, QStringLiteral("Error"));
        // The screen puts "Login Failed: " before the reason it was given, unchanged. This reason
        // starts with "Login failed: " itself, so both appear.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("alertDialogMessage"))->text(),
                 QStringLiteral("Login Failed: Login failed: Exception: No Student found for user_id 7"));
        // Attached before the click so that the signal is not missed. The count is kept in the
        // spy, so it can be read without touching the dialog after it has closed.
        QSignalSpy closed(dialog, &ModalDialog::closed);
        if (clickOutside)
            shell.clickWindowAt(QPoint(10, shell.window->height() - 10));
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("loginFailedOkButton")), Qt::LeftButton);
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(shell.navigator->current(), screen);
        QCOMPARE(screen->formContent()->usernameField()->text(), QStringLiteral("ana"));
    }

    // Signed in: the student's classes are read and shown over the login
    // screen, and "View" goes on to a class's exams.
    void signedInStudentGoesToTheClassList()
    {
        TestDatabase database;
        database.execute("INSERT INTO class_list (id, name, code) VALUES (5, 'Biology', 'BIO-5')");
        // Row 100 links class 5 to student 10, the student signed in below. The list of exactly
        // one class further down rests on this link.
        database.execute("INSERT INTO class_list_students (id, class_list_id, student_id) VALUES (100, 5, 10)");
        StartedApp app(m_services);
        app.show();
        QTRY_VERIFY(!ModalDialog::openDialogs(&app.window).isEmpty()); // the sync dialog
        ModalDialog::openDialogs(&app.window).constFirst()->close();

        UserModel user;
        user.id = 1;
        user.username = "ana";
        StudentModel student;
        student.id = 10;
        student.userId = 1;
        user.student = student;
        // The logged-in state is given to the screen directly, without a password check. The new
        // page must be pushed within this call, as the depth is compared straight afterwards.
        app.loginScreen()->showAuthState(AuthLoggedInState{user});

        Navigator &navigator = app.root->navigator();
        QCOMPARE(navigator.depth(), 2);
        auto *classList = qobject_cast<ClassListScreen *>(navigator.current());
        QVERIFY(classList);
        QCOMPARE(classList->student().id, 10);
        QCOMPARE(navigator.initialPage(), app.loginScreen());
        // The page is there at once, but its classes are read from the database and arrive later,
        // so the single item is awaited.
        QTRY_COMPARE(classList->findChildren<ClassListItemWidget *>().size(), 1);
        // The keyboard starts on the first class, and Enter opens it.
        auto *view = classList->findChild<QPushButton *>(QStringLiteral("classListItemViewButton"));
        // Asks the window for its focus widget, which it keeps even while it is not the active
        // window.
        QCOMPARE(app.window.focusWidget(), view);
        QTest::keyClick(view, Qt::Key_Return);
        auto *exams = qobject_cast<ExamListScreen *>(navigator.current());
        QVERIFY(exams);
        QCOMPARE(exams->classListId(), 5);
        // The exam list must get the user's id, 1, and not the student's, 10. The two differ here
        // so that a mix-up would show.
        QCOMPARE(exams->userId(), 1);
    }

    // The form starts from the remembered sign-in; with remembering turned
    // off it offers no box and fills nothing in.
    void formStartsFromTheRememberedSignIn_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<bool>("rememberingOn");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::newRow("remembered: filled and ticked")
            << true << true << QStringLiteral("ana") << QStringLiteral("ana-pass");
        QTest::newRow("nothing remembered: empty and clear") << false << true << QString() << QString();
        // A sign-in is stored for this row as well, so the empty fields prove that it is ignored
        // and not merely absent.
        QTest::newRow("remembering off: no box, nothing filled") << true << false << QString() << QString();
    }

    void formStartsFromTheRememberedSignIn()
    {
        QFETCH(bool, remembered);
        QFETCH(bool, rememberingOn);
        QFETCH(QString, username);
        QFETCH(QString, password);
        TestDatabase database;
        // Reads a probe entry only to learn whether a secure store answers in this session.
        // Without one the test is skipped, unless VELTRA_TEST_SECURE_STORE is set, which turns the
        // missing store into a failure.
        if (!waitForTask(SecureStore::readSecret("probe")).available) {
            if (qEnvironmentVariableIsSet("VELTRA_TEST_SECURE_STORE"))
                QFAIL("no secure store answers");
            QSKIP("no secure store in this session");
        }
        // Starts from nothing stored. A failed comparison leaves the function before the clearing
        // at its end, and the next row must not find that sign-in.
        waitForTask(RememberedCredentialsDao::instance().clearCredentials());
        if (remembered)
            waitForTask(RememberedCredentialsDao::instance().saveCredentials("ana", "ana-pass"));
        if (!rememberingOn)
            qputenv("VELTRA_REMEMBER_SIGN_IN", "0");
        // The variable belongs to the whole process and would reach later tests. The guard also
        // runs when a failed check returns early, which a plain call at the end would not.
        auto restore = qScopeGuard([] { qunsetenv("VELTRA_REMEMBER_SIGN_IN"); });

        AuthBloc authBloc;
        FormContent form(authBloc);
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(form.credentialsLoaded(), 10000);
        QCOMPARE(form.usernameField()->text(), username);
        QCOMPARE(form.passwordField()->field()->text(), password);
        QCOMPARE(form.rememberMeCheckbox()->isVisible(), rememberingOn);
        // The expected tick is derived from the row: the box is ticked exactly when a name was
        // filled in. rememberMe() must agree with it even when the box is hidden.
        QCOMPARE(form.rememberMeCheckbox()->isChecked(), !username.isEmpty());
        QCOMPARE(form.rememberMe(), !username.isEmpty());
        waitForTask(RememberedCredentialsDao::instance().clearCredentials());
    }

    // Signing in for real: the typed account, checked against its bcrypt
    // hash, opens the student's classes.
    void signInWithTheRealContainerOpensTheClassList()
    {
        TestDatabase database;
        // The hash is made with the "$2y$" prefix, the bcrypt variant that PHP writes, so the
        // sign-in has to accept that form.
        database.execute("INSERT INTO users (id, username, password, is_active) VALUES (1, 'ana', '"
                         + bcryptHash("ana-pass", "$2y$") + "', 1)");
        database.execute("INSERT INTO students (id, user_id, first_name) VALUES (10, 1, 'Ana')");
        database.execute("INSERT INTO class_list (id, name, code) VALUES (5, 'Biology', 'BIO-5')");
        // Completes the chain from account to class: user 1 owns student 10, and row 100 puts that
        // student in class 5.
        database.execute("INSERT INTO class_list_students (id, class_list_id, student_id) VALUES (100, 5, 10)");
        StartedApp app(m_services);
        app.show();
        QTRY_VERIFY(!ModalDialog::openDialogs(&app.window).isEmpty()); // the sync dialog
        ModalDialog::openDialogs(&app.window).constFirst()->close();
        FormContent *form = app.loginScreen()->formContent();
        // Typing waits until the remembered sign-in has been loaded, as its arrival could
        // otherwise change the fields in the middle of the test.
        QTRY_VERIFY_WITH_TIMEOUT(form->credentialsLoaded(), 10000);

        // A wrong password first: the failure dialog, and still the login screen.
        QTest::keyClicks(form->usernameField()->lineEdit(), QStringLiteral(" ana "));
        // Five letters pass the form's minimum of 4, so the refusal comes from the check against
        // the stored hash and not from the form.
        QTest::keyClicks(form->passwordField()->field()->lineEdit(), QStringLiteral("wrong"));
        QTest::mouseClick(form->signInButton(), Qt::LeftButton);
        // The wait is long because bcrypt is slow by design.
        QTRY_COMPARE_WITH_TIMEOUT(ModalDialog::openDialogs(&app.window).size(), 1, 10000);
        QCOMPARE(ModalDialog::openDialogs(&app.window)
                     .constFirst()
                     ->findChild<QLabel *>(QStringLiteral("alertDialogMessage"))
                     ->text(),
                 QStringLiteral("Login Failed: Invalid credentials"));
        app.clickOutsideDialogs();
        QTRY_VERIFY(ModalDialog::openDialogs(&app.window).isEmpty());

        // Replaces the text, since the field still holds "wrong" and typing would add to it. The
        // space at the end is trimmed before sending, so the password matches the hash.
        form->passwordField()->field()->setText(QStringLiteral("ana-pass "));
        QTest::mouseClick(form->signInButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ClassListScreen *>(app.root->navigator().current()), 10000);
        auto *classList = qobject_cast<ClassListScreen *>(app.root->navigator().current());
        QCOMPARE(classList->student().id, 10);
        QTRY_COMPARE(classList->findChildren<ClassListItemWidget *>().size(), 1);
    }

    // A screen reader finds every control of the login screen by its visible
    // text or its field's label.
    void tabFollowsReadingOrder()
    {
        LoginAlone login;
        QVERIFY(login.showAndCloseTheSyncDialog());
        LoginScreen *screen = login.screen;
        QTRY_VERIFY_WITH_TIMEOUT(screen->formContent()->credentialsLoaded(), 20000);

        // The eye button is a stop of its own after the password field. It is listed as "Show
        // password" because the password starts out hidden.
        QStringList expected{QStringLiteral("Close App"), QStringLiteral("Username"), QStringLiteral("Password"),
                             QStringLiteral("Show password")};
        // The box is not offered when remembering is off, so the expected order follows what the
        // form shows in this session.
        if (screen->formContent()->rememberMeCheckbox()->isVisible())
            expected << QStringLiteral("Remember me");
        expected << QStringLiteral("Sign in");
        // Both orders are compared as one joined string, so a failure prints the two in full.
        QCOMPARE(TabOrder::stopNames(screen), expected.join(QStringLiteral(", ")));
        QCOMPARE(TabOrder::tabRound(screen), TabOrder::expectedRound(screen));
    }

    // Takes the names from Qt's accessibility interface, which is what a screen reader is given. A
    // line edit has no caption of its own, so its name has to come from the label beside it.
    void controlsAreNamedByTheirTextOrLabel()
    {
        StartedApp app(m_services);
        app.show();
        FormContent *form = app.loginScreen()->formContent();
        QTRY_VERIFY(form->credentialsLoaded());
        auto nameOf = [](QWidget *widget) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
        };
        QCOMPARE(nameOf(form->usernameField()->lineEdit()), QStringLiteral("Username"));
        QCOMPARE(nameOf(form->passwordField()->field()->lineEdit()), QStringLiteral("Password"));
        QCOMPARE(nameOf(form->rememberMeCheckbox()), QStringLiteral("Remember me"));
        QCOMPARE(nameOf(form->signInButton()), QStringLiteral("Sign in"));
        QCOMPARE(nameOf(eyeButtonOf(*form->passwordField())), QStringLiteral("Show password"));
        // Every button a keyboard can reach (the bar's close button too) has a name.
        for (auto *button : app.loginScreen()->findChildren<QAbstractButton *>()) {
            // Buttons that never take focus are passed over. The object name is the failure
            // message, because a button without an accessible name could not be told apart
            // otherwise.
            if (button->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!nameOf(button).isEmpty(), qPrintable(button->objectName()));
        }
    }
};

// Generates the main function, which creates the application object that widgets need and runs the
// tests. The moc file is included below because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(TestLoginScreen)
#include "test_login_screen.moc"
