/*
 * Follows the exit question from opening to its answers: its wording and button order, cancelling,
 * exiting, and clicks beside it. The fixture gives each run a fresh shell with a page pushed on
 * it, and showCloseDialog opens the dialog over that page. Tests then click and compare what the
 * callback, the dialog's closed signal and the WindowManager's closeRequested signal report. The
 * order of those events matters most on exit, where a shared log records them as they happen.
 */
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"
#include "widgets/alert_dialog_widget.h"
#include "widgets/confirm_close_dialog.h"
#include "widgets/test_shell.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {

// Something the test lets go of when it wants the long work to end.
class Gate final : public QObject {
    Q_OBJECT

Q_SIGNALS:
    // Carries no data; its emission alone lets longWork continue.
    void opened();
};

// Runs straight away up to the co_await, then returns to the caller with the rest pending. Both
// pointers are used again on resuming, so the gate and the log must outlive the wait.
QCoro::Task<> longWork(Gate *gate, QStringList *log)
{
    *log << QStringLiteral("work started");
    co_await qCoro(gate, &Gate::opened);
    *log << QStringLiteral("work finished");
}

} // namespace

class TestConfirmCloseDialog final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    // QTest calls this before each test function and again for each data row, so no run sees a
    // window that an earlier one closed.
    void init()
    {
        m_shell = std::make_unique<TestShell>();
        QVERIFY(m_shell->showActive());
        m_page = m_shell->pushPage(QStringLiteral("page"));
    }

    void cleanup()
    {
        // The exit test connects a lambda that refers to its own local variables, with this object
        // as the context. This object outlives that test, so the connection would too, and a later
        // close request would write to a log that is gone. QTest runs cleanup after a failed check
        // as well.
        disconnect(&WindowManager::instance(), nullptr, this, nullptr);
        m_shell.reset();
    }

    void itAsksWithTheTitleTheQuestionAndTwoButtons()
    {
        ModalDialog *dialog = showCloseDialog(m_page);
        QVERIFY(dialog);
        QCOMPARE(dialog->accessibleName(), QStringLiteral("Confirm Exit"));
        auto *content = dialog->findChild<ConfirmCloseDialog *>(QStringLiteral("confirmCloseDialog"));
        QVERIFY(content);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("alertDialogTitle"))->text(),
                 QStringLiteral("Confirm Exit"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("alertDialogMessage"))->text(),
                 QStringLiteral("Are you sure you want to exit?"));
        // Away from an exam there is nothing more to say.
        QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("alertDialogNote")));

        // Joins the visible text and the accessible name of each button, so one comparison covers
        // the labels, the spoken names and the order.
        QStringList buttons;
        for (QPushButton *button : dialog->findChild<AlertDialogWidget *>()->actions())
            buttons << button->text() + u'/' + button->accessibleName();
        QCOMPARE(buttons, QStringList({QStringLiteral("Cancel/Cancel"), QStringLiteral("Exit/Exit")}));
        // Cancel comes first on screen as well.
        QVERIFY(content->cancelButton()->mapTo(content, QPoint()).x()
                < content->exitButton()->mapTo(content, QPoint()).x());
    }

    void cancelClosesTheDialogAndNothingElse()
    {
        int confirmed = 0;
        QSignalSpy closeRequests(&WindowManager::instance(), &WindowManager::closeRequested);
        // The dialog is deleted after it closes, so it is held through a guarded pointer that can
        // be tested for null.
        QPointer<ModalDialog> dialog = showCloseDialog(m_page, [&] { ++confirmed; });
        QSignalSpy dismissed(dialog.data(), &ModalDialog::closed);

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);

        // The signal and the deletion may come after the click returns, so both are waited for.
        // The checks that nothing else happened come afterwards, once a late effect has had time
        // to show.
        QTRY_COMPARE(dismissed.count(), 1);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(confirmed, 0);
        QCOMPARE(closeRequests.count(), 0);
        QVERIFY(m_shell->window->isVisible());
        QCOMPARE(m_shell->navigator->current(), m_page.data());
        // The shell's bottom page and the page pushed in init: cancelling removes neither.
        QCOMPARE(m_shell->navigator->depth(), 2);
    }

    void exitRunsTheCallbackBeforeTheCloseRequest_data()
    {
        QTest::addColumn<bool>("startsLongWork");
        QTest::newRow("callback that returns at once") << false;
        QTest::newRow("callback that starts long work") << true;
    }

    void exitRunsTheCallbackBeforeTheCloseRequest()
    {
        QFETCH(bool, startsLongWork);
        QStringList log;
        Gate gate;
        QPointer<ModalDialog> dialog = showCloseDialog(m_page, [&] {
            log << QStringLiteral("callback");
            // The returned task is not awaited, so the callback comes back while the work is still
            // suspended at the gate.
            if (startsLongWork)
                longWork(&gate, &log);
        });
        QSignalSpy dismissed(dialog.data(), &ModalDialog::closed);
        // Notes the state of the dialog at the moment of the request, which could not be told from
        // a count read afterwards.
        connect(&WindowManager::instance(), &WindowManager::closeRequested, this, [&] {
            log << (dialog && dialog->isVisible() ? QStringLiteral("close request, dialog open")
                                                  : QStringLiteral("close request, dialog gone"));
        });

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("exitButton")), Qt::LeftButton);

        // For the row without long work the log should read: callback, then close request with the
        // dialog open. The other row has \"work started\" between the two, since the coroutine
        // runs to its first wait inside the callback.
        QStringList expected{QStringLiteral("callback")};
        if (startsLongWork)
            expected << QStringLiteral("work started");
        expected << QStringLiteral("close request, dialog open");
        // Compared right after the click without waiting, so the close request must not be held
        // back until the work ends.
        QCOMPARE(log, expected);
        QVERIFY(!m_shell->window->isVisible()); // the window was asked to close
        QCOMPARE(dismissed.count(), 0);         // and the dialog was not closed first

        if (startsLongWork) {
            // The work goes on after the close request and can still finish.
            Q_EMIT gate.opened();
            QTRY_COMPARE(log.last(), QStringLiteral("work finished"));
        }
    }

    void aClickOnTheDimmedPageDoesNothing()
    {
        int confirmed = 0;
        QSignalSpy closeRequests(&WindowManager::instance(), &WindowManager::closeRequested);
        QPointer<ModalDialog> dialog = showCloseDialog(m_page, [&] { ++confirmed; });
        QSignalSpy dismissed(dialog.data(), &ModalDialog::closed);

        // Two opposite corners, each 10 pixels in from the edges, to land on the dimmed page
        // beside the dialog.
        m_shell->clickWindowAt(QPoint(10, 10));
        m_shell->clickWindowAt(QPoint(m_shell->window->width() - 10, m_shell->window->height() - 10));

        QVERIFY(!dialog.isNull());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dismissed.count(), 0);
        QCOMPARE(confirmed, 0);
        QCOMPARE(closeRequests.count(), 0);
        QVERIFY(m_shell->window->isVisible());
    }

private:
    std::unique_ptr<TestShell> m_shell;
    // The page belongs to the shell, so this just observes it and turns null when the page is
    // deleted.
    QPointer<QWidget> m_page;
};

QTEST_MAIN(TestConfirmCloseDialog)
#include "test_confirm_close_dialog.moc"
