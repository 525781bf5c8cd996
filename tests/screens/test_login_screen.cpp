#include "app_config.h"
#include "blocs/api/api_bloc.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/navigator.h"
#include "platform/window/window_manager.h"
#include "screens/login/login_screen.h"
#include "support/school_server_fixture.h"
#include "veltra_app.h"
#include "widgets/app_bar_widget.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString dialogText(QWidget &window)
{
    auto *text = window.findChild<QLabel *>(QStringLiteral("syncText"));
    return text ? text->text() : QStringLiteral("<no sync dialog>");
}

} // namespace

class TestLoginScreen final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private:
    // The app window as start-up builds it, with the sync already asked for.
    struct StartedApp {
        explicit StartedApp(ApiBloc &bloc)
        {
            WindowManager &windowManager = WindowManager::instance();
            windowManager.ensureInitialized();
            windowManager.setWindow(&window);
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            root = new VeltraApp(bloc, &window);
            layout->addWidget(root);
            windowManager.waitUntilReadyToShow(startupWindowOptions(), [&windowManager] {
                windowManager.show();
                windowManager.focus();
            });
        }
        ~StartedApp() { WindowManager::instance().setWindow(nullptr); }
        QWidget window;
        VeltraApp *root = nullptr;
    };

private Q_SLOTS:
    void firstScreenIsLoginWithTheSyncDialog()
    {
        SchoolServerFixture fixture(std::map<std::string, std::string>{{"users", R"([{"id":1,"username":"ana"}])"}});
        fixture.server().stall(SchoolServer::endpointOf("students"));
        ApiBloc bloc;
        bloc.add(SyncApiToLocalEvent{});
        StartedApp app(bloc);

        QTRY_VERIFY(app.window.isFullScreen());
        QCOMPARE(app.window.windowTitle(), QStringLiteral("Veltra"));
        QCOMPARE(app.root->navigator().depth(), 1);
        QVERIFY(qobject_cast<LoginScreen *>(app.root->navigator().current()));
        auto *bar = app.root->navigator().current()->findChild<AppBarWidget *>();
        QVERIFY(bar);
        QCOMPARE(bar->title(), QStringLiteral("L O G I N"));
        QVERIFY(!bar->findChild<QToolButton *>(QStringLiteral("appBarBackButton"))->isVisible());

        // While the fetch hangs: "Fetching..." and no button.
        QTRY_COMPARE(dialogText(app.window), QStringLiteral("Fetching..."));
        auto *close = app.window.findChild<QPushButton *>(QStringLiteral("syncCloseButton"));
        QVERIFY(close && !close->isVisible());
        const std::string students = SchoolServer::endpointOf("students");
        QTRY_VERIFY(!fixture.server().requests().empty() && fixture.server().requests().back().target == students);
        fixture.server().stop(); // the stalled fetch fails; the dialog follows
        QTRY_VERIFY2(dialogText(app.window).startsWith(u"Failed to sync from the api: Exception: Failed to fetch students"),
                     qPrintable(dialogText(app.window)));
        QTRY_VERIFY(close->isVisible());

        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(ModalDialog::openDialogs(&app.window).isEmpty());
    }

    void dialogOpenedAfterTheSyncShowsItsEnd()
    {
        SchoolServerFixture fixture(std::map<std::string, std::string>{{"users", R"([{"id":1,"username":"ana"}])"}});
        ApiBloc bloc;
        bloc.add(SyncApiToLocalEvent{});
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<SyncedApiToLocalState>(bloc.state()), 20000);

        StartedApp app(bloc);
        QTRY_COMPARE(dialogText(app.window), QStringLiteral("Synced"));
        auto *close = app.window.findChild<QPushButton *>(QStringLiteral("syncCloseButton"));
        QTRY_VERIFY(close && close->isVisible());

        // The look of the window at "Synced", for people to check, where the
        // build asks for it (its screenshots folder).
        const QString shots = qEnvironmentVariable("VELTRA_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            const QString file = shots + QStringLiteral("/login_synced.png");
            QVERIFY2(app.window.grab().save(file), qPrintable(file));
        }
    }
};

QTEST_MAIN(TestLoginScreen)
#include "test_login_screen.moc"
