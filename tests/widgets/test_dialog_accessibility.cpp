/*
 * Opens the app's dialogs on a page of a test window and reads them back through Qt's
 * accessibility interfaces, as a screen reader would. Two tests share one table of openers and
 * titles: one checks the dialog itself, the other its buttons and fields. The remaining tests
 * cover texts that change or stand outside a dialog: the countdown, the reminder bar and the sync
 * dialog. The window and page are rebuilt for each row, and the opener that needs a form takes it
 * from m_form, which the test body must set before it opens the dialog.
 */
#include "blocs/api/api_bloc.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/snack_bar.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "support/tickers.h"
#include "widgets/blur_dialog.h"
#include "widgets/confirm_close_dialog.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/countdown_widget.h"
#include "widgets/database_syncing_dialog.h"
#include "widgets/dialog_inspection.h"
#include "widgets/exam_time_reminder_snackbar.h"
#include "widgets/manual_submission_dialog.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/test_shell.h"
#include "widgets/time_extension_dialog.h"
#include "widgets/time_ran_out_dialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

// The label a screen reader would read for a field: the one that names it as its buddy.
QString labelOf(QWidget *root, const QLineEdit *field)
{
    // Gives the text of the first label that has the field as its buddy, or an empty string if
    // none has, so callers must rule out an empty name before comparing.
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label->text();
    }
    return {};
}

} // namespace

class TestDialogAccessibility final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void init()
    {
        // Runs before every data row, so a dialog left open by one row is not on the page of the
        // next.
        m_shell = std::make_unique<TestShell>();
        QVERIFY(m_shell->showActive());
        m_page = m_shell->pushPage(QStringLiteral("examPage"));
    }

    void cleanup() { m_shell.reset(); }

    void everyDialogIsAModalDialogNamedByItsTitle_data() { dialogs(); }

    void everyDialogIsAModalDialogNamedByItsTitle()
    {
        QFETCH(DialogOpener, open);
        QFETCH(QString, title);
        ExamFormBloc form;
        // Set before open() is called: the submission row reads m_form at that moment.
        m_form = &form;
        QPointer<ModalDialog> dialog = open(m_page);
        QVERIFY(dialog);

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(dialog.data());
        QVERIFY(iface && iface->isValid());
        QCOMPARE(iface->role(), QAccessible::Dialog);
        QVERIFY(iface->state().modal);
        QCOMPARE(iface->text(QAccessible::Name), title);
        // Found under the window, with the content inside it.
        QCOMPARE(iface->parent()->object(), m_shell->window.get());
        // indexOfChild() gives -1 for an interface that is not a child, so 0 or more means the
        // content hangs directly under the dialog.
        QVERIFY(iface->indexOfChild(QAccessible::queryAccessibleInterface(dialog->content())) >= 0);
        // The form is local to this test, so the member must not keep pointing at it.
        m_form = nullptr;
    }

    void everyControlIsNamedByItsTextOrLabel_data() { dialogs(); }

    void everyControlIsNamedByItsTextOrLabel()
    {
        QFETCH(DialogOpener, open);
        ExamFormBloc form;
        m_form = &form;
        ModalDialog *dialog = open(m_page);

        QStringList names;
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            // isVisibleTo() asks about the button relative to the dialog, so one hidden inside it
            // is skipped. Buttons without text have nothing to compare and are skipped too.
            if (!button->isVisibleTo(dialog) || button->text().isEmpty())
                continue;
            const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            QCOMPARE(name, button->text());
            names << name;
        }
        for (QLineEdit *field : dialog->findChildren<QLineEdit *>()) {
            const QString name = QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name);
            // Checked first, because labelOf() returns an empty text for a field without a label
            // and two empty texts would compare equal.
            QVERIFY(!name.isEmpty());
            QCOMPARE(name, labelOf(dialog, field));
            names << name;
        }
        // Every dialog that shows something has a control to reach.
        QVERIFY(!names.isEmpty() || !dialog->content()->isVisible());
        m_form = nullptr;
    }

    void theCountdownReadsAsItsCount()
    {
        auto *warning = qobject_cast<BlurDialog *>(showBlurDialog(m_page)->content());
        CountdownWidget *countdown = warning->countdown();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(countdown);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("10"));

        // The interface fetched before the tick is read again after it, so the name has to follow
        // the count, from 10 to 9, and not stay as it was at the first query.
        tickNow(countdown);

        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("9"));
    }

    void theReminderReadsAsItsTextWithItsAction()
    {
        showExamTimeReminderSnackbar(m_page);
        SnackBar *bar = SnackBar::of(m_page);
        QCOMPARE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name),
                 QStringLiteral("15 minutes remaining"));
        QAccessibleInterface *close = QAccessible::queryAccessibleInterface(bar->actionButton());
        QCOMPARE(close->role(), QAccessible::Button);
        QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Close"));
    }

    void theSyncDialogKeepsItsNameOnceSynced()
    {
        SchoolServerFixture fixture(smallSchool());
        ApiBloc bloc;
        // The sync is requested before the dialog opens; the waits below run the event loop that
        // lets it finish.
        bloc.add(SyncApiToLocalEvent{});
        ModalDialog *dialog = databaseSyncingDialog(m_page, bloc);
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<SyncedApiToLocalState>(bloc.state()), 20000);
        // A second wait, because the bloc reaching its synced state does not by itself prove that
        // the dialog already shows it.
        QTRY_VERIFY(visibleTexts(dialog->content()).contains(QStringLiteral("Synced")));

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(iface->role(), QAccessible::Dialog);
        // The visible text now says "Synced", yet dialog and content must keep the name they
        // opened with.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Syncing"));
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog->content())->text(QAccessible::Name),
                 QStringLiteral("Syncing"));
    }

