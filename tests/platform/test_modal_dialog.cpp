/*
 * Tests the modal dialog inside a real window: its geometry, dimming, scrolling, ways of closing
 * and hold on the keyboard. Most tests build a TestShell, show it, open a dialog over the shell's
 * home page with two-button content, and then watch the closed signal and the application's focus
 * widget. Focus, resizing and deletion settle in the event loop, so those checks use the QTRY
 * macros, which keep the loop running while they wait. Checks without a QTRY state what has to
 * hold at once.
 */
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "widgets/test_shell.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Dialog content with two buttons and some empty room around them.
QWidget *twoButtonContent()
{
    // Made without a parent: ModalDialog::open takes it over, and it is deleted together with the
    // dialog.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    auto *layout = new QVBoxLayout(content);
    // The wide margin leaves room inside the content where a click meets no button; the test of
    // clicks inside the dialog relies on it.
    layout->setContentsMargins(40, 40, 40, 40);
    auto *first = new QPushButton(QStringLiteral("First"), content);
    // The object names let tests find each button with findChild, wherever the dialog has put the
    // content.
    first->setObjectName(QStringLiteral("first"));
    auto *second = new QPushButton(QStringLiteral("Second"), content);
    second->setObjectName(QStringLiteral("second"));
    layout->addWidget(first);
    layout->addWidget(second);
    return content;
}

ModalDialogOptions dismissible(bool dismissOnBarrierClick)
{
    ModalDialogOptions options;
    options.dismissOnBarrierClick = dismissOnBarrierClick;
    // The title comes back as the dialog's accessible name, which is how a screen reader announces
    // it.
    options.title = QStringLiteral("Test dialog");
    return options;
}

} // namespace

