/*
 * Shows a snack bar on a page inside a real, active window and checks its place, its timer and the
 * ways it goes away. A bar is raised either by the exam reminder or directly with a text, a button
 * label and a time, and SnackBar::of() then finds the one its page holds. Tests keep the bar in a
 * QPointer because it is deleted through the event loop some time after it is dismissed, so its
 * end has to be waited for.
 */
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/snack_bar.h"
#include "widgets/exam_time_reminder_snackbar.h"
#include "widgets/test_shell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

class TestSnackBar final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    // When the QVERIFY fails, QtTest skips the test function, so no test body runs without a page.
    void init()
    {
        m_shell = std::make_unique<TestShell>();
        QVERIFY(m_shell->showActive());
        m_page = m_shell->pushPage(QStringLiteral("examPage"));
    }

    void cleanup() { m_shell.reset(); }

    void theReminderSitsOnTheBottomOfThePageWithItsTextAndClose()
    {
        showExamTimeReminderSnackbar(m_page);
        QPointer<SnackBar> bar = SnackBar::of(m_page);
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->text(), QStringLiteral("15 minutes remaining"));
        QCOMPARE(bar->actionButton()->text(), QStringLiteral("Close"));
        // geometry() is in the coordinates of the bar's parent and rect() in the page's own, so
        // this comparison holds only while the two share an origin.
        QCOMPARE(bar->geometry().bottom(), m_page->rect().bottom());
        QCOMPARE(bar->width(), m_page->width());
        // It follows the page when the window changes size.
        m_shell->window->resize(1000, 700);
        // The new layout may need a turn of the event loop, hence the retry; once the bottom edge
        // matches, the width is compared directly.
        QTRY_COMPARE(bar->geometry().bottom(), m_page->rect().bottom());
        QCOMPARE(bar->width(), 1000);
        // Five seconds, counted from when it appeared.
        QVERIFY(bar->hideTimer().isActive());
        QVERIFY(bar->hideTimer().isSingleShot());
        // This is the full interval, not the time left, so the exact comparison does not depend on
        // how long the test has run.
        QCOMPARE(bar->hideTimer().intervalAsDuration(), 5000ms);
    }

    void itHidesByItselfAfterItsTime()
    {
        QPointer<SnackBar> bar = SnackBar::show(m_page, QStringLiteral("Saved"), QStringLiteral("Close"), 50ms);
        // Attached after the bar is shown, yet no signal is missed: the timer can fire only once
        // the event loop runs, in wait() below.
        QSignalSpy dismissed(bar.data(), &SnackBar::dismissed);
        QVERIFY(bar->isVisible());
        // Returns as soon as the signal comes; the 5000 ms is only an upper limit for a bar that
        // lasts 50 ms.
        QVERIFY(dismissed.wait(5000));
        // The bar may already be deleted when wait() returns, so null is tested before the pointer
        // is used.
        QVERIFY(bar.isNull() || !bar->isVisible());
        QTRY_VERIFY(bar.isNull());
        QVERIFY(!SnackBar::of(m_page));
    }

    void closeHidesItBeforeItsTime()
    {
        showExamTimeReminderSnackbar(m_page);
        QPointer<SnackBar> bar = SnackBar::of(m_page);
        QSignalSpy dismissed(bar.data(), &SnackBar::dismissed);

        QTest::mouseClick(bar->actionButton(), Qt::LeftButton);

        // mouseClick delivers its events before it returns, so the count is exact without waiting;
        // only the deletion below comes later.
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(!bar->isVisible());
        QVERIFY(!bar->hideTimer().isActive());
        QTRY_VERIFY(bar.isNull());
    }

    void aNewOneTakesThePlaceOfTheOneShown()
    {
        QPointer<SnackBar> first = SnackBar::show(m_page, QStringLiteral("First"), QStringLiteral("Close"), 5s);
        QPointer<SnackBar> second = SnackBar::show(m_page, QStringLiteral("Second"), QStringLiteral("Close"), 5s);
        QTRY_VERIFY(first.isNull());
        QCOMPARE(SnackBar::of(m_page), second.data());
        QVERIFY(second->isVisible());
    }

    void dialogsOpenOverIt()
    {
        showExamTimeReminderSnackbar(m_page);
        SnackBar *bar = SnackBar::of(m_page);
        auto *content = new QLabel(QStringLiteral("A dialog"));
        ModalDialog::open(m_page, content);
        // What the window shows at the bar's place is the barrier's dimming.
        const QPoint middle = bar->mapTo(m_shell->window.get(), bar->rect().center());
        // childAt() takes window coordinates, hence the mapTo() above, and returns the topmost
        // visible child there. The bar still counts as visible because being covered does not hide
        // a widget.
        QCOMPARE(m_shell->window->childAt(middle), ModalDialog::openDialogs(m_shell->window.get()).constFirst());
        QVERIFY(bar->isVisible());
    }

private:
    std::unique_ptr<TestShell> m_shell;
    // Not an owner: it turns null when the page is destroyed, so no address from an earlier test
    // is left behind.
    QPointer<QWidget> m_page;
};

QTEST_MAIN(TestSnackBar)
#include "test_snack_bar.moc"