private:
    // The table both data functions call. It is a plain private method and not a slot, so QTest
    // does not run it as a test.
    void dialogs()
    {
        QTest::addColumn<DialogOpener>("open");
        QTest::addColumn<QString>("title");
        // Captured by value in the rows below, since the openers run after this function has
        // returned.
        const ExamModel exam;
        QTest::newRow("time ran out") << DialogOpener([exam](QWidget *page) {
            return showTimeRanOutDialog(
                page, [] {}, exam, nullptr);
        }) << QStringLiteral("Time Ran Out");
        QTest::newRow("time extension")
            << DialogOpener([exam](QWidget *page) { return showTimeExtensionDialog(page, exam, nullptr); })
            << QStringLiteral("Exam Time Extension");
        QTest::newRow("invalid extension")
            << DialogOpener([](QWidget *page) { return showInvalidExtension(page, [] {}); })
            << QStringLiteral("Invalid Extension");
        QTest::newRow("submit confirmation")
            << DialogOpener([](QWidget *page) { return showSubmitDialog(page, [] {}); })
            << QStringLiteral("Are you going to submit your response?");
        // Captures this and not the form: the table is filled before the test body creates one,
        // when m_form is still null.
        QTest::newRow("submitting, showing nothing yet")
            << DialogOpener([this](QWidget *page) { return submittingResponseDialog(page, m_form); })
            << QStringLiteral("Submission");
        QTest::newRow("focus loss warning") << DialogOpener([](QWidget *page) { return showBlurDialog(page); })
                                            << QStringLiteral("Change Tab Warning!");
        QTest::newRow("excessive focus losses")
            << DialogOpener([](QWidget *page) { return showDeactivateDialog(page, [] {}); })
            << QStringLiteral("Excessive Tab Changes Detected");
        QTest::newRow("exit confirmation")
            << DialogOpener([](QWidget *page) { return showCloseDialog(page); }) << QStringLiteral("Confirm Exit");
    }

    std::unique_ptr<TestShell> m_shell;
    QPointer<QWidget> m_page;
    ExamFormBloc *m_form = nullptr;
};

QTEST_MAIN(TestDialogAccessibility)
#include "test_dialog_accessibility.moc"