class TestModalDialog final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void theBarrierCoversTheWindowWithTheContentCentred()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        ModalDialog *dialog = ModalDialog::open(shell.home, twoButtonContent(), dismissible(false));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->geometry(), shell.window->rect());
        QCOMPARE(dialog->accessibleName(), QStringLiteral("Test dialog"));
        const QRect content = dialog->content()->geometry();
        // One pixel of slack, because QRect::center() rounds down: a width of 800 has its centre
        // at 399.
        QVERIFY(std::abs(content.center().x() - dialog->rect().center().x()) <= 1);
        QVERIFY(std::abs(content.center().y() - dialog->rect().center().y()) <= 1);
        QVERIFY(content.width() >= 280);

        shell.window->resize(1000, 700);
        QTRY_COMPARE(dialog->geometry(), shell.window->rect());
        // 500 is half the new width of 1000, so the content has to be centred anew after a resize.
        QTRY_VERIFY(std::abs(dialog->content()->geometry().center().x() - 500) <= 1);
    }

    // Content taller than the window has room for scrolls inside a box as
    // tall as the room, the keyboard still inside it; once the window is tall
    // enough the content sits on the dialog again, whole.
    void contentTallerThanTheWindowScrolls()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        QWidget *content = twoButtonContent();
        // Forces the content above the window's height of 600, which the next checks rely on.
        content->setMinimumHeight(1000);
        ModalDialog *dialog = ModalDialog::open(shell.home, content, dismissible(false));
        QVERIFY(dialog);
        QCOMPARE(shell.window->height(), 600);

        // Inside the window, with the room around it kept.
        const QRect room = dialog->rect().marginsRemoved(QMargins(40, 24, 40, 24));
        QTRY_VERIFY2(room.contains(dialog->surfaceGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(dialog->surfaceGeometry().x())
                                    .arg(dialog->surfaceGeometry().y())
                                    .arg(dialog->surfaceGeometry().width())
                                    .arg(dialog->surfaceGeometry().height())));
        // The box fills the room exactly: 600 less 24 above and 24 below is 552.
        QCOMPARE(dialog->surfaceGeometry().height(), 600 - 2 * 24);
        QTRY_COMPARE(content->height(), 1000);
        auto *scroll = dialog->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QVERIFY(scroll->isAncestorOf(content));
        // The scroll range is what does not fit: a viewport 552 high would leave 448 of the 1000
        // to scroll, so the last row can be reached.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 1000 - scroll->viewport()->height());
        // The keyboard stays in the dialog, on its first button.
        QCOMPARE(QApplication::focusWidget(), content->findChild<QPushButton *>(QStringLiteral("first")));

        // 1200 less the two margins of 24 leaves 1152, enough for the 1000 of the content, so it
        // moves out of the scroll area and back onto the dialog.
        shell.window->resize(800, 1200);
        QTRY_COMPARE(content->parentWidget(), dialog);
        // Checked without waiting: once the content is back on the dialog, the scroll area has to
        // be gone and not merely hidden.
        QVERIFY(!dialog->findChild<QScrollArea *>());
        // Qt hides a widget when its parent changes, so the move has to show it again.
        QVERIFY(content->isVisible());
        QCOMPARE(dialog->surfaceGeometry(), content->geometry());
        QCOMPARE(content->height(), 1000);
        QVERIFY(std::abs(content->geometry().center().y() - dialog->rect().center().y()) <= 1);
        // Changing parents must not cost the button its focus.
        QCOMPARE(QApplication::focusWidget(), content->findChild<QPushButton *>(QStringLiteral("first")));
    }

    void theBarrierDimsThePageWithHalfBlack()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        // A pixel near the corner lies outside the centred content, so the same spot shows the
        // bare page now and the barrier over it later.
        const QColor before = shell.window->grab().toImage().pixelColor(5, 5);
        ModalDialog::open(shell.home, twoButtonContent());
        const QColor after = shell.window->grab().toImage().pixelColor(5, 5);
        // Black at an alpha of 128 out of 255 leaves about 0.498 of each channel, so 240 becomes
        // 120. The check allows two levels for rounding.
        const int expected = qRound(before.red() * (1 - 128.0 / 255));
        QVERIFY2(std::abs(after.red() - expected) <= 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before.red()).arg(after.red())));
        QVERIFY(std::abs(after.green() - qRound(before.green() * (1 - 128.0 / 255))) <= 2);
    }

    void aClickOnTheBarrier_data()
    {
        QTest::addColumn<bool>("dismissOnBarrierClick");
        QTest::addColumn<bool>("closes");
        QTest::newRow("by default it does nothing") << false << false;
        QTest::newRow("with dismissOnBarrierClick it closes") << true << true;
    }

    void aClickOnTheBarrier()
    {
        QFETCH(bool, dismissOnBarrierClick);
        QFETCH(bool, closes);
        TestShell shell;
        auto *pageButton = new QPushButton(QStringLiteral("Page"), shell.home);
        // Puts the button under the point clicked below, so a click that got through the barrier
        // would be counted.
        pageButton->setGeometry(0, 0, 100, 40);
        QVERIFY(shell.showActive());
        QSignalSpy pageClicks(pageButton, &QPushButton::clicked);

        // The dialog deletes itself after closing. The QPointer then turns null, where a plain
        // pointer would dangle.
        QPointer<ModalDialog> dialog = ModalDialog::open(shell.home, twoButtonContent(),
                                                         dismissible(dismissOnBarrierClick));
        QSignalSpy closed(dialog.data(), &ModalDialog::closed);
        shell.clickWindowAt(QPoint(20, 20));

        QCOMPARE(pageClicks.count(), 0); // the barrier takes the click
        if (closes) {
            QTRY_COMPARE(closed.count(), 1);
            QTRY_VERIFY(dialog.isNull());
        } else {
            QVERIFY(dialog->isVisible());
            // A dialog on its way out could still be visible, so this is asked separately.
            QVERIFY(!dialog->isClosing());
            QCOMPARE(closed.count(), 0);
        }
    }

    void aClickInsideTheDialogNeverClosesIt()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        // Opened as dismissible on purpose: with the option off, the dialog would stay open
        // wherever the click landed.
        QPointer<ModalDialog> dialog = ModalDialog::open(shell.home, twoButtonContent(), dismissible(true));
        QSignalSpy closed(dialog.data(), &ModalDialog::closed);
        // The content's empty margin, left of its buttons.
        const QRect content = dialog->content()->geometry();
        // 10 pixels in from the left at half height is inside the 40 pixel margin. The content's
        // position can serve as a window position because the dialog covers the window from its
        // top left corner.
        shell.clickWindowAt(content.topLeft() + QPoint(10, content.height() / 2));
        QVERIFY(!dialog.isNull());
        QVERIFY(dialog->isVisible());
        QCOMPARE(closed.count(), 0);
    }

    // Escape follows the same option as a click on the barrier, so one setting decides both ways
    // out.
    void escape_data()
    {
        QTest::addColumn<bool>("dismissOnBarrierClick");
        QTest::newRow("a dialog that stays on outside clicks stays") << false;
        QTest::newRow("a dismissible dialog closes") << true;
    }

    void escape()
    {
        QFETCH(bool, dismissOnBarrierClick);
        TestShell shell;
        QVERIFY(shell.showActive());
        QPointer<ModalDialog> dialog = ModalDialog::open(shell.home, twoButtonContent(),
                                                         dismissible(dismissOnBarrierClick));
        QSignalSpy closed(dialog.data(), &ModalDialog::closed);
        // The key goes to whatever has the focus, so the test waits until that is inside the
        // dialog. With no focus widget at all, isAncestorOf() gets null and returns false, and the
        // wait goes on.
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (dismissOnBarrierClick) {
            QTRY_COMPARE(closed.count(), 1);
        } else {
            QCOMPARE(closed.count(), 0);
            QVERIFY(dialog->isVisible());
        }
    }

    void focusStaysInsideTheDialog()
    {
        TestShell shell;
        auto *field = new QLineEdit(shell.home);
        QVERIFY(shell.showActive());
        field->setFocus();
        // The page has to own the focus first, or its move into the dialog would prove nothing.
        QTRY_COMPARE(QApplication::focusWidget(), field);

        ModalDialog *dialog = ModalDialog::open(shell.home, twoButtonContent());
        auto *first = dialog->findChild<QPushButton *>(QStringLiteral("first"));
        auto *second = dialog->findChild<QPushButton *>(QStringLiteral("second"));
        QTRY_COMPARE(QApplication::focusWidget(), first);

        // The page asking for focus does not take it away.
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), first);

        // Tab goes round the dialog's own controls.
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), second);
        // Second is the last stop, so Tab has to wrap to First instead of going on to the page's
        // field.
        QTest::keyClick(second, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        // The same wrap backwards: from the first control to the last.
        QTest::keyClick(first, Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), second);

        // Typing reaches the dialog, not the page.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(field->text(), QString());
    }

    void closingReportsOnceAndGivesTheFocusBack()
    {
        TestShell shell;
        auto *field = new QLineEdit(shell.home);
        QVERIFY(shell.showActive());
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);

        QPointer<ModalDialog> dialog = ModalDialog::open(shell.home, twoButtonContent());
        QPointer<QWidget> content = dialog->content();
        QSignalSpy closed(dialog.data(), &ModalDialog::closed);
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));

        QVERIFY(dialog->close());
        // The object outlives close() until the event loop runs, so it can be called again here.
        // The count below must stay at one.
        dialog->close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dialog->isVisible());
        // A closed dialog leaves the list at once, even though the object still exists.
        QCOMPARE(ModalDialog::openDialogs(shell.window.get()).size(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTRY_VERIFY(dialog.isNull());
        // Not waited for: the content has to go in the same step as the dialog that owns it.
        QVERIFY(content.isNull());
    }

    // As at start-up: the dialog opens before the window has the keyboard.
    void aDialogOpenedBeforeTheWindowIsActiveGivesTheFocusBack()
    {
        TestShell shell;
        // First in the window's Tab order, so not where the focus falls by itself.
        new QPushButton(QStringLiteral("Before"), shell.home);
        auto *field = new QLineEdit(shell.home);
        // In a window not yet shown this only records a wish; the application has no focus widget,
        // as the next line checks.
        field->setFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);

        // No focus widget exists to be remembered now, so what is given back later has to come
        // from the field's earlier request.
        QPointer<ModalDialog> dialog = ModalDialog::open(shell.home, twoButtonContent());
        QVERIFY(shell.showActive());
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        dialog->close();
        QTRY_COMPARE(QApplication::focusWidget(), field);
    }

    void aSecondDialogTakesTheFocusAndTheFirstGetsItBack()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        ModalDialog *lower = ModalDialog::open(shell.home, twoButtonContent());
        QTRY_VERIFY(lower->isAncestorOf(QApplication::focusWidget()));
        // Opened over a widget inside the first dialog, so the window has to be found from there
        // too.
        ModalDialog *upper = ModalDialog::open(lower->content(), twoButtonContent());
        QTRY_VERIFY(upper->isAncestorOf(QApplication::focusWidget()));
        // The list runs from the lowest dialog to the topmost.
        QCOMPARE(ModalDialog::openDialogs(shell.window.get()), QList<ModalDialog *>({lower, upper}));
        upper->close();
        QTRY_VERIFY(lower->isAncestorOf(QApplication::focusWidget()));
    }

    void aDialogClosesWithThePageItWasOpenedOver()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        QWidget *page = shell.pushPage(QStringLiteral("page"));
        QPointer<ModalDialog> dialog = ModalDialog::open(page, twoButtonContent());
        QSignalSpy closed(dialog.data(), &ModalDialog::closed);
        // Nothing calls close() here: removing the page has to end the dialog, which still reports
        // it through closed.
        QVERIFY(shell.navigator->pop());
        QTRY_COMPARE(closed.count(), 1);
        QTRY_VERIFY(dialog.isNull());
    }

    void withoutAnOverWidgetItOpensOverTheAppWindow()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        ModalDialog *dialog = ModalDialog::open(nullptr, twoButtonContent());
        QVERIFY(dialog);
        // With no widget to start from, the dialog has to find the shell's window by itself and
        // become its child.
        QCOMPARE(dialog->parentWidget(), shell.window.get());
    }
};

// Widgets, focus and painting need a full QApplication, which this macro creates.
QTEST_MAIN(TestModalDialog)
#include "test_modal_dialog.moc"
