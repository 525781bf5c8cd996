/*
 * Tests the stack of pages: building the first one, pushing and popping, finding the navigator
 * from a widget, its role for screen readers, and the return of focus. The first page comes from a
 * factory and can never be popped; pages above it are deleted some time after they are popped.
 * Most tests use the navigator inside a TestShell, whose home widget is the page at index 0.
 */
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/navigator.h"
#include "widgets/test_shell.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <QApplication>

#include <algorithm>
#include <vector>

class TestNavigator final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void theInitialRouteIsBuiltOnceAndStaysAtTheBottom()
    {
        int builds = 0;
        QWidget *built = nullptr;
        // The factory runs inside the constructor, since the count is already 1 on the next line.
        // Capturing by reference lets the test compare the page it built with the one shown.
        Navigator navigator([&] {
            ++builds;
            built = new QLabel(QStringLiteral("login"));
            return built;
        });
        QCOMPARE(builds, 1);
        QCOMPARE(navigator.current(), built);
        QCOMPARE(navigator.initialPage(), built);
        QCOMPARE(navigator.depth(), 1);
        QVERIFY(!navigator.canPop());
        // Popping the last page is refused with false and changes nothing.
        QVERIFY(!navigator.pop());
        QCOMPARE(navigator.current(), built);
        QCOMPARE(builds, 1);
    }

    void pushShowsThePageOnTopAndPopReturnsToTheOneBelow_data()
    {
        QTest::addColumn<int>("pushes");
        QTest::addColumn<int>("pops");
        QTest::newRow("push one, pop one") << 1 << 1;
        QTest::newRow("push three, pop one") << 3 << 1;
        QTest::newRow("push three, pop two") << 3 << 2;
        QTest::newRow("push two, pop three: the bottom stays") << 2 << 3;
    }

    void pushShowsThePageOnTopAndPopReturnsToTheOneBelow()
    {
        QFETCH(int, pushes);
        QFETCH(int, pops);
        TestShell shell;
        QVERIFY(shell.showActive());
        // Attached after the shell is built, so the first page is not among the counted changes.
        QSignalSpy changes(shell.navigator, &Navigator::stackChanged);

        // Index 0 is the home page, so a page's index here equals its place in the stack. The
        // QPointers turn null when a page is deleted.
        std::vector<QPointer<QWidget>> pages{shell.home};
        for (int i = 0; i < pushes; ++i) {
            pages.emplace_back(shell.pushPage(QStringLiteral("page%1").arg(i)));
            QCOMPARE(shell.navigator->current(), pages.back().data());
            QVERIFY(pages.back()->isVisible());
        }
        QVERIFY(shell.navigator->canPop());

        int popped = 0;
        for (int i = 0; i < pops; ++i)
            popped += shell.navigator->pop() ? 1 : 0;

        // The bottom page always stays. Three pushes and two pops leave max(1, 4 - 2) = 2 pages,
        // with 2 popped and 3 + 2 = 5 changes. Two pushes and three pops leave max(1, 0) = 1, with
        // 2 popped and 4 changes, as a refused pop signals nothing.
        const int remaining = std::max(1, pushes + 1 - pops);
        QCOMPARE(popped, pushes + 1 - remaining);
        QCOMPARE(changes.count(), pushes + popped);
        QCOMPARE(shell.navigator->depth(), remaining);
        QCOMPARE(shell.navigator->current(), pages.at(remaining - 1).data());
        QVERIFY(shell.navigator->current()->isVisible());
        QCOMPARE(shell.navigator->canPop(), remaining > 1);
        // Popped pages are deleted; the rest live on.
        for (std::size_t i = remaining; i < pages.size(); ++i)
            QTRY_VERIFY(pages.at(i).isNull());
        // Runs after the waits for the deleted pages, so a page wrongly deleted along with them
        // would show.
        for (int i = 0; i < remaining; ++i)
            QVERIFY(!pages.at(i).isNull());
    }

    void aWidgetFindsTheNavigatorOfItsPageAlsoFromADialog()
    {
        TestShell shell;
        QWidget *page = shell.pushPage(QStringLiteral("page"));
        // Two levels below the page, so the search has to climb through the parents.
        auto *nested = new QLabel(new QWidget(page));
        QCOMPARE(Navigator::of(nested), shell.navigator);
        QCOMPARE(shell.navigator->indexOfPageHolding(nested), 1);
        QCOMPARE(shell.navigator->indexOfPageHolding(shell.home), 0);

        auto *content = new QWidget;
        auto *inside = new QLabel(content);
        ModalDialog *dialog = ModalDialog::open(page, content);
        QVERIFY(dialog);
        QCOMPARE(Navigator::of(inside), shell.navigator);
        // The two searches differ for a dialog: its content leads to the navigator of the page it
        // was opened over, yet lies in no page of the stack, hence -1.
        QCOMPARE(shell.navigator->indexOfPageHolding(inside), -1);

        QWidget outside;
        QCOMPARE(Navigator::of(&outside), nullptr);
    }

    // Orca names a stack of pages ("layered pane") each time the keyboard
    // comes into a page; a plain unnamed group it passes over.
    void theStackIsAPlainUnnamedGroupToScreenReaders()
    {
        Navigator navigator([] { return new QLabel(QStringLiteral("bottom")); });
        // Qt keeps and frees this interface itself, so the test must not delete it.
        QAccessibleInterface *stack = QAccessible::queryAccessibleInterface(&navigator);
        QCOMPARE(stack->role(), QAccessible::Grouping);
        QCOMPARE(stack->text(QAccessible::Name), QString());
    }

    void goingBackGivesTheFocusBackToThePageBelow()
    {
        TestShell shell;
        auto *field = new QLineEdit(shell.home);
        field->setObjectName(QStringLiteral("field"));
        QVERIFY(shell.showActive());
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);

        QWidget *page = shell.pushPage(QStringLiteral("page"));
        auto *other = new QLineEdit(page);
        // A child added to a page that is already visible stays hidden until shown, and a hidden
        // field cannot take the focus.
        other->show();
        other->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), other);

        QVERIFY(shell.navigator->pop());
        // The field that had the focus before the push gets it back, without the page asking for
        // it.
        QTRY_COMPARE(QApplication::focusWidget(), field);
    }
};

QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
