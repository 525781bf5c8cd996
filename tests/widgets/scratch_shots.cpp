/*
 * Builds a page with an app bar and two input fields in a test window, then saves three pictures
 * of that window to /tmp: the page, the page with the close dialog asked for over it, and an error
 * page. Each picture depends on the steps before it, so their order matters. Nothing compares the
 * pictures; the one check is on showing the window.
 */
#include "screens/error_page/error_page.h"
#include "widgets/app_bar_widget.h"
#include "widgets/confirm_close_dialog.h"
#include "widgets/input_field_widget.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "widgets/test_shell.h"
#include <QLabel>
#include <QTest>

class Shots final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shots()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        auto *screen = new QWidget;
        auto *layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppBarWidget(QStringLiteral("E X A M S"), true));
        auto *form = new QWidget;
        auto *fl = new QVBoxLayout(form);
        auto *user = new InputFieldWidget(QStringLiteral("Username"), QStringLiteral("Enter your Username"), AppIcons::icon(IconGlyph::Person));
        auto *pass = new InputFieldWidget(QStringLiteral("Password"), QStringLiteral("Enter your password"), AppIcons::icon(IconGlyph::Lock));
        pass->setTextHidden(true);
        pass->setText(QStringLiteral("abc"));
        user->setMaximumWidth(300); pass->setMaximumWidth(300);
        fl->addWidget(user); fl->addWidget(pass);
        // The field has been given no text, so the picture shows it as validating an empty field
        // leaves it.
        user->validate();
        layout->addWidget(form, 0, Qt::AlignCenter);
        layout->addStretch();
        shell.navigator->push(screen);
        // Runs the event loop for 50 ms, so that pending layout and paint events are handled
        // before the grab.
        QTest::qWait(50);
        shell.window->grab().save(QStringLiteral("/tmp/shot_page.png"));
        // The callback does nothing, and no button is pressed before the next picture.
        showCloseDialog(screen, [] {});
        QTest::qWait(50);
        shell.window->grab().save(QStringLiteral("/tmp/shot_dialog.png"));
        shell.navigator->push(new ErrorPage(QStringLiteral("ERROR 401:"), QStringLiteral("Exception: Incorrect password")));
        QTest::qWait(50);
        shell.window->grab().save(QStringLiteral("/tmp/shot_error.png"));
    }
};
QTEST_MAIN(Shots)
#include "scratch_shots.moc"
