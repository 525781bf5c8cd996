/*
 * Checks the error page inside a shown window: its button must lead back to the page beneath, and
 * its parts must sit in one column with fixed sizes and gaps. Each test builds its own TestShell,
 * shows it and pushes the page before it clicks or measures.
 */
#include "platform/process_services.h"
#include "screens/error_page/error_page.h"
#include "widgets/test_shell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

class TestErrorPage final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void goBackReturnsToTheScreenItWasOpenedFrom()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        QWidget *examList = shell.pushPage(QStringLiteral("examList"));
        // QPointer becomes null once the page is deleted, which the last check of this test waits
        // for.
        QPointer<ErrorPage> page = new ErrorPage(QStringLiteral("ERROR 401:"),
                                                 QStringLiteral("Exception: Wrong password"));
        shell.navigator->push(page);
        QCOMPARE(shell.navigator->current(), page.data());

        auto *goBack = page->findChild<QPushButton *>(QStringLiteral("goBackButton"));
        QCOMPARE(goBack->text(), QStringLiteral("Go Back"));
        QCOMPARE(goBack->accessibleName(), QStringLiteral("Go Back"));
        QTest::mouseClick(goBack, Qt::LeftButton);

        QCOMPARE(shell.navigator->current(), examList);
        QCOMPARE(shell.navigator->depth(), 2);
        // Going back switches pages at once, but the deletion may need the event loop, so this
        // check retries.
        QTRY_VERIFY(page.isNull());
    }

    void itShowsIconHeadingMessageAndButtonInOneCentredColumn()
    {
        TestShell shell;
        QVERIFY(shell.showActive());
        auto *page = new ErrorPage(QStringLiteral("Oops! Something went wrong:"),
                                   QStringLiteral("Failed to get exams: <none>"));
        shell.navigator->push(page);
        QTRY_VERIFY(page->isVisible());

        auto *icon = page->findChild<QLabel *>(QStringLiteral("errorPageIcon"));
        auto *heading = page->findChild<QLabel *>(QStringLiteral("errorPageHeading"));
        auto *message = page->findChild<QLabel *>(QStringLiteral("errorPageMessage"));
        auto *goBack = page->findChild<QPushButton *>(QStringLiteral("goBackButton"));

        QCOMPARE(page->heading(), QStringLiteral("Oops! Something went wrong:"));
        QCOMPARE(heading->text(), QStringLiteral("Oops! Something went wrong:"));
        // Read as rich text, the word in angle brackets would count as a tag and vanish.
        QCOMPARE(message->text(), QStringLiteral("Failed to get exams: <none>"));
        QCOMPARE(message->textFormat(), Qt::PlainText); // a failure's text is shown as it is
        QCOMPARE(heading->font().pixelSize(), 18);
        QCOMPARE(message->font().pixelSize(), 16);
        QCOMPARE(message->font().weight(), QFont::Bold);
        QCOMPARE(icon->size(), QSize(100, 100));
        QVERIFY(!icon->pixmap().isNull());

        // Top to bottom with the gaps between them, all centred.
        QCOMPARE(heading->geometry().top() - icon->geometry().bottom() - 1, 20);
        // QRect::bottom() is top + height - 1, hence the extra 1: an icon at top 0 with height 100
        // has bottom 99, so a heading at 120 leaves 120 - 99 - 1 = 20 free pixels.
        QCOMPARE(message->geometry().top() - heading->geometry().bottom() - 1, 10);
        QCOMPARE(goBack->geometry().top() - message->geometry().bottom() - 1, 20);
        const int centre = page->rect().center().x();
        // One pixel of slack covers integer rounding of the centres. A label can be wider than its
        // text, so for the two texts the alignment is checked instead.
        for (QWidget *part : {static_cast<QWidget *>(icon), static_cast<QWidget *>(goBack)})
            QVERIFY(std::abs(part->geometry().center().x() - centre) <= 1);
        QVERIFY(heading->alignment().testFlag(Qt::AlignHCenter));
        QVERIFY(message->alignment().testFlag(Qt::AlignHCenter));
    }
};

QTEST_MAIN(TestErrorPage)
#include "test_error_page.moc"
