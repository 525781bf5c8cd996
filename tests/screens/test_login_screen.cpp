#include "blocs/api/api_bloc.h"
#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"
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

private:
    // The app window as start-up builds it, with the sync already asked for.
    struct StartedApp {
        explicit StartedApp(ApiBloc &bloc)
        {
            window.resize(1024, 700);
            WindowManager::instance().ensureInitialized();
            WindowManager::instance().setWindow(&window);
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new VeltraApp(bloc, &window));
            window.show();
        }
        ~StartedApp() { WindowManager::instance().setWindow(nullptr); }
        QWidget window;
    };

private Q_SLOTS:
    void firstScreenIsLoginWithTheSyncDialog()
    {
        SchoolServerFixture fixture(std::map<std::string, std::string>{{"users", R"([{"id":1,"username":"ana"}])"}});
        fixture.server().stall(SchoolServer::endpointOf("students"));
        ApiBloc bloc;
        bloc.add(SyncApiToLocalEvent{});
        StartedApp app(bloc);

        auto *bar = app.window.findChild<AppBarWidget *>();
        QVERIFY(bar);
        QVERIFY(app.window.findChild<QLabel *>(QStringLiteral("appBarTitle"))
                || bar->findChildren<QLabel *>().size() > 0);
        const QStringList texts = [&] {
            QStringList all;
            for (auto *label : bar->findChildren<QLabel *>())
                all << label->text();
            return all;
        }();
        QVERIFY2(texts.contains(QStringLiteral("L O G I N")), qPrintable(texts.join(u'|')));

        // While the fetch hangs: "Fetching..." and no button.
        QTRY_COMPARE(dialogText(app.window), QStringLiteral("Fetching..."));
        auto *close = app.window.findChild<QPushButton *>(QStringLiteral("syncCloseButton"));
        QVERIFY(close && !close->isVisible());
        fixture.server().stop(); // the stalled fetch fails; the dialog follows
        QTRY_VERIFY(dialogText(app.window).startsWith(u"Failed to sync from the api: Exception: Failed to fetch students"));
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

        // The look of the window at "Synced", for people to check.
        const QString shots = qEnvironmentVariable("VELTRA_SCREENSHOT_DIR", QDir::currentPath());
        QDir().mkpath(shots);
        QVERIFY(app.window.grab().save(shots + QStringLiteral("/login_synced.png")));
    }
};

QTEST_MAIN(TestLoginScreen)
#include "test_login_screen.moc"
