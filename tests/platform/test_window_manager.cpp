/*
 * Checks the shared WindowManager with real widgets: applying the start-up options, showing and
 * focusing, closing, and reporting lost focus. Each test gets a new hidden widget and hands it to
 * the manager itself, because one test needs the time before a window is set. Activation and some
 * callbacks arrive through the event loop, so the tests wait for them instead of checking at once.
 */
#include "platform/process_services.h"
#include "platform/window/window_manager.h"
#include "support/test_helpers.h"
#include "widgets/app_config.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// Activation is granted by the platform later, so this runs the event loop until it arrives; false
// means it did not come within Qt's default timeout.
bool activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

class TestWindowManager final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 240);
        manager().ensureInitialized();
    }

    void cleanup()
    {
        // The manager outlives the widget and was given a plain pointer, so it must let go before
        // the widget is destroyed. This also leaves the next test starting without a window.
        manager().setWindow(nullptr);
        m_window.reset();
    }

    void readinessAppliesTheOptionsAndStartsTheCallbackOnce()
    {
        auto *page = new QWidget(m_window.get());
        page->setAutoFillBackground(true);
        manager().setWindow(m_window.get());
        int readyCalls = 0;
        // Starts as true, so the check below cannot pass unless the callback ran and saw a hidden
        // window.
        bool visibleWhenReady = true;
        waitForTask(manager().waitUntilReadyToShow(startupWindowOptions(), [&] {
            ++readyCalls;
            visibleWhenReady = m_window->isVisible();
        }));
        QCOMPARE(readyCalls, 1);
        QVERIFY(!visibleWhenReady); // readiness does not show the window
        QVERIFY(m_window->windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(m_window->testAttribute(Qt::WA_TranslucentBackground));
        // Only the window itself is see-through; a page still paints its background.
        QCOMPARE(page->palette().color(QPalette::Window).alpha(), 255);
        const Qt::WindowFlags flags = m_window->windowFlags();
        QVERIFY(!flags.testFlag(Qt::Tool));                // stays in the task bar
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint)); // a title bar
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        // This hint combines two bits and testFlag asks for both, so minimise and maximise must
        // each be there.
        QVERIFY(flags.testFlag(Qt::WindowMinMaxButtonsHint));
    }

    void showAndFocusMakeTheWindowActiveAndFullScreen()
    {
        manager().setWindow(m_window.get());
        waitForTask(manager().waitUntilReadyToShow(startupWindowOptions(), [] {
            manager().show();
            manager().focus();
        }));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(m_window->isFullScreen());
        QVERIFY(manager().isFocused());
    }

    void readinessWaitsForTheWindow()
    {
        int readyCalls = 0;
        auto task = manager().waitUntilReadyToShow(startupWindowOptions(), [&] { ++readyCalls; });
        // No window has been set yet, so the task must stay pending and the callback must not have
        // run.
        QVERIFY(!task.isReady());
        QCOMPARE(readyCalls, 0);
        manager().setWindow(m_window.get());
        // Allows the callback to come from the event loop after setWindow has returned.
        QTRY_COMPARE(readyCalls, 1);
        QVERIFY(task.isReady());
        QVERIFY(m_window->windowState().testFlag(Qt::WindowFullScreen));
    }

    void closeAnnouncesTheRequestThenClosesTheWindow()
    {
        manager().setWindow(m_window.get());
        QVERIFY(activate(*m_window));
        QStringList events;
        connect(&manager(), &WindowManager::closeRequested, this, [&] {
            events << (m_window->isVisible() ? QStringLiteral("request, window open")
                                             : QStringLiteral("request, window closed"));
        });
        manager().close();
        // Recorded straight after the call with no event loop in between, so the window must
        // already be hidden when close() returns.
        events
            << (m_window->isVisible() ? QStringLiteral("after, window open") : QStringLiteral("after, window closed"));
        // The lambda refers to the local list, while its context, the test object, lives on; left
        // connected, a later close request would write to a dead list. It comes before the
        // comparison because a failed QCOMPARE returns from the function.
        disconnect(&manager(), &WindowManager::closeRequested, this, nullptr);
        QCOMPARE(events, QStringList({QStringLiteral("request, window open"), QStringLiteral("after, window closed")}));
    }

    // Each loss is heard once, and a listener whose context has gone hears
    // nothing more.
    void focusLostIsSignalledOncePerLoss()
    {
        manager().setWindow(m_window.get());
        QWidget other;
        other.resize(100, 100);
        QVERIFY(activate(*m_window));

        // Created after the first activation, so only what follows is counted.
        QSignalSpy lost(&manager(), &WindowManager::focusLost);
        int heardByScreen = 0;
        // Serves as the connection's context: destroying it below disconnects the lambda, so the
        // spy goes on to 2 while this listener's count stays at 1.
        auto screen = std::make_unique<QObject>();
        connect(&manager(), &WindowManager::focusLost, screen.get(), [&] { ++heardByScreen; });

        QVERIFY(activate(other));
        QTRY_COMPARE(lost.count(), 1);
        QCOMPARE(heardByScreen, 1);
        QVERIFY(activate(*m_window));
        QCOMPARE(lost.count(), 1); // regaining focus is no loss

        screen.reset();
        QVERIFY(activate(other));
        QTRY_COMPARE(lost.count(), 2);
        QCOMPARE(heardByScreen, 1);
    }

private:
    static WindowManager &manager() { return WindowManager::instance(); }

    // Declared after the services, so it is destroyed before them.
    std::unique_ptr<QWidget> m_window;
};

// Creates the QApplication before the test object, as widgets need one.
QTEST_MAIN(TestWindowManager)
#include "test_window_manager.moc"
