/*
 * Puts the app bar into a real window and checks what a user meets there: when the back button
 * shows, where it leads, how the title is drawn and read, the bar's size, and the question asked
 * before closing. Each test makes its own TestShell, waits for it to be active, then pushes a
 * screen carrying the bar onto the shell's navigator. Widgets are found by object name and clicked
 * as a user would, and the outcome is read from the navigator, the window and the WindowManager's
 * signal.
 */
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"
#include "support/accessibility.h"
#include "widgets/app_bar_widget.h"
#include "widgets/confirm_close_dialog.h"
#include "widgets/test_shell.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A screen with the bar at the top, as the app's screens have it.
QWidget *screenWithBar(const QString &title, bool allowBack)
{
    // Made without a parent, so whoever calls this must hand the screen on, as the tests do by
    // giving it to a navigator. The layout makes the bar a child of the screen, and the stretch
    // below keeps it at the top.
    auto *screen = new QWidget;
    screen->setObjectName(QStringLiteral("screen"));
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(title, allowBack));
    layout->addStretch();
    return screen;
}

} // namespace

class TestAppBarWidget final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void theBackButtonShowsOnlyWhenAllowedAndThePageCanGoBack_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("pushedOverAnother");
        QTest::addColumn<bool>("shown");
        // Both conditions have to hold: of the four combinations, this is the one that shows the
        // button.
        QTest::newRow("allowed, pushed: shown") << true << true << true;
        QTest::newRow("allowed, bottom page: hidden") << true << false << false;
        QTest::newRow("not allowed, pushed: hidden") << false << true << false;
        QTest::newRow("not allowed, bottom page: hidden") << false << false << false;
    }

    void theBackButtonShowsOnlyWhenAllowedAndThePageCanGoBack()
    {
        QFETCH(bool, allowed);
        QFETCH(bool, pushedOverAnother);
        QFETCH(bool, shown);
        TestShell shell;
        QVERIFY(shell.showActive());
        QWidget *screen = screenWithBar(QStringLiteral("E X A M S"), allowed);
        if (pushedOverAnother) {
            shell.navigator->push(screen);
        } else {
            // The same screen as the bottom page of a navigator of its own.
            shell.window->layout()->removeWidget(shell.navigator);
            // The shell's navigator already has a page, so anything pushed on it could go back.
            // Replacing it puts the screen at the bottom; the pointer is set again below so that
            // the shell does not keep a deleted navigator.
            delete shell.navigator;
            // Hands over the screen that already exists instead of making one, so this function
            // suits a single call.
            shell.navigator = new Navigator([screen] { return screen; });
            shell.window->layout()->addWidget(shell.navigator);
            shell.navigator->show();
        }
        auto *bar = screen->findChild<AppBarWidget *>(QStringLiteral("appBar"));
        // A child of a hidden parent reports itself as not visible. Without this wait, the rows
        // that expect a hidden button would pass before the bar was even on screen.
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->title(), QStringLiteral("E X A M S"));
        // Drawn as the word, spaced by the font as the letters were by
        // spaces: read as a word, looking the same.
        auto *title = bar->findChild<QLabel *>(QStringLiteral("appBarTitle"));
        QCOMPARE(title->text(), QStringLiteral("EXAMS"));
        QCOMPARE(accessibleNameOf(title), QStringLiteral("EXAMS"));
        // Rebuilds the look of the spaced title by measuring it in the same font with the letter
        // spacing taken out. \"E X A M S\" has five letters and four spaces, while the drawn word
        // has spacing after each of its five letters, so it should be one space wider.
        QFont unspaced = title->font();
        unspaced.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        const qreal spacedWidth = QFontMetricsF(unspaced).horizontalAdvance(QStringLiteral("E X A M S"));
        const qreal drawnWidth = QFontMetricsF(title->font()).horizontalAdvance(QStringLiteral("EXAMS"));
        // The last letter's spacing is the one difference.
        QVERIFY2(qAbs(drawnWidth - spacedWidth - QFontMetricsF(unspaced).horizontalAdvance(u' ')) < 1.0,
                 qPrintable(QStringLiteral("%1 against %2").arg(drawnWidth).arg(spacedWidth)));
        QCOMPARE(bar->findChild<QToolButton *>(QStringLiteral("appBarBackButton"))->isVisible(), shown);
    }

    void theBackButtonGoesBackToThePageBelow()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        QWidget *below = shell.pushPage(QStringLiteral("classList"));
        // A guarded pointer, because the page is expected to be deleted once it is left; it turns
        // null when that happens.
        QPointer<QWidget> screen = screenWithBar(QStringLiteral("E X A M S"), true);
        shell.navigator->push(screen);
        auto *back = screen->findChild<QToolButton *>(QStringLiteral("appBarBackButton"));
        QTRY_VERIFY(back->isVisible());
        QCOMPARE(back->accessibleName(), QStringLiteral("Back"));

        QTest::mouseClick(back, Qt::LeftButton);
        // The page below is current as soon as the click returns, while the old page may take a
        // few turns of the event loop to be deleted, hence the wait that follows.
        QCOMPARE(shell.navigator->current(), below);
        QTRY_VERIFY(screen.isNull());
    }

    void theBarIsFullWidthAnd56High()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        QWidget *screen = screenWithBar(QStringLiteral("L O G I N"), false);
        shell.navigator->push(screen);
        auto *bar = screen->findChild<AppBarWidget *>(QStringLiteral("appBar"));
        QCOMPARE(bar->sizeHint().height(), AppBarWidget::PreferredHeight);
        // The layout settles after the push, so the height is waited for; the width can then be
        // compared directly.
        QTRY_COMPARE(bar->height(), 56);
        QCOMPARE(bar->width(), shell.window->width());
        // Resizing the window must stretch the bar in width and leave its height alone.
        shell.window->resize(1024, 700);
        QTRY_COMPARE(bar->width(), 1024);
        QCOMPARE(bar->height(), 56);
    }

    void theCloseButtonAsksBeforeClosingTheApp()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        QWidget *screen = screenWithBar(QStringLiteral("C L A S S  L I S T"), false);
        shell.navigator->push(screen);
        auto *close = screen->findChild<QToolButton *>(QStringLiteral("appBarCloseButton"));
        QCOMPARE(close->toolTip(), QStringLiteral("Close App"));
        QCOMPARE(close->accessibleName(), QStringLiteral("Close App"));
        // The spy has to exist before the click, as it counts just the signals sent after it was
        // made.
        QSignalSpy closeRequests(&WindowManager::instance(), &WindowManager::closeRequested);

        QTRY_VERIFY(close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        auto *dialog = shell.window->findChild<ModalDialog *>(QStringLiteral("modalDialog"));
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<ConfirmCloseDialog *>());
        QCOMPARE(closeRequests.count(), 0); // asking is not closing

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("exitButton")), Qt::LeftButton);
        // Confirming sends one close request, and the window is hidden by the time the click
        // returns.
        QCOMPARE(closeRequests.count(), 1);
        QVERIFY(!shell.window->isVisible());
    }
};

QTEST_MAIN(TestAppBarWidget)
#include "test_app_bar_widget.moc"
